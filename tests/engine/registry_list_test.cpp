// The engine's registry lists: which stored entries count, whatever Count and the entry names say.
#include "engine/registry_list.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// One constant serves both the hive text and the API calls. The doubled backslashes become single
// ones, so the case header reads [HKEY_CURRENT_USER\SOFTWARE\Test\List].
constexpr char kKey[] = "SOFTWARE\\Test\\List";

class RegistryListTest : public test::QuarrixTest {};

// The hive is written as text, not through WriteRegistryList, so the reader meets entries in odd
// shapes and orders.
TEST_F(RegistryListTest, ReadsTheStoredEntriesBelowCount) {
  struct Case {
    const char* what;
    std::string hive;  // the values of the key, in the hive file's format
    std::vector<std::string> list;
  };
  // The expected list is packed, so a position in it is not an entry number: with Count 4, an
  // empty Data0 and only Data2 set to "c", the result is the single element "c".
  const Case cases[] = {
      {"in order", "\"Count\"=dword:00000002\n\"Data0\"=\"a\"\n\"Data1\"=\"b\"\n", {"a", "b"}},
      {"stored out of order",
       "\"Data1\"=\"b\"\n\"Data0\"=\"a\"\n\"Count\"=dword:00000002\n",
       {"a", "b"}},
      {"empty and missing entries skipped",
       "\"Count\"=dword:00000004\n\"Data0\"=\"\"\n\"Data2\"=\"c\"\n",
       {"c"}},
      {"entries at or beyond Count ignored",
       "\"Count\"=dword:00000001\n\"Data0\"=\"a\"\n\"Data1\"=\"b\"\n",
       {"a"}},
      {"names compare without case", "\"Count\"=dword:00000001\n\"DATA0\"=\"a\"\n", {"a"}},
      {"not entry names", "\"Count\"=dword:00000009\n\"Data01\"=\"x\"\n\"Data-1\"=\"y\"\n", {}},
      {"a huge Count costs nothing", "\"Count\"=dword:7fffffff\n\"Data3\"=\"d\"\n", {"d"}},
      {"a negative Count holds nothing", "\"Count\"=dword:ffffffff\n\"Data0\"=\"a\"\n", {}},
      {"Count as text", "\"Count\"=\"1\"\n\"Data0\"=\"a\"\n", {}},
      {"an entry of the wrong type", "\"Count\"=dword:00000001\n\"Data0\"=dword:00000001\n", {}},
      {"no Count", "\"Data0\"=\"a\"\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hive holds just this case's values; an entry left from the previous case would spoil
    // cases such as the one without Count.
    env.WriteFile("user.reg",
                  "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + std::string(kKey) + "]\n" + c.hive);
    EXPECT_EQ(ReadRegistryList(RegRoot::CurrentUser, kKey), c.list);
  }
  EXPECT_TRUE(ReadRegistryList(RegRoot::LocalMachine, kKey).empty());  // no hive at all
}

TEST_F(RegistryListTest, WritingReplacesTheListOrChangesNothing) {
  // Going from three entries to one shows that "b" and "c" do not linger in the list.
  ASSERT_TRUE(WriteRegistryList(RegRoot::CurrentUser, kKey, {"a", "b", "c"}));
  ASSERT_TRUE(WriteRegistryList(RegRoot::CurrentUser, kKey, {"x"}));
  EXPECT_EQ(ReadRegistryList(RegRoot::CurrentUser, kKey), std::vector<std::string>{"x"});

  // A read-only hive makes the next write fail, and the list from the last good write must still
  // be there afterwards.
  ASSERT_EQ(chmod(env.UserHive().c_str(), 0444), 0);
  EXPECT_FALSE(WriteRegistryList(RegRoot::CurrentUser, kKey, {"y", "z"}));
  EXPECT_EQ(ReadRegistryList(RegRoot::CurrentUser, kKey), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace qx
