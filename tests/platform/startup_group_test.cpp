// The startup group interpreter: entries written and removed in the autostart folder, the Exec
// line quoted so that any program path survives, and macros it must refuse leaving no trace.
#include "platform/startup_group.h"

#include <filesystem>

#include "platform/desktop_entries.h"
#include "platform/files.h"
#include "tests/platform/scoped_env.h"
#include "tests/support/test_env.h"

namespace qx::test {
namespace {

// Moves the autostart folder into the test's own folder, so that macros add and remove entries
// there and leave the real user's configuration alone.
class StartupGroupTest : public QuarrixTest {
 protected:
  std::string AutostartFolder() const { return env.Path("config/autostart"); }
  // A missing folder counts as empty and is tested first, because is_empty throws for a path that
  // does not exist.
  bool AutostartIsEmpty() const {
    return !DirectoryExists(AutostartFolder()) ||
           std::filesystem::is_empty(std::filesystem::path(AutostartFolder()));
  }

  // The env of the base class is built before this member and destroyed after it, so the path is
  // ready here and the variable is restored while env still exists.
  ScopedEnv config_home_{"XDG_CONFIG_HOME", env.Path("config").c_str()};
};

TEST_F(StartupGroupTest, AddItemWritesTheEntryAndDeleteItemRemovesIt) {
  const std::string entry = env.Path("config/autostart/The Quarrix!.desktop");
  EXPECT_EQ(StartupEntryPath("The Quarrix!"), entry);
  ASSERT_TRUE(RunStartupMacro(
      "[ShowGroup(\"Startup\",7)]\r\n[AddItem(\"/opt/my apps/quarrix\" /s,The Quarrix!)]"));
  EXPECT_EQ(TestEnvironment::ReadFile(entry),
            "[Desktop Entry]\nType=Application\nName=The Quarrix!\n"
            "Exec=\"/opt/my apps/quarrix\" /s\nTerminal=false\n");

  ASSERT_TRUE(RunStartupMacro("[ShowGroup(\"Startup\",7)]\r\n[AddItem(/usr/bin/quarrix /s,The Quarrix!)]"));
  EXPECT_NE(TestEnvironment::ReadFile(entry).find("\nExec=/usr/bin/quarrix /s\n"), std::string::npos)
      << "a second AddItem replaces the entry";

  EXPECT_TRUE(RunStartupMacro("[ShowGroup(\"Startup\",7)]\r\n[DeleteItem(The Quarrix!)]"));
  EXPECT_FALSE(FileExists(entry));
  EXPECT_TRUE(RunStartupMacro("[ShowGroup(\"Startup\",7)]\r\n[DeleteItem(The Quarrix!)]"))
      << "removing an entry that is not there is done";
}

TEST_F(StartupGroupTest, ExecValueQuotesEveryPathByTheDesktopEntryRules) {
  // Two layers of escaping add up. Inside quotes a backslash is doubled, and the file's string
  // rules double each of those again, so one backslash in a path becomes four. A dollar sign,
  // backquote or quote gets two backslashes in front, a percent sign is doubled without needing
  // quotes, and an empty argument becomes "".
  const struct {
    std::vector<std::string> argv;
    const char* exec;
  } cases[] = {
      {{"/usr/bin/quarrix", "/s"}, "/usr/bin/quarrix /s"},
      {{"/opt/a b/quarrix", "/s"}, "\"/opt/a b/quarrix\" /s"},
      {{"/opt/$HOME`x`/q\"uote"}, "\"/opt/\\\\$HOME\\\\`x\\\\`/q\\\\\"uote\""},
      {{"/opt/back\\slash"}, "\"/opt/back\\\\\\\\slash\""},
      {{"/opt/100%/q"}, "/opt/100%%/q"},
      {{"/opt/semi;colon", ""}, "\"/opt/semi;colon\" \"\""},
      {{"/opt/new\nline"}, "\"/opt/new\\nline\""},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopExecValue(c.argv), c.exec) << c.argv.front();
}

TEST_F(StartupGroupTest, TheDesktopReadsBackTheProgramPathWhole) {
  const char* const paths[] = {"/usr/bin/quarrix", "/opt/my apps/quarrix", "/opt/it's \"q\"/x",
                               "/opt/$HOME/`id`/q", "/opt/back\\slash/q", "/opt/100%/q",
                               "/opt/a,b/q", "/opt/semi;colon|pipe/q"};
  for (const std::string path : paths) {
    // Only a path with a blank is quoted, so /opt/a,b/q goes in bare and its comma must not be
    // taken for the one before the title.
    const std::string quoted = path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
    const bool written = RunStartupMacro("[ShowGroup(\"Startup\",7)]\r\n[AddItem(" + quoted +
                                         " /s,The Quarrix!)]");
    if (path.find('"') != std::string::npos) {
      EXPECT_FALSE(written) << "a quote inside a quoted path cannot be told apart: " << path;
      continue;
    }
    ASSERT_TRUE(written) << path;
    const auto entry = LoadDesktopEntry(StartupEntryPath("The Quarrix!"), "The Quarrix!.desktop");
    ASSERT_TRUE(entry.has_value()) << path;
    EXPECT_EQ(entry->Name, "The Quarrix!");
    // The entry names no place for a file, so FILE has to come last, after the path and /s exactly
    // as they were given.
    EXPECT_EQ(ExecArguments(entry->Exec, "FILE"), (std::vector<std::string>{path, "/s", "FILE"}))
        << path << " as " << entry->Exec;
  }
}

TEST_F(StartupGroupTest, MacrosItCannotReadOrMustRefuseChangeNothing) {
  // Bad titles, unbalanced or missing parts, another group and unknown commands are all refused.
  // The macro that adds Title and then deletes "/" shows that every command has to be checked
  // before the first one runs, or the added entry would remain.
  const char* const macros[] = {
      "[ShowGroup(\"Startup\",7)]\r\n[AddItem(/usr/bin/quarrix /s,a/b)]",
      "[ShowGroup(\"Startup\",7)]\r\n[AddItem(/usr/bin/quarrix /s,.hidden)]",
      "[ShowGroup(\"Startup\",7)]\r\n[AddItem(/usr/bin/quarrix /s,)]",
      "[ShowGroup(\"Startup\",7)]\r\n[AddItem(/usr/bin/quarrix /s,new\tline)]",
      "[ShowGroup(\"Startup\",7)]\r\n[AddItem(/usr/bin/quarrix /s)]",
      "[ShowGroup(\"Startup\",7)]\r\n[AddItem(\"/usr/bin/quarrix /s,Title)]",
      "[ShowGroup(\"Startup\",7)]\r\n[AddItem(,Title)]",
      "[ShowGroup(\"Startup\",7)]\r\n[DeleteItem(../../.bashrc)]",
      "[AddItem(/usr/bin/quarrix /s,Title)]",
      "[ShowGroup(\"Accessories\",7)]\r\n[AddItem(/usr/bin/quarrix /s,Title)]",
      "[ShowGroup(\"Startup\",7)]\r\n[Reload()]",
      "[ShowGroup(\"Startup\",7)]\r\nAddItem(/usr/bin/quarrix /s,Title)",
      "[ShowGroup(\"Startup\",7)]\r\n[AddItem(/usr/bin/quarrix /s,Title)]\r\n[DeleteItem(/)]",
      "\xff\xfe[\x01(",
  };
  for (const char* macro : macros) {
    EXPECT_FALSE(RunStartupMacro(macro)) << macro;
    // Checked after each macro, so an entry left behind is reported with the macro that made it.
    EXPECT_TRUE(AutostartIsEmpty()) << macro;
  }
  EXPECT_FALSE(FileExists(env.Path(".bashrc")));
}

}  // namespace
}  // namespace qx::test
