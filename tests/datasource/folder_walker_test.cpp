#include "datasource/folder_walker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/test_env.h"
#include "tests/support/unprivileged_child.h"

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
        root_ + "/pipe.txt"}) {
    int calls = 0;
    EXPECT_TRUE(walker.Walk(folder, [&](const WalkedFile&) { return ++calls > 0; })) << folder;
    EXPECT_EQ(calls, 0) << folder;
  }
  // Only the zone folders that are not there are missing; the walks saw all there was.
  EXPECT_EQ(walker.MissingFolders(),
            (std::vector<std::string>{root_ + "/none", root_ + "/pipe.txt"}));
  EXPECT_TRUE(walker.Complete());
}

TEST_F(FolderWalkerTest, AFileGivenAsAFolderIsWalkedAsItselfUnderTheSameRules) {
  FolderWalker walker;
  walker.SkipFolder(root_ + "/skip");
  EXPECT_EQ(Found(walker, {root_ + "/a.txt", root_ + "/loop/sub/c.txt", root_ + "/link.txt",
                           root_ + "/.hidden.txt", root_ + "/skip/e.txt", root_ + "/bar|name.txt"}),
            (std::vector<std::string>{"a.txt", "sub/c.txt"}));
  // A link is never walked; named as a zone folder it is no folder, as before.
  EXPECT_EQ(walker.MissingFolders(), (std::vector<std::string>{root_ + "/link.txt"}));
  EXPECT_TRUE(walker.Complete());
}

TEST_F(FolderWalkerTest, VisitorEndsTheWalk) {
  FolderWalker walker;
  int calls = 0;
  EXPECT_FALSE(walker.Walk(root_, [&](const WalkedFile&) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(walker.Complete());
}

// What a walk of `folder` finds and whether it was complete, as an unprivileged user: when the
// test runs as root, whom permissions do not bind, the walk runs in a child process that drops to
// the user "nobody" and sends back one found path a line, then "complete" or "incomplete".
std::vector<std::string> WalkAsUser(const std::string& folder) {
  int channel[2];
  if (pipe(channel) != 0) return {"pipe failed"};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (!test::GiveUpRoot()) _exit(1);
    FolderWalker walker;
    std::string out;
    walker.Walk(folder, [&](const WalkedFile& file) {
      out += file.Path.substr(folder.size() + 1) + "\n";
      return true;
    });
    out += walker.Complete() ? "complete\n" : "incomplete\n";
    const bool sent = write(channel[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"the walking child failed"};
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST_F(FolderWalkerTest, UnreadableFoldersAndFilesAreSkippedAndMakeTheWalkIncomplete) {
  // The walking user must reach the zone folder.
  ASSERT_EQ(chmod(env.Path("").c_str(), 0755), 0);
  EXPECT_EQ(WalkAsUser(root_),
            (std::vector<std::string>{"B.TXT", "a.txt", "skip/e.txt", "skipper/f.txt", "sub/c.txt",
                                      "sub/deeper/d.txt", "complete"}));
  ASSERT_EQ(chmod((root_ + "/sub").c_str(), 0), 0);
  ASSERT_EQ(chmod((root_ + "/a.txt").c_str(), 0), 0);
  EXPECT_EQ(WalkAsUser(root_),
            (std::vector<std::string>{"B.TXT", "skip/e.txt", "skipper/f.txt", "incomplete"}));
  chmod((root_ + "/sub").c_str(), 0755);
}

}  // namespace
}  // namespace qx
