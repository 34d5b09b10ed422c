/*
 * Checks settings stored as registry values in hive files: strings, numbers and lists made of a
 * Count and entries Data0, Data1 and so on. A missing value or one of the other type reads as
 * empty or 0 without a message, while a hive that cannot be opened also shows an error text. The
 * list tests rely on Count alone deciding which entries are seen. The last tests take away the
 * hive's access rights and compare the messages the environment collected, in order.
 */
#include "search/settings_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_env.h"
#include "tests/support/unprivileged_child.h"

namespace qx {
namespace {

using Strings = std::vector<std::string>;

const std::string kCommon = std::string(SettingsKey) + "\\Config\\Common";
const std::string kHistory = std::string(SettingsKey) + "\\Config\\History";

class SettingsRegistry : public test::QuarrixTest {
 protected:
  // Reduces the collected messages to their texts, in the order they were shown, so that a test
  // can compare them with one list.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& message : env.Messages()) texts.push_back(message.text);
    return texts;
  }
};

TEST_F(SettingsRegistry, ValuesRoundTripAndMissingOnesReadEmpty) {
  EXPECT_TRUE(RegWriteStr(RegRoot::CurrentUser, kCommon, "CurrentBase", "My zone"));
  EXPECT_TRUE(RegWriteInt(RegRoot::CurrentUser, kCommon, "HistoryLength", 25));
  EXPECT_TRUE(RegWriteInt(RegRoot::CurrentUser, kCommon, "Negative", -7));

  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kCommon, "CurrentBase"), "My zone");
  EXPECT_EQ(RegReadInt(RegRoot::CurrentUser, kCommon, "HistoryLength"), 25);
  EXPECT_EQ(RegReadInt(RegRoot::CurrentUser, kCommon, "Negative"), -7);

  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kCommon, "Missing"), "");
  EXPECT_EQ(RegReadInt(RegRoot::CurrentUser, kCommon, "Missing"), 0);
  // The two roots are separate: a value written for the current user is not seen under the local
  // machine.
  EXPECT_EQ(RegReadString(RegRoot::LocalMachine, kCommon, "CurrentBase"), "");
  EXPECT_EQ(RegReadInt(RegRoot::CurrentUser, SettingsKey, "NoSuchKey"), 0);
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(SettingsRegistry, ValueOfTheOtherTypeReadsAsEmpty) {
  RegWriteStr(RegRoot::CurrentUser, kCommon, "Sort", "2");
  RegWriteInt(RegRoot::CurrentUser, kCommon, "Options", 9);
  // Values are not converted between types: the string "2" does not read as the number 2.
  EXPECT_EQ(RegReadInt(RegRoot::CurrentUser, kCommon, "Sort"), 0);
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kCommon, "Options"), "");
}

TEST_F(SettingsRegistry, LongValueReadsBackWhole) {
  std::string long_value;
  // Numbered pieces make each part of the value different, so a cut, lost or repeated part would
  // show in the comparison.
  for (int i = 0; long_value.size() < 100 * 1024; ++i) long_value += "/zone/" + std::to_string(i);
  ASSERT_TRUE(RegWriteStr(RegRoot::CurrentUser, SettingsKey, "DBPath", long_value));
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, SettingsKey, "DBPath"), long_value);
}

TEST_F(SettingsRegistry, ListRoundTripAppendsWithoutClearing) {
  EXPECT_EQ(RegWriteList(RegRoot::CurrentUser, kHistory, {"first", "second", "third"}), QX_OK);
  // Unlike the ini reader, this one adds to the caller's list, so a caller wanting only the stored
  // entries has to pass an empty one.
  Strings list{"kept"};
  EXPECT_EQ(RegReadList(RegRoot::CurrentUser, kHistory, list), 3);
  EXPECT_EQ(list, (Strings{"kept", "first", "second", "third"}));
}

TEST_F(SettingsRegistry, ShorterListHidesTheEntriesOfALongerOne) {
  ASSERT_EQ(RegWriteList(RegRoot::CurrentUser, kHistory, {"a", "b", "c"}), QX_OK);
  EXPECT_EQ(RegWriteList(RegRoot::CurrentUser, kHistory, {"x"}), QX_OK);
  // Writing a shorter list leaves old entries in place; the Count of 1 is what hides them from the
  // reader.
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kHistory, "Data2"), "c");  // left behind
  Strings list;
  EXPECT_EQ(RegReadList(RegRoot::CurrentUser, kHistory, list), 1);
  EXPECT_EQ(list, (Strings{"x"}));
}

// One stored list, with a Count chosen freely so that it need not agree with the entries.
struct StoredListCase {
  const char* name;
  int32_t count;
  std::vector<std::pair<const char*, const char*>> values;  // as stored, in this order
  Strings expected;
};

class StoredList : public SettingsRegistry, public ::testing::WithParamInterface<StoredListCase> {};

