#include "common/descriptor.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

TEST(DescriptorTest, NextFieldTakesUpToTheFirstBar) {
  struct Case {
    std::string text;
    std::string field;
    std::string rest;
  };
  const std::string long_text(1500, 'x');
  const Case cases[] = {
      {"a|b|c", "a", "b|c"},
      {"abc", "abc", "abc"},  // no bar: the text stays as it is
      {"|b", "", "b"},
      {"a|", "a", ""},
      {"", "", ""},
      {long_text, std::string(1000, 'x'), long_text},  // a last field yields 1000 characters
      {long_text + "|z", long_text, "z"},               // a bar-ended field is never cut
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(NextField(text), c.field) << c.text.substr(0, 20);
    EXPECT_EQ(text, c.rest) << c.text.substr(0, 20);
  }
}

TEST(DescriptorTest, ParseDescriptorSplitsTheThreeParts) {
  struct Case {
    std::string descriptor;
    std::string first;
    int32_t number;
    std::string path;
  };
  const std::string long_path = "/" + std::string(1200, 'p');
  const Case cases[] = {
      {"A1|10823|/doc/r.txt", "A1", 10823, "/doc/r.txt"},
      {"A1|x|/doc/r.txt", "A1", 0, "/doc/r.txt"},
      {"A1|-5|/doc/r.txt", "A1", -5, "/doc/r.txt"},
      {"A1|+7|/p", "A1", 7, "/p"},
      {"A1|12abc|/p", "A1", 0, "/p"},
      {"A1||/p", "A1", 0, "/p"},
      {"A1|2147483647|/p", "A1", 2147483647, "/p"},
      {"A1|2147483648|/p", "A1", 0, "/p"},
      {"A1|-2147483648|/p", "A1", INT32_MIN, "/p"},
      {"A1| 7|/p", "A1", 0, "/p"},
      // A Linux path may hold "|" and be long: it is the whole rest of the text.
      {"A1|1|/dir|with bar/f.txt", "A1", 1, "/dir|with bar/f.txt"},
      {"A1|1|" + long_path, "A1", 1, long_path},
      // One bar: the second part is number text and path at once.
      {"A1|42", "A1", 42, "42"},
      {"A1|/doc/r.txt", "A1", 0, "/doc/r.txt"},
      // No bar: the whole text is every part.
      {"123", "123", 123, "123"},
      {"", "", 0, ""},
  };
  for (const Case& c : cases) {
    const DescriptorParts parts = ParseDescriptor(c.descriptor);
    EXPECT_EQ(parts.FirstToken, c.first) << c.descriptor.substr(0, 30);
    EXPECT_EQ(parts.Number, c.number) << c.descriptor.substr(0, 30);
    EXPECT_EQ(parts.Path, c.path) << c.descriptor.substr(0, 30);
  }
}

TEST(DescriptorTest, MakeDocumentKey) {
  struct Case {
    std::string descriptor;
    std::string key;
  };
  const Case cases[] = {
      {"ab|12|/my dir/long file name.txt", "AB12LONG_FILE_NAME.TXT"},
      {"ab|12|/my dir/a somewhat longer file name.txt", "AB12A_SOMEWHAT_LONGER"},  // cut, then trimmed
      {"a|12|/d/f.txt", "A12F.TXT"},                 // one-character first token
      {"ab|x|/d/f.txt", "AB0F.TXT"},                 // not a number: "0"
      {"ab|-40|/d/f.txt", "AB-40F.TXT"},             // negative number keeps its sign
      {"ab|1|", "AB1"},                              // empty path adds nothing
      {"ab|1|/d/", "AB1"},                           // nothing after the last "/"
      {"ab|1|/d/x:y.txt", "AB1X:Y.TXT"},             // ":" is an ordinary character here
      {"ab|1|/d|e/f g", "AB1F_G"},                   // a bar inside the path
      {"ab|1|/d/\xE0\xE1\xE2 \xB8.txt", "AB1\xC0\xC1\xC2_\xA8.TXT"},  // Cyrillic upper-cased
      {"\t\x01|1|/d/f", "1F"},                      // leading controls are trimmed
      {"  |1|/d/f", "__1F"},                         // inner spaces become "_" before trimming
      {"ab|12|/d/\x01\x02zz\x1F", "AB12\x01\x02ZZ"},    // controls only trimmed at the ends
      {"ab|1|/d/\x01", "AB1"},
      {"A1|10823|/doc/r.txt", "A110823R.TXT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeDocumentKey(c.descriptor), c.key) << c.descriptor;
  }
}

TEST(DescriptorTest, DocumentKeyKeepsSpaceInTheLastPlaceUntilTrimming) {
  // Cut at 22 characters, the key "AB12ABCDEFGHIJKLMNOPQ " ends in a space that is not made "_"
  // and is then trimmed away.
  EXPECT_EQ(MakeDocumentKey("ab|12|/ABCDEFGHIJKLMNOPQ RST"), "AB12ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(MakeDocumentKey("ab|12|/ABCDEFGHIJKLMNOP QRST"), "AB12ABCDEFGHIJKLMNOP_Q");
}

}  // namespace
}  // namespace qx
