/*
 * Checks string lists kept in an ini section as a Count key and entries Data0, Data1 and so on.
 * Reading replaces the caller's list and returns the stored Count, which can differ from the
 * number of entries read. Writing and appending report success by a status, so an empty list is
 * not mistaken for a failure. Each test works on a file in its own environment folder.
 */
#include "search/settings_ini.h"

#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace qx {
namespace {

using Strings = std::vector<std::string>;

class SettingsIni : public test::QuarrixTest {};

TEST_F(SettingsIni, ListRoundTripReplacesTheCallersList) {
  const std::string file = env.Path("DS_QX.ini");
  EXPECT_EQ(IniWriteList(file, "Converters", {"QXConv.Text", "QXConv.Html"}), QX_OK);
  Strings list{"stale"};
  EXPECT_EQ(IniReadList(file, "Converters", list), 2);
  EXPECT_EQ(list, (Strings{"QXConv.Text", "QXConv.Html"}));
  // Section and key names are found whatever their case.
  EXPECT_EQ(IniReadString(file, "converters", "data1"), "QXConv.Html");
}

TEST_F(SettingsIni, ReadListSkipsEmptyEntriesAndIgnoresThoseBeyondCount) {
  const std::string file =
      env.WriteFile("zone.ini",
                    "[List]\r\nCount = 4\r\nData0=a\r\nData1=\r\nData3 = d\r\n"
                    "Data4=beyond\r\nData9999999999=x\r\n[Other]\r\nData2=c\r\n");
  Strings list;
  // The result is the Count, 4, though only two entries are read: Data1 is empty, and Data2 exists
  // only in another section. Data9999999999 exceeds int32_t and must not wrap round to a valid
  // index.
  EXPECT_EQ(IniReadList(file, "List", list), 4);
  EXPECT_EQ(list, (Strings{"a", "d"}));
}

TEST_F(SettingsIni, ReadListOfHugeOrBrokenCount) {
  const std::string file = env.WriteFile(
      "broken.ini",
      "[Huge]\nCount=2147483647\nData5=five\nData0=zero\n[Word]\nCount=many\nData0=x\n");
  Strings list;
  EXPECT_EQ(IniReadList(file, "Huge", list), 2147483647);
  // Entries come in index order, not in file order.
  EXPECT_EQ(list, (Strings{"zero", "five"}));
  EXPECT_EQ(IniReadList(file, "Word", list), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(SettingsIni, AnEmptyListWrittenIsToldFromAFailedWrite) {
  const std::string file = env.WriteFile("empty.ini", "[List]\nCount=2\nData0=a\nData1=b\n");
  EXPECT_EQ(IniWriteList(file, "List", {}), QX_OK);
  Strings list{"stale"};
  EXPECT_EQ(IniReadList(file, "List", list), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(IniWriteList(env.Path("no/such/folder/list.ini"), "List", {}), QX_FAILED);
}

TEST_F(SettingsIni, AppendCountsUpFromAMissingFile) {
  const std::string file = env.Path("new.ini");
  int32_t count = 0;
  EXPECT_EQ(IniAppendToList(file, "Log", "one", count), QX_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(IniAppendToList(file, "Log", "two", count), QX_OK);
  EXPECT_EQ(count, 2);
  Strings list;
  EXPECT_EQ(IniReadList(file, "Log", list), 2);
  EXPECT_EQ(list, (Strings{"one", "two"}));
}

TEST_F(SettingsIni, AppendToANegativeCountStartsTheListAgain) {
  const std::string file = env.WriteFile("negative.ini", "[Log]\nCount=-3\n");
  int32_t count = 0;
  // A negative count is taken as 0.
  EXPECT_EQ(IniAppendToList(file, "Log", "first", count), QX_OK);
  EXPECT_EQ(count, 1);
  Strings list;
  EXPECT_EQ(IniReadList(file, "Log", list), 1);
  EXPECT_EQ(list, (Strings{"first"}));
}

TEST_F(SettingsIni, ClearListErasesOnlyItsSection) {
  const std::string file = env.WriteFile(
      "clear.ini", "[Keep]\nName=value\n[List]\nCount=2\nData0=a\nData1=b\nExtra=x\n");
  EXPECT_TRUE(IniClearList(file, "List"));
  // Clearing leaves a Count of 0 and drops the section's other keys, even those that are not list
  // entries.
  EXPECT_EQ(IniReadString(file, "List", "Count"), "0");
  EXPECT_EQ(IniReadString(file, "List", "Data0"), "");
  EXPECT_EQ(IniReadString(file, "List", "Extra"), "");
  EXPECT_EQ(IniReadString(file, "Keep", "Name"), "value");
}

TEST_F(SettingsIni, FileThatCannotBeWrittenGivesZeroAndFalse) {
  const std::string file = env.Path("no/such/folder/list.ini");
  EXPECT_EQ(IniWriteList(file, "List", {"a"}), QX_FAILED);
  // Starts at -1 to show that a failed append sets the count to 0 itself.
  int32_t count = -1;
  EXPECT_EQ(IniAppendToList(file, "List", "a", count), QX_FAILED);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(IniClearList(file, "List"));
  EXPECT_EQ(IniReadString(file, "List", "Count"), "");
  Strings list{"stale"};
  EXPECT_EQ(IniReadList(file, "List", list), 0);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace qx
