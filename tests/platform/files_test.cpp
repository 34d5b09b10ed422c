/*
 * Checks the file helpers in two ways: tables of inputs and results for functions that work on
 * path text alone, and FilesFolderTest cases that act on real files below the env folder. The
 * folder cases create files, call one helper and then look at what is left on disk. FolderNames
 * exposes stray or lost files, and ModeOf exposes changed permissions, so a helper that returns
 * success but leaves a wrong state still fails.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace qx {
namespace {

using test::QuarrixTest;

// A directory iterator has no defined order, so the names are sorted to allow comparison with a
// fixed list. The sort is by byte, which puts upper case before lower case.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // The mask removes the file type bits and keeps the permissions with the set-id and sticky bits.
  // After a failed stat the zeroed structure gives mode 0.
  return st.st_mode & 07777;
}

// Slashes on both sides of the joint collapse into one, as with /data/zones// and /Stor_0.CNK. An
// empty folder adds no slash, since that would turn a relative name into an absolute path.
TEST(FilesTest, JoinsPathsWithOneSlash) {
  const struct {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"/data/zones", "Block_1.IND", "/data/zones/Block_1.IND"},
      {"/data/zones/", "Block_1.IND", "/data/zones/Block_1.IND"},
      {"/data/zones//", "/Stor_0.CNK", "/data/zones/Stor_0.CNK"},
      {"/", "etc", "/etc"},
      {"", "name", "name"},
      {"rel", "sub/name", "rel/sub/name"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.joined;
}

// The extension starts at the last dot of the name and includes it, so name. gives a lone dot and
// .profile is all extension. A dot in the folder, as in /home/u.d/README, does not count. A file
// directly below the root keeps / as its folder.
TEST(FilesTest, SplitsPathsIntoFolderNameAndExtension) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  } cases[] = {
      {"/home/u/doc.txt", "/home/u", "doc.txt", ".txt"},
      {"/home/u/archive.tar.gz", "/home/u", "archive.tar.gz", ".gz"},
      {"/home/u.d/README", "/home/u.d", "README", ""},
      {"/home/u/.profile", "/home/u", ".profile", ".profile"},
      {"/home/u/name.", "/home/u", "name.", "."},
      {"/file", "/", "file", ""},
      {"bare.doc", "", "bare.doc", ".doc"},
      {"/home/u/", "/home/u", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileFolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
  }
}

// A mask must cover the whole name, so *.txt refuses name.txt.bak. The ending *.* also accepts
// names without a dot, which is why Stor*.* takes Stor, but the dot in Block_*.IND is required. A
// question mark stands for exactly one character.
TEST(FilesTest, MatchesMasks) {
  const struct {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"report.doc", "*.*", true},
      {"README", "*.*", true},  // a name without a dot
      {".hidden", "*.*", true},
      {"", "*", true},
      {"Stor_1.CNK", "Stor*.*", true},
      {"Stor", "Stor*.*", true},
      {"Stor_index", "Stor*.*", true},
      {"stor_1.CNK", "Stor*.*", false},  // letter case counts
      {"Block_1.IND", "Stor*.*", false},
      {"Block_12.IND", "Block_*.IND", true},
      {"Block_12.CNK", "Block_*.IND", false},
      {"a", "?", true},
      {"", "?", false},
      {"ab", "?", false},
      {"doc1.txt", "doc?.txt", true},
      {"doc.txt", "doc?.txt", false},
      {"name.txt", "*.txt", true},
      {"name.txt.bak", "*.txt", false},
      {"name", "name", true},
      {"name", "", false},
      {"abc", "a*b*c", true},
      {"acb", "a*b*c", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

// A matcher that retries every star at every position would need a huge number of steps for 20000
// letters and several stars. No time is measured, so such a matcher would show up as a test that
// seems to hang.
TEST(FilesTest, MatchesPathologicalMasksAgainstLongNames) {
  const std::string many_a(20000, 'a');
  EXPECT_FALSE(MatchesMask(many_a, "*a*a*a*a*b"));
  EXPECT_TRUE(MatchesMask(many_a + "b", "*a*a*a*a*b"));
  EXPECT_TRUE(MatchesMask(many_a, "*****************a"));
  EXPECT_FALSE(MatchesMask(many_a, "*?*?*?*?*c*"));
}

class FilesFolderTest : public QuarrixTest {};

TEST_F(FilesFolderTest, DeletesTheRegularFilesThatMatchAMask) {
  const std::string folder = env.Path("zone");
  for (const char* name : {"Stor_0.CNK", "Stor_1.CNK", "Stor", "index", "Block_1.IND"})
    env.WriteFile(std::string("zone/") + name, "x");
  ASSERT_TRUE(MakeDirectories(JoinPath(folder, "Stor_dir")));
  env.WriteFile("outside.CNK", "keep");
  // The name of the link matches the mask, so only its type can spare it.
  ASSERT_EQ(symlink(env.Path("outside.CNK").c_str(), JoinPath(folder, "Stor_link").c_str()), 0);

  EXPECT_EQ(DeleteFilesByMask(folder, "Stor*.*"), DeleteResult::Ok);

  // Folders and links are never deleted, nor what a link points at.
  EXPECT_EQ(FolderNames(folder),
            (std::vector<std::string>{"Block_1.IND", "Stor_dir", "Stor_link", "index"}));
  EXPECT_TRUE(FileExists(env.Path("outside.CNK")));
  // A missing folder has nothing to delete and counts as success.
  EXPECT_EQ(DeleteFilesByMask(env.Path("missing"), "*.*"), DeleteResult::Ok);
}

TEST_F(FilesFolderTest, ReplacesFilesAtomicallyKeepingTheirMode) {
  const std::string path = env.WriteFile("settings.ini", "old");
  // This mode differs from the usual one for new files, so a replacement that forgets to copy it
  // is noticed.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);

  ASSERT_TRUE(ReplaceFileAtomically(path, "new content"));
  EXPECT_EQ(test::TestEnvironment::ReadFile(path), "new content");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(FolderNames(env.Dir()), (std::vector<std::string>{"settings.ini"}));  // no temp left

  // The mode of a new file depends on the umask: 0666 without the bits of 022 is 0644. The umask
  // belongs to the whole process, so the old one is put back.
  const mode_t mask = umask(022);
  ASSERT_TRUE(ReplaceFileAtomically(env.Path("fresh"), ""));
  umask(mask);
  EXPECT_EQ(ModeOf(env.Path("fresh")), 0644u);
  EXPECT_EQ(FileSize64(env.Path("fresh")), 0);
}

TEST_F(FilesFolderTest, AFailedReplaceLeavesNoTrace) {
  // Missing parent folders make the call fail and are not created.
  EXPECT_FALSE(ReplaceFileAtomically(env.Path("no/such/folder/file"), "x"));
  ASSERT_TRUE(MakeDirectories(env.Path("a_folder")));
  EXPECT_FALSE(ReplaceFileAtomically(env.Path("a_folder"), "x"));  // cannot rename over a folder
  EXPECT_TRUE(DirectoryExists(env.Path("a_folder")));
  EXPECT_EQ(FolderNames(env.Dir()), (std::vector<std::string>{"a_folder"}));
}

TEST_F(FilesFolderTest, ReadsWholeFilesAndReportsMissingOnes) {
  std::string big(300000, '\0');
  // Because 7 is odd, each run of 256 bytes holds every byte value, including NUL and line breaks,
  // so a read that stops early or converts text is caught.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  const std::string path = env.WriteFile("big.bin", big);
  std::string read;
  ASSERT_TRUE(ReadWholeFile(path, read));
  EXPECT_EQ(read, big);
  EXPECT_EQ(FileSize64(path), static_cast<int64_t>(big.size()));
  EXPECT_FALSE(ReadWholeFile(env.Path("missing"), read));
  // The size -1 tells a missing file from an empty one, which has size 0.
  EXPECT_EQ(FileSize64(env.Path("missing")), -1);
  // On Linux a folder can be opened for reading and fails only at the read itself, so that error
  // must be reported too.
  EXPECT_FALSE(ReadWholeFile(env.Dir(), read));
}

TEST_F(FilesFolderTest, MakesFoldersWithTheirParentsAndMode) {
  const std::string deep = env.Path("a/b/c");
  ASSERT_TRUE(MakeDirectories(deep, 0700));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(FileExists(deep));
  // The mode applies to the parents made on the way, not just to the last folder.
  EXPECT_EQ(ModeOf(env.Path("a")), 0700u);
  EXPECT_EQ(ModeOf(deep), 0700u);
  EXPECT_TRUE(MakeDirectories(deep));  // exists already

  const std::string file = env.WriteFile("plain", "x");
  EXPECT_FALSE(MakeDirectories(JoinPath(file, "sub")));
  EXPECT_FALSE(MakeDirectories(""));
}

}  // namespace
}  // namespace qx
