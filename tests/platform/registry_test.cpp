/*
 * Checks the registry calls against hive files on disk, one for the machine root and one for the
 * user root. A typical test writes through the API, then compares the file's exact text or reads
 * the values back, sometimes from a fresh copy that has to be parsed anew. Environment variables
 * select the hives and are shared by the whole process, so a redirected hive stays in force until
 * the variable is set again. File identity tells a rewrite from an untouched file, and forked
 * children play the part of other programs. The last test makes the same unchanged-write check on
 * IniFile.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/system_info.h"
#include "tests/platform/scoped_env.h"
#include "tests/support/test_env.h"
#include "tests/support/unprivileged_child.h"

namespace qx {
namespace {

constexpr RegRoot kMachine = RegRoot::LocalMachine;
constexpr RegRoot kUser = RegRoot::CurrentUser;

// Identity of a file at one moment. Replacing the file by a rename changes the inode, while
// writing into it in place changes the modification time, so two equal values mean that neither
// has happened.
struct FileId {
  ino_t inode;
  int64_t mtime_ns;
  bool operator==(const FileId&) const = default;
};

// A failed stat is reported but does not end the test; the zeroed struct then gives inode 0 and
// time 0. Seconds and nanoseconds are joined into one number, so 2 s and 5 ns become 2000000005.
FileId IdOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// Runs a function in a child process and returns whether it exited with 0.
template <typename Work>
pid_t StartChild(Work work) {
  const pid_t pid = fork();
  // The child leaves through _exit, so it runs no destructors or exit handlers of the test program
  // it was copied from and does not flush inherited output buffers a second time.
  if (pid == 0) _exit(work() ? 0 : 1);
  return pid;
}

// Waits for the child and reaps it, so call it once for each pid. A failed fork (-1), a death by
// signal and a nonzero exit code all count as failure.
bool ChildSucceeded(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

class RegistryTest : public test::QuarrixTest {
 protected:
  // Points the machine hive at a copy of its file, a path never read before, so that the next
  // reads parse the text on disk instead of reusing what this process wrote.
  void ReadMachineHiveFromDisk() {
    // The counter gives copy1.reg, copy2.reg and so on. The variable keeps pointing at the copy
    // afterwards, so later machine writes go there while env.MachineHive() still names the first
    // file.
    const std::string copy = env.WriteFile("copy" + std::to_string(++copies_) + ".reg",
                                           test::TestEnvironment::ReadFile(env.MachineHive()));
    setenv("QUARRIX_MACHINE_HIVE", copy.c_str(), 1);
  }

  // Folds result and text into one string for EXPECT_EQ: a failure reads as its number in angle
  // brackets, such as "<1>" for NotFound.
  static std::string Read(RegRoot root, std::string_view key, std::string_view name) {
    std::string text;
    const RegResult result = RegistryReadString(root, key, name, text);
    return result == RegResult::Ok ? text : "<" + std::to_string(static_cast<int>(result)) + ">";
  }

  static std::vector<std::string> Values(RegRoot root, std::string_view key) {
    // The helper returns a value, so it can only use EXPECT: the ASSERT macros need a void
    // function. After a failure the test goes on with whatever the list holds.
    std::vector<std::string> names;
    EXPECT_EQ(RegistryListValues(root, key, names), RegResult::Ok) << key;
    return names;
  }

  static std::vector<std::string> Subkeys(RegRoot root, std::string_view key) {
    std::vector<std::string> names;
    EXPECT_EQ(RegistryListSubkeys(root, key, names), RegResult::Ok) << key;
    return names;
  }

 private:
  int copies_ = 0;
};

TEST_F(RegistryTest, StringValuesSurviveTheFile) {
  std::string ansi;
  // Collects all 128 bytes from 0x80 to 0xFF. The counter is an int because a signed char could
  // not reach these values.
  for (int c = 0x80; c <= 0xFF; ++c) ansi.push_back(static_cast<char>(c));
  // These names and texts would break a line-based file if they were written raw. In the "Looks
  // like a key" case, unescaped line breaks would make the reader open a key named Evil, which is
  // ruled out further down.
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"Plain", "text"},
      {"Quotes", "say \"hi\" \""},
      {"Backslashes", "C:\\Dir\\ \\\\server\\share\\"},
      {"Line breaks", "one\ntwo\r\nthree\r"},
      {"Looks like a key", "\n[HKEY_LOCAL_MACHINE\\Evil]\n\"x\"=\"y\""},
      {"Utf8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC"},
      {"Ansi", ansi},
      {"Empty", ""},
      {"Blanks", "  padded  "},
      {"name \"quoted\" \\ \n broken", "odd name"},
      {"\xC7\xEE\xED\xFB", "ANSI name"},
      {"", "default"},
      {"@", "not the default"},
      {"Long", std::string(100000, 'x')},
  };
  for (const auto& c : cases)
    ASSERT_EQ(RegistryWriteString(kMachine, "Software\\Q", c.name, c.text), RegResult::Ok);

  const std::string file = test::TestEnvironment::ReadFile(env.MachineHive());
  // The unnamed value is written as a bare @, and a value really named "@" is written in quotes.
  // Without that difference the two would become one on reading.
  EXPECT_NE(file.find("\n@=\"default\"\n"), std::string::npos);
  EXPECT_NE(file.find("\n\"@\"=\"not the default\"\n"), std::string::npos);

  ReadMachineHiveFromDisk();
  std::vector<std::string> names;
  for (const auto& c : cases) {
    EXPECT_EQ(Read(kMachine, "Software\\Q", c.name), c.text) << c.name;
    // Names are gathered in the order of writing, so the comparison below also proves that the
    // file keeps that order and holds no extra value.
    names.push_back(c.name);
  }
  EXPECT_EQ(Values(kMachine, "Software\\Q"), names);
  EXPECT_EQ(RegistryKeyExists(kMachine, "Evil"), RegResult::NotFound);
  EXPECT_EQ(Subkeys(kMachine, ""), std::vector<std::string>{"Software"});
}

TEST_F(RegistryTest, DwordValuesSurviveTheFile) {
  // Covers both sides of the sign bit, 0x7FFFFFFF and 0x80000000, and both ends of the range. In
  // the file a number is eight lower-case hex digits, so 10 becomes 0000000a.
  const uint32_t numbers[] = {0, 1, 10, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  for (const uint32_t number : numbers)
    ASSERT_EQ(RegistryWriteDword(kMachine, "K", "N" + std::to_string(number), number),
              RegResult::Ok);
  EXPECT_NE(test::TestEnvironment::ReadFile(env.MachineHive()).find("\n\"N10\"=dword:0000000a\n"),
            std::string::npos);

  ReadMachineHiveFromDisk();
  for (const uint32_t number : numbers) {
    // The start value is not in the table, so a read that reported Ok without storing a number
    // would be noticed, even for 0.
    uint32_t read = 12345;
    EXPECT_EQ(RegistryReadDword(kMachine, "K", "N" + std::to_string(number), read), RegResult::Ok);
    EXPECT_EQ(read, number);
  }
}

TEST_F(RegistryTest, ValuesHaveNoLengthLimit) {
  // 1048576 letters plus a five-byte tail. A cut anywhere loses the tail, and its \xFF byte makes
  // the long text something other than valid UTF-8.
  std::string text(1 << 20, 'v');
  text += "\xFF end";
  ASSERT_EQ(RegistryWriteString(kMachine, "K", "Long", text), RegResult::Ok);
  ReadMachineHiveFromDisk();
  EXPECT_EQ(Read(kMachine, "K", "Long"), text);
}

TEST_F(RegistryTest, WritesTheExportFormatWithTheRootName) {
  ASSERT_EQ(RegistryWriteString(kUser, "Software\\Q", "Name", "x"), RegResult::Ok);
  ASSERT_EQ(RegistryWriteDword(kUser, "Software\\Q\\Sub", "", 255), RegResult::Ok);
  // The full text is compared, so the header, the blank line between keys, the root name in each
  // key line and the final line break are all fixed. The unnamed number 255 appears as
  // @=dword:000000ff.
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.UserHive()),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Q]\n\"Name\"=\"x\"\n\n"
            "[HKEY_CURRENT_USER\\Software\\Q\\Sub]\n@=dword:000000ff\n");

  // ClassesRoot has no file of its own: the key lands in the machine hive below SOFTWARE\Classes.
  ASSERT_EQ(RegistryWriteString(RegRoot::ClassesRoot, ".txt", "", "txtfile"), RegResult::Ok);
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.MachineHive()),
            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.txt]\n@=\"txtfile\"\n");
}

TEST_F(RegistryTest, ReadsAreTyped) {
  ASSERT_EQ(RegistryWriteString(kUser, "K", "Text", "12"), RegResult::Ok);
  ASSERT_EQ(RegistryWriteDword(kUser, "K", "Number", 12), RegResult::Ok);
  std::string text;
  uint32_t number = 0;
  // Reading never converts: the text "12" is refused as a number although it looks like one, and
  // the number 12 is refused as text.
  EXPECT_EQ(RegistryReadDword(kUser, "K", "Text", number), RegResult::WrongType);
  EXPECT_EQ(RegistryReadString(kUser, "K", "Number", text), RegResult::WrongType);
  EXPECT_EQ(RegistryReadString(kUser, "K", "Missing", text), RegResult::NotFound);
  EXPECT_EQ(RegistryReadDword(kUser, "Missing", "Number", number), RegResult::NotFound);
  EXPECT_EQ(RegistryReadString(kMachine, "K", "Text", text), RegResult::NotFound);  // other hive

  // Writing the other type replaces the value.
  ASSERT_EQ(RegistryWriteDword(kUser, "K", "Text", 7), RegResult::Ok);
  EXPECT_EQ(RegistryReadDword(kUser, "K", "Text", number), RegResult::Ok);
  EXPECT_EQ(number, 7u);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  ASSERT_EQ(RegistryWriteString(kUser, "Software\\Quarrix\\Config", "CurrentBase", "a"),
            RegResult::Ok);
  // Differs from the first write only in case, so it must replace the data "a" with "b" in the
  // same value. Key and value names stay as first written.
  ASSERT_EQ(RegistryWriteString(kUser, "SOFTWARE\\quarrix\\CONFIG", "currentbase", "b"),
            RegResult::Ok);
  // Cyrillic names compare through the code page: "Зоны" and "зоны".
  ASSERT_EQ(RegistryWriteString(kUser, "\xC7\xEE\xED\xFB", "\xC8\xEC\xFF", "1"), RegResult::Ok);

  EXPECT_EQ(Read(kUser, "software\\QUARRIX\\config", "CURRENTBASE"), "b");
  EXPECT_EQ(Values(kUser, "Software\\Quarrix\\Config"), std::vector<std::string>{"CurrentBase"});
  EXPECT_EQ(Subkeys(kUser, "software"), std::vector<std::string>{"Quarrix"});
  // Only the first letter of each name differs from the one written, \xE7 for \xC7 and \xE8 for
  // \xC8. A comparison that folds only ASCII letters would miss the key.
  EXPECT_EQ(Read(kUser, "\xE7\xEE\xED\xFB", "\xE8\xEC\xFF"), "1");
  EXPECT_EQ(RegistryKeyExists(kUser, "SOFTWARE\\QUARRIX"), RegResult::Ok);
  EXPECT_EQ(Subkeys(kUser, ""), (std::vector<std::string>{"Software", "\xC7\xEE\xED\xFB"}));
}

TEST_F(RegistryTest, DeletesValuesAndKeysWithTheirSubkeys) {
  // Builds A with the branches B and D, where B has values of its own and the subkey C. This lets
  // the test tell the removal of one value, of one branch and of the last branch apart.
  ASSERT_EQ(RegistryWriteString(kUser, "A\\B\\C", "v", "1"), RegResult::Ok);
  ASSERT_EQ(RegistryWriteString(kUser, "A\\B", "w", "2"), RegResult::Ok);
  ASSERT_EQ(RegistryWriteString(kUser, "A\\B", "x", "3"), RegResult::Ok);
  ASSERT_EQ(RegistryWriteString(kUser, "A\\D", "v", "4"), RegResult::Ok);

  EXPECT_EQ(RegistryDeleteValue(kUser, "a\\b", "W"), RegResult::Ok);
  EXPECT_EQ(Values(kUser, "A\\B"), std::vector<std::string>{"x"});
  // Taken after the successful delete, so that the three failing deletes that follow are the only
  // thing that could change the file.
  const FileId before = IdOf(env.UserHive());
  EXPECT_EQ(RegistryDeleteValue(kUser, "A\\B", "w"), RegResult::NotFound);
  EXPECT_EQ(RegistryDeleteValue(kUser, "A\\Missing", "w"), RegResult::NotFound);
  EXPECT_EQ(RegistryDeleteKey(kUser, "A\\Missing"), RegResult::NotFound);
  EXPECT_EQ(IdOf(env.UserHive()), before);  // nothing to do, nothing written

  // Deleting B takes C with it, while its sibling D keeps its value. Deleting B again reports
  // NotFound instead of Ok.
  EXPECT_EQ(RegistryDeleteKey(kUser, "A\\B"), RegResult::Ok);
  EXPECT_EQ(RegistryKeyExists(kUser, "A\\B"), RegResult::NotFound);
  EXPECT_EQ(RegistryKeyExists(kUser, "A\\B\\C"), RegResult::NotFound);
  EXPECT_EQ(Read(kUser, "A\\D", "v"), "4");
  EXPECT_EQ(Subkeys(kUser, "A"), std::vector<std::string>{"D"});
  EXPECT_EQ(RegistryDeleteKey(kUser, "A\\B"), RegResult::NotFound);

  // A key whose subkeys are all gone stays, empty.
  EXPECT_EQ(RegistryDeleteKey(kUser, "A\\D"), RegResult::Ok);
  EXPECT_EQ(RegistryKeyExists(kUser, "A"), RegResult::Ok);
  EXPECT_EQ(Subkeys(kUser, "A"), std::vector<std::string>{});
}

TEST_F(RegistryTest, ListsSubkeysAndValuesInFileOrder) {
  env.WriteFile("machine.reg",
                "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\S\\Zeta]\n\"b\"=\"1\"\n\"a\"=dword:00000001\n"
                "\n[HKEY_LOCAL_MACHINE\\S\\Alpha]\n\n[HKEY_LOCAL_MACHINE\\S\\Mid\\Deep]\n");
  // The order is that of the file, not of the alphabet. Mid has no key line of its own and is
  // listed because of Mid\Deep, at the place where that line stands.
  EXPECT_EQ(Subkeys(kMachine, "S"), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
  EXPECT_EQ(Values(kMachine, "S\\Zeta"), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(Values(kMachine, "S\\Mid"), std::vector<std::string>{});
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(RegistryListSubkeys(kMachine, "S\\None", names), RegResult::NotFound);
  EXPECT_EQ(RegistryListValues(kMachine, "None", names), RegResult::NotFound);
  EXPECT_EQ(RegistryKeyExists(kMachine, "S\\Mid"), RegResult::Ok);  // implied by its subkey
}

TEST_F(RegistryTest, ClassesRootIsTheMachineHivesClassesKey) {
  EXPECT_EQ(HivePath(RegRoot::ClassesRoot), HivePath(kMachine));
  EXPECT_EQ(HivePath(kMachine), env.MachineHive());
  EXPECT_EQ(HivePath(kUser), env.UserHive());
  // The class prefix is put before the given path, and an empty path gives the prefix alone,
  // without a trailing backslash. Paths of the other roots pass through unchanged.
  EXPECT_EQ(HiveKeyPath(RegRoot::ClassesRoot, "CLSID\\{X}"), "SOFTWARE\\Classes\\CLSID\\{X}");
  EXPECT_EQ(HiveKeyPath(RegRoot::ClassesRoot, ""), "SOFTWARE\\Classes");
  EXPECT_EQ(HiveKeyPath(kUser, "Software\\Q"), "Software\\Q");

  ASSERT_EQ(RegistryWriteString(RegRoot::ClassesRoot, "QXConv.TTxtConv\\CLSID", "", "{1}"),
            RegResult::Ok);
  // The value written through ClassesRoot is read through the machine root in another case, which
  // shows that both roots reach one stored key.
  EXPECT_EQ(Read(kMachine, "software\\classes\\QXConv.TTxtConv\\CLSID", ""), "{1}");
  EXPECT_EQ(Subkeys(RegRoot::ClassesRoot, ""), std::vector<std::string>{"QXConv.TTxtConv"});
  EXPECT_EQ(RegistryDeleteKey(RegRoot::ClassesRoot, "QXConv.TTxtConv"), RegResult::Ok);
  EXPECT_EQ(RegistryKeyExists(kMachine, "SOFTWARE\\Classes"), RegResult::Ok);
}

TEST_F(RegistryTest, FindsTheHivesInTheirUsualPlacesWhenNotRedirected) {
  // Removes both overrides for this test only, so the paths have to come from XDG_CONFIG_HOME and
  // from the folder of the executable. The old settings return when these objects go out of scope.
  const test::ScopedEnv no_user("QUARRIX_USER_HIVE", nullptr);
  const test::ScopedEnv no_machine("QUARRIX_MACHINE_HIVE", nullptr);
  const test::ScopedEnv config("XDG_CONFIG_HOME", env.Path("config").c_str());

  EXPECT_EQ(HivePath(kUser), env.Path("config/quarrix/user.reg"));
  const std::string machine = HivePath(kMachine);
  // The machine hive sits beside the program's folder: a program in /opt/q/bin would use
  // /opt/q/etc/quarrix/machine.reg. The path is already resolved and must not contain "..".
  EXPECT_EQ(machine, std::filesystem::path(ExecutableFolder()).parent_path().string() +
                         "/etc/quarrix/machine.reg");
  EXPECT_EQ(machine.find(".."), std::string::npos);

  // The first write has to create the missing config/quarrix folder, and that folder must be open
  // to its owner alone.
  ASSERT_EQ(RegistryWriteString(kUser, "K", "v", "1"), RegResult::Ok);
  EXPECT_TRUE(FileExists(env.Path("config/quarrix/user.reg")));
  struct stat st{};
  ASSERT_EQ(stat(env.Path("config/quarrix").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RegistryTest, AReadOnlyHiveStaysUnchanged) {
  ASSERT_EQ(RegistryWriteString(kUser, "K", "v", "1"), RegResult::Ok);
  const std::string before = test::TestEnvironment::ReadFile(env.UserHive());
  // Replacing a file by rename needs write permission on the folder, not on the file. The refusal
  // therefore has to come from looking at the hive's own mode, or each of these writes would
  // succeed.
  ASSERT_EQ(chmod(env.UserHive().c_str(), 0444), 0);

  EXPECT_EQ(RegistryWriteString(kUser, "K", "v", "2"), RegResult::AccessDenied);
  EXPECT_EQ(RegistryWriteDword(kUser, "K", "n", 2), RegResult::AccessDenied);
  EXPECT_EQ(RegistryDeleteValue(kUser, "K", "v"), RegResult::AccessDenied);
  EXPECT_EQ(RegistryDeleteKey(kUser, "K"), RegResult::AccessDenied);
  EXPECT_EQ(RegistryEdit(kUser, [](RegistryEditor& edit) { edit.SetString("K", "w", "3"); }),
            RegResult::AccessDenied);

  EXPECT_EQ(test::TestEnvironment::ReadFile(env.UserHive()), before);
  struct stat st{};
  ASSERT_EQ(stat(env.UserHive().c_str(), &st), 0);
  // The mode is checked as well as the text, since a replacement file with the same content could
  // have come with other permissions.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(Read(kUser, "K", "v"), "1");  // reading still works
}

TEST_F(RegistryTest, AHiveThatCannotBeMadeOrReadIsAccessDenied) {
  const std::string file = env.WriteFile("plain_file", "x");
  // A plain file stands where a folder would be needed, so the hive cannot be created. Writing is
  // therefore denied, while reading only finds that no hive exists.
  const test::ScopedEnv under_file("QUARRIX_USER_HIVE", (file + "/sub/user.reg").c_str());
  EXPECT_EQ(RegistryWriteString(kUser, "K", "v", "1"), RegResult::AccessDenied);
  EXPECT_EQ(Read(kUser, "K", "v"), "<1>");  // NotFound: there is no such hive

  // Here the hive path exists but is a folder. That is a failure to read and not a missing hive,
  // so reads give AccessDenied, shown by Read as "<3>".
  ASSERT_TRUE(MakeDirectories(env.Path("folder.reg")));
  const test::ScopedEnv folder("QUARRIX_MACHINE_HIVE", env.Path("folder.reg").c_str());
  EXPECT_EQ(Read(kMachine, "K", "v"), "<3>");
  EXPECT_EQ(RegistryKeyExists(kMachine, "K"), RegResult::AccessDenied);
  EXPECT_EQ(RegistryWriteString(kMachine, "K", "v", "1"), RegResult::AccessDenied);
}

TEST_F(RegistryTest, AHiveWithoutReadPermissionIsAccessDenied) {
  ASSERT_EQ(RegistryWriteString(kUser, "K", "v", "1"), RegResult::Ok);
  // The child must be able to pass through the folder, so that the refusal comes from the hive's
  // own mode 0. A child without privileges is needed because root can read a file whatever its
  // mode.
  ASSERT_EQ(chmod(env.Dir().c_str(), 0755), 0);
  ASSERT_EQ(chmod(env.UserHive().c_str(), 0), 0);
  test::ExpectInUnprivilegedChild([] {
    std::string text;
    return RegistryReadString(kUser, "K", "v", text) == RegResult::AccessDenied;
  });
}

TEST_F(RegistryTest, RefusesKeyNamesWithLineBreaks) {
  ASSERT_EQ(RegistryWriteString(kUser, "K", "v", "1"), RegResult::Ok);
  const std::string before = test::TestEnvironment::ReadFile(env.UserHive());
  EXPECT_EQ(RegistryWriteString(kUser, "K\n[Evil]", "v", "1"), RegResult::AccessDenied);
  EXPECT_EQ(RegistryEdit(kUser,
                         [](RegistryEditor& edit) {
                           // This change is valid by itself, but the bad key name after it makes
                           // the whole edit fail, so it must not reach the file either. A line
                           // break in a key name would end its line in the hive early.
                           edit.SetString("K", "w", "2");
                           edit.SetDword("Bad\r", "n", 1);
                         }),
            RegResult::AccessDenied);
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.UserHive()), before);  // all or nothing
}

TEST_F(RegistryTest, AnEditIsOneReplaceThatSeesItsOwnChanges) {
  ASSERT_EQ(RegistryWriteString(kUser, "List", "Data5", "old"), RegResult::Ok);
  std::string seen;
  // All changes work on one pending state that is written once at the end. The key Gone is created
  // and deleted within the edit, so it must never show up in the result.
  const RegResult result = RegistryEdit(kUser, [&](RegistryEditor& edit) {
    edit.SetDword("List", "Count", 2);
    edit.SetString("List", "Data0", "first");
    edit.SetString("List", "Data1", "second");
    edit.DeleteValue("List", "Data5");
    edit.SetString("Gone\\Sub", "x", "y");
    edit.DeleteKey("Gone");
    RegValue value;
    // Get looks at the pending state and ignores case. If the deletion of Data5 were not visible
    // yet, the collected text would be "second and Data5".
    if (edit.Get("list", "DATA1", value)) seen = value.text;
    if (edit.Get("List", "Data5", value)) seen += " and Data5";
  });
  ASSERT_EQ(result, RegResult::Ok);
  EXPECT_EQ(seen, "second");
  EXPECT_EQ(Values(kUser, "List"), (std::vector<std::string>{"Count", "Data0", "Data1"}));
  EXPECT_EQ(RegistryKeyExists(kUser, "Gone"), RegResult::NotFound);
  // One rename: the folder holds the hive and its lock file, nothing else.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(env.Dir()))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no fixed order, so they are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"user.reg", "user.reg.lock"}));
}

TEST_F(RegistryTest, TwoWritingProcessesLoseNothing) {
  constexpr int kValues = 200;
  const auto writer = [](const char* prefix) {
    // The inner function keeps only the pointer to the prefix. That holds because both callers
    // pass string literals, which outlive it.
    return [prefix] {
      for (int i = 0; i < kValues; ++i) {
        if (RegistryWriteString(kUser, "Race", prefix + std::to_string(i), std::to_string(i)) !=
            RegResult::Ok)
          return false;
      }
      return true;
    };
  };
  // Both children start before either is waited for, so their writes overlap. If one replaced the
  // hive from a state read before the other's write, that value would be lost and the total would
  // fall below 400.
  const pid_t first = StartChild(writer("A"));
  const pid_t second = StartChild(writer("B"));
  ASSERT_TRUE(ChildSucceeded(first));
  ASSERT_TRUE(ChildSucceeded(second));

  EXPECT_EQ(Values(kUser, "Race").size(), 2u * kValues);
  for (int i = 0; i < kValues; ++i) {
    EXPECT_EQ(Read(kUser, "Race", "A" + std::to_string(i)), std::to_string(i));
    EXPECT_EQ(Read(kUser, "Race", "B" + std::to_string(i)), std::to_string(i));
  }
}

TEST_F(RegistryTest, SeesChangesMadeByOthersToAHiveItHasRead) {
  ASSERT_EQ(RegistryWriteString(kUser, "K", "v", "mine"), RegResult::Ok);
  // Makes sure this process has already read the hive, so that the next read shows whether it
  // notices the child's change instead of reusing what it knows.
  ASSERT_EQ(Read(kUser, "K", "v"), "mine");

  ASSERT_TRUE(ChildSucceeded(StartChild(
      [] { return RegistryWriteString(kUser, "K", "v", "theirs") == RegResult::Ok; })));
  EXPECT_EQ(Read(kUser, "K", "v"), "theirs");

  // An edit in place by hand keeps the inode but changes the size.
  const int fd = open(env.UserHive().c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  // The key line has no root name, as somebody might type it, and must still be found as K.
  const std::string text = "REGEDIT4\n\n[K]\n\"v\"=\"by hand\"\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  EXPECT_EQ(Read(kUser, "K", "v"), "by hand");
}

TEST_F(RegistryTest, ReadsADamagedHiveAsFarAsItCanAndRewritesItCleanly) {
  // The fixed seed gives the same 65536 bytes on each run, so a failure can be repeated.
  std::mt19937 random(20240611);
  std::string noise(65536, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string long_line = "\"Long\"=\"" + std::string(1 << 20, 'L');  // no closing quote
  // A null third field means that nothing particular must be readable; the hive must still list
  // and accept a write. In the case without "]", the second "Good" stands below the broken key
  // line and must not replace the "yes" of K.
  const struct {
    const char* label;
    std::string text;
    const char* readable;  // the value "Good" of key "K" must read as this
  } cases[] = {
      {"truncated", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\K]\n\"Good\"=\"yes\"\n\"Cut\"=\"par", "yes"},
      {"random bytes", noise, nullptr},
      {"random bytes around a key", noise + "\n[K]\n\"Good\"=\"yes\"\n" + noise, "yes"},
      {"a 1 MB line", "[K]\n" + long_line + "\n\"Good\"=\"yes\"\n", "yes"},
      {"a key line without ]", "[K]\n\"Good\"=\"yes\"\n[Broken\n\"Good\"=\"no\"\n", "yes"},
      {"empty", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    env.WriteFile("machine.reg", c.text);
    std::vector<std::string> names;
    // Damage is not an error: even random bytes or an empty file count as a hive that can be
    // listed.
    EXPECT_EQ(RegistryListSubkeys(kMachine, "", names), RegResult::Ok);
    if (c.readable) {
      EXPECT_EQ(Read(kMachine, "K", "Good"), c.readable);
    }

    // Writing saves the hive anew from what could be read. The copy is then parsed to show that
    // the new value is there and that "Good" has survived the rewrite.
    ASSERT_EQ(RegistryWriteString(kMachine, "K", "Added", "1"), RegResult::Ok);
    ReadMachineHiveFromDisk();
    EXPECT_EQ(Read(kMachine, "K", "Added"), "1");
    if (c.readable) {
      EXPECT_EQ(Read(kMachine, "K", "Good"), c.readable);
    }
    // The next case writes machine.reg again, so the variable has to leave the copy and name that
    // file, or the case would test the old copy.
    setenv("QUARRIX_MACHINE_HIVE", env.MachineHive().c_str(), 1);
  }
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// Gives 0 when the file cannot be examined. A changed number means that a new file has taken the
// place of the old one.
ino_t InodeOf(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Reading settings and writing them back unchanged (as every program exit does) must not rewrite
// and flush the files; a real change must.
TEST(UnchangedWrites, LeaveHiveAndIniFilesAlone) {
  test::TestEnvironment env;
  ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, "Software\\Q", "Name", "value"), RegResult::Ok);
  const ino_t hive_before = InodeOf(env.UserHive());
  // The same value again: the call reports Ok, yet the inode must stay. The different value after
  // it must bring a new file.
  ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, "Software\\Q", "Name", "value"), RegResult::Ok);
  EXPECT_EQ(InodeOf(env.UserHive()), hive_before);
  ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, "Software\\Q", "Name", "other"), RegResult::Ok);
  EXPECT_NE(InodeOf(env.UserHive()), hive_before);

  const std::string ini_path = env.WriteFile("zone/database.ini", "[DataBase]\r\nName = Zone\r\n");
  const ino_t ini_before = InodeOf(ini_path);
  IniFile ini(ini_path);
  ASSERT_TRUE(ini.Load());
  // Writes back just what was read. Save then returns true without replacing the file, so its
  // result does not tell whether anything was written.
  ini.WriteString("DataBase", "Name", ini.ReadString("DataBase", "Name"));
  EXPECT_TRUE(ini.Save());
  EXPECT_EQ(InodeOf(ini_path), ini_before);
  ini.WriteString("DataBase", "Name", "Other");
  EXPECT_TRUE(ini.Save());
  EXPECT_NE(InodeOf(ini_path), ini_before);
}

}  // namespace
}  // namespace qx
