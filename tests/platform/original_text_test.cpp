// Originals of folded characters: marked by the code page's conversions, taken out into plain
// ANSI text and spans, carried as bytes, cut with a text, and shown again as the document's own
// letters.
#include "platform/original_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace qx {
namespace {

TEST(OriginalTextTest, TakingTheMarksOutGivesTheIndexedTextAndShowsTheOriginals) {
  struct Case {
    const char* utf8;
    size_t spans;  // neighbouring characters share a span
  };
  const Case cases[] = {
      {"M\xC3\xBCller Z\xC3\xBCrich fa\xC3\xA7" "ade \xC5\x81\xC3\xB3" "d\xC5\xBA stra\xC3\x9F" "e", 6},
      {"\xCE\xB1\xCE\xB2\xCE\xB3 \xE6\x97\xA5\xE6\x9C\xAC", 2},  // Greek and CJK: blanks shown so
      {"Cafe\xCC\x81 \xF0\x9F\x98\x80!", 2},  // a combining accent (no byte) and an emoji
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 plain", 0},  // what the page holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string marked = Utf8ToAnsi(c.utf8, InvalidUtf8::Blank, FoldedOriginal::Mark);
    EXPECT_EQ(HasOriginalMarks(marked), c.spans != 0);
    TOriginals originals;
    const std::string plain = TakeOriginals(marked, originals);
    EXPECT_EQ(plain, Utf8ToAnsi(c.utf8, InvalidUtf8::Blank));
    EXPECT_EQ(originals.size(), c.spans);
    EXPECT_EQ(DisplayUtf8(plain, originals), c.utf8);
    EXPECT_EQ(DecodeOriginals(EncodeOriginals(originals)).size(), originals.size());
    EXPECT_EQ(DisplayUtf8(plain, DecodeOriginals(EncodeOriginals(originals))), c.utf8);
  }
}

TEST(OriginalTextTest, StrayAndCutMarksAreDroppedNeverTrusted) {
  const std::string mark(1, kOriginalMark);
  struct Case {
    std::string marked;
    std::string plain;
    size_t spans;
  };
  const Case cases[] = {
      {"a" + mark + "b", "ab", 0},                         // an undefined byte of a file
      {"x" + mark + "FC" + mark + "u", "xFCu", 0},         // cut before its end
      {mark + "fc" + mark + "u" + mark, "fcu", 0},         // not a code point as written
      {mark + "D800" + mark + " " + mark, "D800 ", 0},     // a surrogate
      {mark + "110000" + mark + " " + mark, "110000 ", 0}, // beyond Unicode
      {mark + "FC" + mark + "uuuu" + mark, "FCuuuu", 0},   // folded too long
      {mark + "FC" + mark + "u" + mark + mark, "u", 1},
  };
  for (const Case& c : cases) {
    TOriginals originals;
    EXPECT_EQ(TakeOriginals(c.marked, originals), c.plain);
    EXPECT_EQ(originals.size(), c.spans);
  }
}

TEST(OriginalTextTest, SpansFollowACutAndDamagedBytesKeepWhatCameBefore) {
  TOriginals originals;
  const std::string plain = TakeOriginals(
      Utf8ToAnsi("na\xC3\xAFve fa\xC3\xA7" "ade", InvalidUtf8::Blank, FoldedOriginal::Mark),
      originals);
  ASSERT_EQ(plain, "naive facade");
  const TOriginals second_word = OriginalsWithin(originals, 6, 6);
  ASSERT_EQ(second_word.size(), 1u);
  EXPECT_EQ(second_word[0].Pos, 2);
  EXPECT_EQ(DisplayUtf8(plain.substr(6), second_word), "fa\xC3\xA7" "ade");
  EXPECT_TRUE(OriginalsWithin(originals, 0, 2).empty());  // the span starts later

  const std::string bytes = EncodeOriginals(originals);
  EXPECT_EQ(DecodeOriginals(bytes.substr(0, bytes.size() - 1)).size(), 1u);
  EXPECT_EQ(DecodeOriginals(bytes + bytes).size(), 2u);  // the repeat is out of order
  EXPECT_TRUE(DecodeOriginals(std::string(11, '\xFF')).empty());
}

}  // namespace
}  // namespace qx