TEST_P(StoredList, ReadsTheNonEmptyEntriesBelowCount) {
  const StoredListCase& c = GetParam();
  // The values are written one by one, because RegWriteList would store a matching Count and no
  // gaps.
  RegWriteInt(RegRoot::CurrentUser, kHistory, "Count", c.count);
  for (const auto& [name, value] : c.values) {
    RegWriteStr(RegRoot::CurrentUser, kHistory, name, value);
  }
  Strings list;
  // The reader returns the stored Count as it is, even -2 or 2000000000, so it is no measure of
  // the list's size.
  EXPECT_EQ(RegReadList(RegRoot::CurrentUser, kHistory, list), c.count);
  EXPECT_EQ(list, c.expected);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
std::string StoredListName(const ::testing::TestParamInfo<StoredListCase>& param_info) {
  return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredList,
    ::testing::Values(
        StoredListCase{"EmptyEntrySkipped",
                       3,
                       {{"Data0", "zero"}, {"Data1", ""}, {"Data2", "two"}},
                       {"zero", "two"}},
        StoredListCase{"MissingEntrySkipped",
                       3,
                       {{"Data2", "two"}, {"Data0", "zero"}},
                       {"zero", "two"}},
        StoredListCase{"EntriesBeyondCountIgnored", 1, {{"Data0", "a"}, {"Data1", "b"}}, {"a"}},
        StoredListCase{"NegativeCountReadsNothing", -2, {{"Data0", "a"}}, {}},
        // A damaged Count must not make the reader walk two billion names: only the stored
        // entries below it count, in index order, named as the writer names them.
        StoredListCase{"HugeCount",
                       2000000000,
                       {{"Data7", "seven"}, {"Data007", "not an entry"}, {"DATA1", "one"}},
                       {"one", "seven"}}),
    StoredListName);

TEST_F(SettingsRegistry, UnwritableHiveShowsTheWriteTextAndChangesNothing) {
  ASSERT_TRUE(RegWriteStr(RegRoot::CurrentUser, kCommon, "CurrentBase", "old"));
  ASSERT_EQ(chmod(env.UserHive().c_str(), 0444), 0);
  const std::string before = test::TestEnvironment::ReadFile(env.UserHive());

  EXPECT_FALSE(RegWriteStr(RegRoot::CurrentUser, kCommon, "CurrentBase", "new"));
  EXPECT_FALSE(RegWriteInt(RegRoot::CurrentUser, kCommon, "Options", 1));
  // Two entries but one message below: the list write gives up at its first failure.
  EXPECT_EQ(RegWriteList(RegRoot::CurrentUser, kHistory, {"a", "b"}), QX_FAILED);

  // A failed RegWriteInt shows the same text as a failed RegWriteStr, hence the same text twice.
  const std::string text = "ERROR_ACCESS_DENIED  RegWriteStr(" + kCommon + ")";
  const std::string list_text = "ERROR_ACCESS_DENIED  RegWriteStr(" + kHistory + ")";
  EXPECT_EQ(MessageTexts(), (Strings{text, text, list_text}));
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.UserHive()), before);
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kCommon, "CurrentBase"), "old");
}

TEST_F(SettingsRegistry, UnreadableHiveShowsTheReadTexts) {
  // The hive has to exist before its rights can be taken away; a missing one would simply read as
  // empty.
  env.WriteFile("user.reg", "REGEDIT4\n");
  // The folder stays open to others, so the child is refused at the hive itself and not on the way
  // to it.
  ASSERT_EQ(chmod(env.Dir().c_str(), 0755), 0);
  ASSERT_EQ(chmod(env.UserHive().c_str(), 0), 0);

  // Root reads files whatever their mode, so the reads run in a child without privileges. It
  // answers with one bool and prints the messages to stderr to explain a failure.
  test::ExpectInUnprivilegedChild([&] {
    Strings list;
    const bool answers_empty =
        RegReadString(RegRoot::CurrentUser, kCommon, "CurrentBase").empty() &&
        RegReadInt(RegRoot::CurrentUser, kCommon, "Options") == 0 &&
        RegReadList(RegRoot::CurrentUser, kHistory, list) == 0 && list.empty();
    // The messages follow the order of the calls above. RegReadList reads Count first and stops
    // there, so its one message names RegReadInt.
    const Strings expected{
        "ERROR_ACCESS_DENIED   RegReadString(" + kCommon + ")",
        "ERROR_ACCESS_DENIED   RegReadInt(" + kCommon + ")",
        "ERROR_ACCESS_DENIED   RegReadInt(" + kHistory + ")",
    };
    Strings seen;
    for (const auto& message : env.Messages()) {
      seen.push_back(message.text);
      std::fprintf(stderr, "message: %s\n", message.text.c_str());
    }
    return answers_empty && seen == expected;
  });
}

}  // namespace
}  // namespace qx
