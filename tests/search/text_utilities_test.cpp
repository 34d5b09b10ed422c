/*
 * Checks four string helpers on literal inputs. ReplaceAll runs through a table, one test instance
 * for each row, while name checking, quoting and cutting have a plain test apiece. Cutting changes
 * the string it is given, so some of its checks build on the one before and must keep their order.
 */
#include "search/text_utilities.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

struct ReplaceCase {
  const char* text;
  const char* pattern;
  const char* replacement;
  const char* expected;
};

class ReplaceAllCases : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllCases, ReplacesEveryOccurrence) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.expected);
}

// The text is scanned once from left to right, without overlaps: "aaaa" holds "aa" at 0 and 2 and
// gives "bb". An empty pattern leaves the text as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceAllCases,
    ::testing::Values(ReplaceCase{"/a|/b||/c", "|", "\r\n", "/a\r\n/b\r\n\r\n/c"},
                      ReplaceCase{"|edge|", "|", "\r\n", "\r\nedge\r\n"},
                      ReplaceCase{"none", "|", "\r\n", "none"},
                      ReplaceCase{"", "|", "x", ""},
                      // replacements holding the pattern end after one pass
                      ReplaceCase{"a|b", "|", "||", "a||b"},
                      ReplaceCase{"x", "x", "xx", "xx"},
                      // a match formed across an inserted replacement is not replaced again
                      ReplaceCase{"aab", "ab", "b", "ab"},
                      ReplaceCase{"aaaa", "aa", "b", "bb"},
                      ReplaceCase{"text", "", "x", "text"},
                      ReplaceCase{"a--b", "--", "", "ab"}));

// Spaces around a name are accepted, but a name of nothing but spaces is refused like an empty
// one.
TEST(IsValidName, AcceptsOrdinaryNamesAndRefusesTheOthers) {
  EXPECT_TRUE(IsValidName("My zone"));
  EXPECT_TRUE(IsValidName(" padded "));
  EXPECT_TRUE(IsValidName("\xCF\xF0\xE8\xEC\xE5\xF0"));  // Cyrillic letters in the code page
  EXPECT_FALSE(IsValidName(""));
  EXPECT_FALSE(IsValidName("   "));
  for (const char c : std::string(":;,\\\"/?*><|[]^=")) {
    EXPECT_FALSE(IsValidName(std::string("a") + c + "b")) << c;
  }
}

TEST(QuoteIfSpaced, QuotesOnlyPathsWithSpaces) {
  EXPECT_EQ(QuoteIfSpaced("/home/me/My Documents/a.txt"), "\"/home/me/My Documents/a.txt\"");
  EXPECT_EQ(QuoteIfSpaced("/usr/bin/quarrix"), "/usr/bin/quarrix");
  EXPECT_EQ(QuoteIfSpaced(""), "");
}

TEST(CutBefore, SplitsAtTheFirstSeparatorOnly) {
  std::string text = "TITLE:WORD";
  EXPECT_EQ(CutBefore(text, ":"), "TITLE");
  EXPECT_EQ(text, "WORD");

  // Without a separator the result is empty and the text is unchanged. A separator at the very
  // start also gives an empty result, but there it is removed from the text.
  EXPECT_EQ(CutBefore(text, ":"), "");
  EXPECT_EQ(text, "WORD");

  text = "A:B:C";
  EXPECT_EQ(CutBefore(text, ":"), "A");
  EXPECT_EQ(text, "B:C");

  text = ":WORD";
  EXPECT_EQ(CutBefore(text, ":"), "");
  EXPECT_EQ(text, "WORD");

  text = "key = value";
  EXPECT_EQ(CutBefore(text, " = "), "key");
  EXPECT_EQ(text, "value");
}

}  // namespace
}  // namespace qx
