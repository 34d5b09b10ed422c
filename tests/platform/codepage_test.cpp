#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace qx {
namespace {

// The upper-case table built independently of the code: identity, then every cased pair.
std::array<unsigned char, 256> ExpectedUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  for (int c = 0xE0; c <= 0xFF; ++c) table[c] = static_cast<unsigned char>(c - 0xE0 + 0xC0);
  const std::pair<int, int> pairs[] = {{0xB8, 0xA8}, {0x83, 0x81}, {0x90, 0x80}, {0x9A, 0x8A},
                                       {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F},
                                       {0xA2, 0xA1}, {0xB3, 0xB2}, {0xB4, 0xA5}, {0xBA, 0xAA},
                                       {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF}};
  for (auto [lower, upper] : pairs) table[lower] = static_cast<unsigned char>(upper);
  return table;
}

TEST(CodePageTest, UpperCasesEveryByteByTheTable) {
  const auto expected = ExpectedUpperTable();
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(AnsiUpperChar(static_cast<unsigned char>(c)), expected[c]) << "byte " << c;
}

// Texts are upper-cased eight bytes at a time where they are ASCII: every byte, wherever it
// stands in an eight-byte group and beside whatever neighbours, gets the table's upper case.
TEST(CodePageTest, UpperCasingATextAgreesWithTheTableAtEveryPlace) {
  const auto expected = ExpectedUpperTable();
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string ascii = "@AZ[`az{~ 09mM";
  for (size_t shift = 0; shift < 9; ++shift) {
    for (const std::string& body : {all, ascii + ascii + ascii, ascii + "\xE0" + ascii}) {
      const std::string text = std::string(shift, 'q') + body;
      const std::string upper = AnsiUpperCase(text);
      ASSERT_EQ(upper.size(), text.size());
      for (size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>(upper[i]),
                  expected[static_cast<unsigned char>(text[i])])
            << "shift " << shift << " place " << i;
      }
    }
  }
}

TEST(CodePageTest, UpperCasesTextsAndComparesThemWithoutCase) {
  // "ёлка" and "Ёлка" (1251): the case pair outside the 0xC0..0xFF block.
  EXPECT_EQ(AnsiUpperCase("abc \xB8\xEB\xEA\xE0 123"), "ABC \xA8\xCB\xCA\xC0 123");
  std::string text = "\xFF\xE9 z";
  AnsiUpperCaseInPlace(text);
  EXPECT_EQ(text, "\xDF\xC9 Z");

  EXPECT_TRUE(AnsiSameText("\xB8\xEB\xEA\xE0", "\xA8\xCB\xCA\xC0"));
  EXPECT_FALSE(AnsiSameText("abc", "abcd"));
  EXPECT_EQ(AnsiCompareText("Key", "KEY"), 0);
  EXPECT_LT(AnsiCompareText("abc", "ABD"), 0);
  EXPECT_LT(AnsiCompareText("ab", "AB "), 0);
  EXPECT_GT(AnsiCompareText("\xE0", "z"), 0);  // Cyrillic sorts after Latin: byte order
}

TEST(CodePageTest, EveryByteSurvivesTheRoundTripThroughUnicode) {
  std::string all;
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(byte)), byte) << "byte " << c;
    all.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(CodePageTest, MapsBytesToTheirCodePoints) {
  const std::pair<unsigned char, char32_t> cases[] = {
      {'A', U'A'},       {0xC0, 0x0410}, {0xFF, 0x044F}, {0xA8, 0x0401}, {0xB8, 0x0451},
      {0x88, 0x20AC},    {0xB9, 0x2116}, {0x80, 0x0402}, {0x98, 0x0098}, {0xA0, 0x00A0},
      {0x96, 0x2013},    {0xBF, 0x0457}};
  for (auto [byte, code_point] : cases) {
    EXPECT_EQ(static_cast<uint32_t>(AnsiToUnicode(byte)), static_cast<uint32_t>(code_point))
        << "byte " << int{byte};
    EXPECT_EQ(UnicodeToAnsi(code_point), byte);
  }
  for (const char32_t unmapped : {char32_t{0x00C4}, char32_t{0x0099}, char32_t{0x4E2D},
                                  char32_t{0x1F600}, char32_t{0x110000}})
    EXPECT_EQ(UnicodeToAnsi(unmapped), '?') << static_cast<uint32_t>(unmapped);
}

