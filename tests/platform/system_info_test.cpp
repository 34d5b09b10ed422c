/*
 * Checks the expansion of %NAME% variables, the lookup of the config and data folders, and the
 * queries for the process owner and the executable's folder. The first two tests set the
 * environment through ScopedEnv objects and then compare a table of inputs with literal results.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/scoped_env.h"

namespace qx {
namespace {

// Percent signs pair up from the left: in "a%QX_TEST_HOME%b%c" the first two enclose a name and
// the third has no partner, so it alone disappears and "a/home/userbc" is left.
TEST(SystemInfoTest, ExpandsNamePairsAndDropsALonePercent) {
  const test::ScopedEnv home("QX_TEST_HOME", "/home/user");
  const test::ScopedEnv empty("QX_TEST_EMPTY", "");
  const test::ScopedEnv unset("QX_TEST_UNSET", nullptr);
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"%QX_TEST_HOME%/Documents", "/home/user/Documents"},
      {"a%QX_TEST_HOME%b%QX_TEST_HOME%c", "a/home/userb/home/userc"},
      {"[%QX_TEST_UNSET%]", "[]"},
      {"[%QX_TEST_EMPTY%]", "[]"},
      {"no variables", "no variables"},
      {"100% sure", "100 sure"},  // a lone "%" is dropped, the rest stays
      {"%", ""},
      {"a%QX_TEST_HOME%b%c", "a/home/userbc"},
      {"%%", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEnvironment(c.text), c.expanded) << c.text;
}

TEST(SystemInfoTest, FindsTheXdgFoldersBelowHomeUnlessSetAbsolute) {
  const test::ScopedEnv home("HOME", "/home/tester");
  const struct {
    const char* config;
    const char* data;
    const char* config_home;
    const char* data_home;
  } cases[] = {
      {nullptr, nullptr, "/home/tester/.config", "/home/tester/.local/share"},
      {"/xdg/config", "/xdg/data", "/xdg/config", "/xdg/data"},
      {"relative/config", "", "/home/tester/.config", "/home/tester/.local/share"},
  };
  for (const auto& c : cases) {
    // Both variables are set anew for each row, while HOME stays the same for the whole table.
    const test::ScopedEnv config("XDG_CONFIG_HOME", c.config);
    const test::ScopedEnv data("XDG_DATA_HOME", c.data);
    EXPECT_EQ(ConfigHome(), c.config_home);
    EXPECT_EQ(DataHome(), c.data_home);
  }
}

TEST(SystemInfoTest, ReportsTheProcessOwnerAndExecutableFolder) {
  EXPECT_FALSE(UserName().empty());
  const std::string folder = ExecutableFolder();
  // A size above 1 rules out both an empty string and "/" alone, so the checks of the first and
  // last character below cannot contradict each other.
  ASSERT_GT(folder.size(), 1u);
  EXPECT_EQ(folder.front(), '/');
  EXPECT_NE(folder.back(), '/');
}

}  // namespace
}  // namespace qx
