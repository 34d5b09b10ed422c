#include "datasource/folder_walker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace qx {
namespace {

class FolderWalkerTest : public test::QuarrixTest {
 protected:
  void SetUp() override {
    root_ = env.Path("zone");
    for (const char* name : {"a.txt", "B.TXT", "sub/c.txt", "sub/deeper/d.txt", "skip/e.txt",
                             "skipper/f.txt", ".hidden.txt", ".cache/g.txt", "bar|name.txt",
                             "line\nbreak.txt"}) {
      env.WriteFile("zone/" + std::string(name), name);
    }
    ASSERT_EQ(symlink(root_.c_str(), (root_ + "/loop").c_str()), 0);  // a link back to the top
    ASSERT_EQ(symlink((root_ + "/a.txt").c_str(), (root_ + "/link.txt").c_str()), 0);
    ASSERT_EQ(mkfifo((root_ + "/pipe.txt").c_str(), 0600), 0);
  }

  // The paths found, relative to the zone folder, in walking order.
  std::vector<std::string> Found(FolderWalker& walker, const std::vector<std::string>& folders) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
      walker.Walk(folder, [&](const WalkedFile& file) {
        found.push_back(file.Path.substr(root_.size() + 1));
        return true;
      });
    }
    return found;
  }

  std::string root_;
};

TEST_F(FolderWalkerTest, FindsRegularFilesOnlyAndEndsOnLinkLoops) {
  FolderWalker walker;
  std::vector<WalkedFile> files;
  EXPECT_TRUE(walker.Walk(root_, [&](const WalkedFile& file) {
    files.push_back(file);
    return true;
  }));
  std::vector<std::string> found;
  for (const WalkedFile& file : files) found.push_back(file.Path.substr(root_.size() + 1));
  // No link, FIFO, hidden name or unsafe path; files before subfolders, names in byte order.
  EXPECT_EQ(found, (std::vector<std::string>{"B.TXT", "a.txt", "skip/e.txt", "skipper/f.txt",
                                             "sub/c.txt", "sub/deeper/d.txt"}));
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files[0].Size, 5);
  struct stat info {};
  ASSERT_EQ(stat(files[0].Path.c_str(), &info), 0);
  EXPECT_EQ(files[0].Modified, info.st_mtim.tv_sec);
}

TEST_F(FolderWalkerTest, SkippedFoldersEndAtAComponentBoundary) {
  struct Case {
    std::string skipped;
    std::vector<std::string> folders;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {root_ + "/skip", {root_},
       {"B.TXT", "a.txt", "skipper/f.txt", "sub/c.txt", "sub/deeper/d.txt"}},
      // The same folder written with a trailing slash, and reached through a link.
      {root_ + "/skip/", {root_ + "/sub"}, {"sub/c.txt", "sub/deeper/d.txt"}},
      {root_ + "/loop/sub/deeper", {root_ + "/sub"}, {"sub/c.txt"}},
      // A zone folder inside a skipped one is not walked.
      {root_ + "/sub", {root_ + "/sub/deeper"}, {}},
      {root_, {root_ + "/skip"}, {}},
      // A skipped folder that does not exist leaves everything in.
      {root_ + "/none", {root_ + "/sub"}, {"sub/c.txt", "sub/deeper/d.txt"}},
  };
  for (const Case& c : cases) {
    FolderWalker walker;
    walker.SkipFolder(c.skipped);
    EXPECT_EQ(Found(walker, c.folders), c.found) << c.skipped;
  }
}

TEST_F(FolderWalkerTest, OverlappingFoldersGiveEachFileOnce) {
  FolderWalker inner_first;
  EXPECT_EQ(Found(inner_first, {root_ + "/sub", root_ + "/skip", root_}),
            (std::vector<std::string>{"sub/c.txt", "sub/deeper/d.txt", "skip/e.txt", "B.TXT",
                                      "a.txt", "skipper/f.txt"}));
  FolderWalker through_link;
  EXPECT_EQ(Found(through_link, {root_ + "/sub", root_ + "/loop/sub/"}),
            (std::vector<std::string>{"sub/c.txt", "sub/deeper/d.txt"}));
}

TEST_F(FolderWalkerTest, MissingRelativeAndUnsafeFoldersGiveNothing) {
  env.WriteFile("odd|zone/x.txt", "x");
  FolderWalker walker;
  for (const std::string& folder :
       {root_ + "/none", std::string("zone"), std::string(), env.Path("odd|zone"),
        root_ + "/a.txt"}) {
    int calls = 0;
    EXPECT_TRUE(walker.Walk(folder, [&](const WalkedFile&) { return ++calls > 0; })) << folder;
    EXPECT_EQ(calls, 0) << folder;
  }
}

TEST_F(FolderWalkerTest, VisitorEndsTheWalk) {
  FolderWalker walker;
  int calls = 0;
  EXPECT_FALSE(walker.Walk(root_, [&](const WalkedFile&) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

TEST_F(FolderWalkerTest, UnreadableFoldersAndFilesAreSkipped) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ASSERT_EQ(chmod((root_ + "/sub").c_str(), 0), 0);
  ASSERT_EQ(chmod((root_ + "/a.txt").c_str(), 0), 0);
  FolderWalker walker;
  EXPECT_EQ(Found(walker, {root_}),
            (std::vector<std::string>{"B.TXT", "skip/e.txt", "skipper/f.txt"}));
  chmod((root_ + "/sub").c_str(), 0755);
}

}  // namespace
}  // namespace qx