TEST(CodePageTest, RecodesDosTexts) {
  const struct {
    const char* oem;
    const char* ansi;
  } cases[] = {
      {"plain ASCII 123", "plain ASCII 123"},
      {"\x8F\xE0\xA8\xA2\xA5\xE2", "\xCF\xF0\xE8\xE2\xE5\xF2"},  // "Привет"
      {"\x80\x9F\xA0\xAF\xE0\xEF", "\xC0\xDF\xE0\xEF\xF0\xFF"},  // the edges of the letter blocks
      {"\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7", "\xA8\xB8\xAA\xBA\xAF\xBF\xA1\xA2"},
      {"\xF8\xFA\xFC\xFD\xFF", "\xB0\xB7\xB9\xA4\xA0"},
      {"\xB0\xC4\xDB\xDF\xF9\xFB\xFE", "???????"},  // box drawing and signs without a place
  };
  for (const auto& c : cases) EXPECT_EQ(OemToAnsi(c.oem), c.ansi) << c.oem;
}

TEST(CodePageTest, RecodesUtf16LittleEndian) {
  using namespace std::string_literals;
  const struct {
    std::string utf16;
    std::string ansi;
  } cases[] = {
      {"A\0\x2F\x04"s, "A\xDF"},                       // "AЯ"
      {"\x3D\xD8\x00\xDE" "b\0"s, " b"},               // a surrogate pair is one character
      {"\x35\xD8\x00\xDC" "b\0"s, "Ab"},               // ... folded: mathematical bold A
      {"a\0\x00\xDC" "b\0"s, "a b"},                   // a lone low surrogate
      {"\x3D\xD8" "c\0"s, " c"},                       // a high surrogate without its partner
      {"x\0\x3D\xD8"s, "x "},                          // ... at the end of the text
      {"A\0B\0C"s, "AB"},                              // an odd last byte is ignored
      {"\xAC\x20\x16\x21"s, "\x88\xB9"},               // euro sign, numero sign
      {"\x00\x4E"s, " "},                              // no place in the code page
      {"M\0\xFC\0l\0"s, "Mul"},                        // a Latin letter folded
      {""s, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16LeToAnsi(c.utf16), c.ansi) << c.ansi;
}

TEST(CodePageTest, RecodesUtf8AndKeepsInvalidBytes) {
  const struct {
    const char* utf8;
    const char* ansi;
    bool looks_like_utf8;
  } cases[] = {
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xCF\xF0\xE8\xE2\xE5\xF2", true},
      {"\xE2\x82\xAC 5", "\x88 5", true},
      {"\xF0\x9F\x98\x80!", " !", true},                       // outside the code page
      {"ascii only", "ascii only", false},
      {"\xCF\xF0\xE8", "\xCF\xF0\xE8", false},                 // ANSI text stays as it is
      {"a\xFF" "b", "a\xFF" "b", false},                       // a byte that starts nothing
      {"\xC0\xAF", "\xC0\xAF", false},                         // overlong form
      {"\xED\xA0\x80", "\xED\xA0\x80", false},                 // an encoded surrogate
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", false},         // beyond U+10FFFF
      {"\xD0\x9F\xD0", "\xCF\xD0", false},                     // cut at the end
      {"\xD0\x9Fx\xE2\x82", "\xCFx\xE2\x82", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(LooksLikeUtf8(c.utf8), c.looks_like_utf8) << c.utf8;
  }
}

TEST(CodePageTest, BlanksInvalidUtf8WhenAsked) {
  const struct {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"\xD0\x9F\xFF\xD1\x80", "\xCF \xF0"},     // a stray byte between Cyrillic letters
      {"caf\xC3\xA9\xC3", "cafe "},            // a sequence cut at the end
      {"\xC0\xAF", "  "},                      // an overlong form: two bytes, two blanks
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToAnsi(c.utf8, InvalidUtf8::Blank), c.ansi) << c.utf8;
}

TEST(CodePageTest, CountsUtf8Sequences) {
  const struct {
    const char* bytes;
    size_t sequences, multi_byte, invalid;
  } cases[] = {
      {"", 0, 0, 0},
      {"abc", 3, 0, 0},
      {"\xD0\x9F\xE2\x82\xAC!", 3, 2, 0},
      {"a\xFF\xD0\x9F\xD0", 4, 1, 2},
  };
  for (const auto& c : cases) {
    const Utf8Census census = CountUtf8(c.bytes);
    EXPECT_EQ(census.Sequences, c.sequences) << c.bytes;
    EXPECT_EQ(census.MultiByte, c.multi_byte) << c.bytes;
    EXPECT_EQ(census.Invalid, c.invalid) << c.bytes;
  }
}

// Runs of ASCII bytes are copied and counted whole, eight at a time: whatever ends a run at any
// place of an eight-byte group is recoded and counted as when it stands alone.
TEST(CodePageTest, AsciiRunsMeetOtherBytesAnywhere) {
  const std::string pieces[] = {"\xD0\x9F", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF",
                                "\xE2\x82", "\xC3\xA9", "\x7F"};
  for (const std::string& piece : pieces) {
    const Utf8Census alone = CountUtf8(piece);
    for (size_t before = 0; before <= 17; ++before) {
      for (const size_t after : {size_t{0}, size_t{1}, size_t{7}, size_t{9}}) {
        const std::string head(before, 'a');
        const std::string tail(after, 'z');
        const std::string text = head + piece + tail;
        for (const InvalidUtf8 invalid : {InvalidUtf8::KeepAsAnsi, InvalidUtf8::Blank}) {
          EXPECT_EQ(Utf8ToAnsi(text, invalid), head + Utf8ToAnsi(piece, invalid) + tail)
              << before << " " << after;
        }
        const Utf8Census census = CountUtf8(text);
        EXPECT_EQ(census.Sequences, alone.Sequences + before + after) << before << " " << after;
        EXPECT_EQ(census.MultiByte, alone.MultiByte);
        EXPECT_EQ(census.Invalid, alone.Invalid);
      }
    }
  }
}

// Unicode text as the index sees it: what the page holds stays, Latin letters lose their accents,
// everything else separates words.
TEST(CodePageTest, FoldsWhatThePageLacks) {
  const struct {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"M\xC3\xBCller Z\xC3\xBCrich fa\xC3\xA7" "ade \xC5\x81\xC3\xB3" "d\xC5\xBA stra\xC3\x9F" "e",
       "Muller Zurich facade Lodz strasse"},
      {"\xC3\x9C\xC3\x89\xC3\x91\xC3\x98 \xC3\xB1\xC3\xB8\xC3\xA5\xC5\x99\xC4\x9F\xC5\x9F\xC4\xB1",
       "UENO noargsi"},  // capitals, Nordic, Czech, Turkish
      {"\xC3\x86sir \xC5\x93uvre \xC3\x9E\xC3\xB3r \xC3\xBE \xC5\x82\xC3\xB3" "d\xC5\xBA",
       "AEsir oeuvre THor th lodz"},                              // letters without a base form
      {"\xEF\xAC\x81le \xEF\xAC\x82ow \xEF\xAC\x83", "file flow ffi"},   // ligatures
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD1\x91\xD0\x81",
       "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xA8"},                       // Cyrillic unchanged
      {"\xC2\xAB\xE2\x80\x94\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA6\xE2\x84\x96\xC2\xA9\xC2\xBB",
       "\xAB\x97\x93\x94\x85\xB9\xA9\xBB"},                        // marks the page keeps
      {"\xE2\x80\x90\xE2\x88\x92\xE2\x80\xB2\xE2\x80\x9B x\xC2\xB2",
       "--'' x2"},                                              // stand-ins
      {"\xCE\xB1\xCE\xB2\xCE\xB3 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x98\x83", "        "},
      {"a\xCE\xB1" "b", "a b"},                                    // Greek splits, never joins
      {"Mu\xCC\x88ller", "Muller"},                             // decomposed accents vanish
      {"\xD0\xB8\xCC\x86 \xD0\x95\xCC\x88 \xCC\x86", "\xE9 \xA8 "},   // ... or compose Cyrillic
      {"wo\xE2\x80\x8Drd\xEF\xBB\xBF", "word"},                     // invisible joiners
      {"\xEF\xBC\xA1\xEF\xBD\x82 \xF0\x9D\x90\x80", "Ab A"},  // fullwidth, mathematical
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

TEST(CodePageTest, NoCodePointBecomesAQuestionMarkOrMoreThanThreeBytes) {
  for (char32_t cp = 0; cp <= 0x110000; ++cp) {
    std::string out;
    AppendAnsiOf(cp, out);
    ASSERT_LE(out.size(), 3u) << static_cast<uint32_t>(cp);
    if (cp != U'?') {
      ASSERT_EQ(out.find('?'), std::string::npos) << static_cast<uint32_t>(cp);
    }
  }
}

TEST(CodePageTest, EncodesAnsiAsUtf8) {
  EXPECT_EQ(AnsiToUtf8("a\xCF\x88\xB9"), "a\xD0\x9F\xE2\x82\xAC\xE2\x84\x96");
  EXPECT_EQ(AnsiToUtf8("\x98"), "\xC2\x98");
}

}  // namespace
}  // namespace qx
