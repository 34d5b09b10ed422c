// The RTF reader case by case, and rich text files made by a word processor: their text must
// match the same documents' plain-text export word for word.
#include "converters/rtf_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "converters/class_ids.h"
#include "convkit/unicode_text.h"
#include "tests/converters/plain_text.h"
#include "tests/converters/converter_fixture.h"

namespace qx::test {
namespace {

const std::string kTestData = QX_CONVERTERS_TEST_DATA;

struct Case {
  const char* name;
  std::string rtf;
  std::string text;
};

// Compares after PlainText, because RtfToText leaves the originals of folded characters in its
// result.
void ExpectTexts(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(test::PlainText(RtfToText(test.rtf)), test.text);
  }
}

// Text that ends without \par still gets its CR LF, while a document without text gives nothing at
// all. One blank after a control word is its delimiter and is dropped: in "\b0  x" the first blank
// goes and the second is text, which gives "bold x". A cell ends in a tab and a row in CR LF.
TEST(RtfReaderTest, ParagraphsAndLines) {
  ExpectTexts({
      {"two paragraphs", "{\\rtf1\\ansi First\\par Second\\par}", "First\r\nSecond\r\n"},
      {"last paragraph without a mark", "{\\rtf1 First\\par Second}", "First\r\nSecond\r\n"},
      {"empty document", "{\\rtf1\\ansi}", ""},
      {"empty paragraphs", "{\\rtf1 \\par\\par x}", "\r\n\r\nx\r\n"},
      {"line, tab, page, section", "{\\rtf1 a\\line b\\tab c\\page d\\sect e}",
       "a\r\nb\tc\r\nd\r\ne\r\n"},
      {"table cells and rows", "{\\rtf1 \\trowd a\\cell b\\cell\\row c}", "a\tb\t\r\nc\r\n"},
      {"backslash before a line feed", "{\\rtf1 a\\\nb}", "a\r\nb\r\n"},
      {"raw line ends are no text", "{\\rtf1 a\r\nb\nc}", "abc\r\n"},
      {"formatting words and their delimiter", "{\\rtf1\\b bold\\b0  x\\i1\\fs24 y}",
       "bold xy\r\n"},
      {"cut off document", "{\\rtf1 abc", "abc\r\n"},
      {"text after the document", "{\\rtf1 a}junk", "a\r\n"},
      {"not rich text", "plain\nline two\r\nthree\rfour", "plain\r\nline two\r\nthree\r\nfour\r\n"},
  });
}

TEST(RtfReaderTest, CharactersAndCodePages) {
  ExpectTexts({
      {"symbols", "{\\rtf1 \\{\\}\\\\\\~\\-\\_}", "{}\\\xA0-\r\n"},
      {"typographic words",
       "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
       "\x97\x96\x95\x91\x92\x93\x94\r\n"},
      {"hex bytes in the document's code page", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}",
       "\xCF\xF0\xE8\r\n"},
      {"hex bytes of Windows-1252 without a place in ANSI fold", "{\\rtf1\\ansi caf\\'e9 \\'80}",
       "cafe \x88\r\n"},
      {"font character sets choose the code page",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
       "{\\f1\\froman\\fcharset204 Times CYR;}}\\f1 \\'cf\\'f0\\f0 caf\\'e9}",
       "\xCF\xF0"
       "cafe\r\n"},
      {"default font", "{\\rtf1\\deff1{\\fonttbl\\f0 A;\\f1\\fcharset204 B;}\\'cf{\\f0\\'cf}}",
       "\xCFI\r\n"},
      {"font code page beats its character set",
       "{\\rtf1{\\fonttbl{\\f0\\fcharset0\\cpg866 Terminal;}}\\f0\\'8f}", "\xCF\r\n"},
      {"plain text bytes of a code page", "{\\rtf1\\ansicpg1251 \xCF\xF0}", "\xCF\xF0\r\n"},
      {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0x}", " x\r\n"},
      {"broken hex digits", "{\\rtf1 a\\'4gb\\'}", "agb\r\n"},
      {"control characters are no text", "{\\rtf1\\uc0 a\\'0a\\'0d\\u10 \\u0 b\\'09c\\u9 d}",
       "ab\tc\td\r\n"},
  });
}

TEST(RtfReaderTest, UnicodeCharactersAndTheirFallbacks) {
  ExpectTexts({
      {"one fallback character", "{\\rtf1\\uc1\\u1055?\\u1088?}", "\xCF\xF0\r\n"},
      {"the default is one", "{\\rtf1 \\u1055\\'cf\\u8212-x}", "\xCF\x97x\r\n"},
      {"two fallback characters", "{\\rtf1\\uc2\\u1055\\'cf\\'cfX}", "\xCFX\r\n"},
      {"a control word counts as one", "{\\rtf1 \\u1055\\loch X}", "\xCFX\r\n"},
      {"no fallback", "{\\rtf1\\uc0\\u1055 x}", "\xCFx\r\n"},
      {"fallback ends with its group", "{\\rtf1 {\\uc3\\u1055}abc}",
       "\xCF"
       "abc\r\n"},
      {"\\uc belongs to its group", "{\\rtf1{\\uc0}\\u1055 yz}", "\xCFz\r\n"},
      {"negative values count from 65536", "{\\rtf1 \\u-4064?}", " \r\n"},
      {"surrogate pair is one character", "{\\rtf1 \\u-10179?\\u-8694?!}", " !\r\n"},
      {"huge values are clamped", "{\\rtf1 \\u99999999999999?x}", " x\r\n"},
  });
}

// Bytes after \bin are counted, not parsed. With \bin4 the four bytes "{}}}" are data and only the
// fifth brace closes the group; read as braces they would end the document before "b". A length
// past the end of the file stops at the end, and a negative one skips nothing.
TEST(RtfReaderTest, SkippedDestinationsFieldsAndBinaryData) {
  ExpectTexts({
      {"tables, information and pictures",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s0 "
       "Normal;}}"
       "{\\info{\\title T}{\\author A}}{\\*\\generator X;}Text{\\*\\bkmkstart b}"
       "{\\pict\\pngblip 89504e}\\par}",
       "Text\r\n"},
      {"unknown ignorable destination", "{\\rtf1 a{\\*\\somethingnew b}c}", "ac\r\n"},
      {"headers, footers, footnotes", "{\\rtf1{\\header H}Body{\\footnote F}{\\footerl L}\\par}",
       "Body\r\n"},
      {"list numbering text", "{\\rtf1{\\listtext 1.\\tab}Item\\par}", "Item\r\n"},
      {"field result kept, instruction dropped",
       "{\\rtf1 See {\\field{\\*\\fldinst{HYPERLINK \"http://x\"}}{\\fldrslt{\\ul link}}} now}",
       "See link now\r\n"},
      {"field instruction without the star", "{\\rtf1 p.{\\field{\\fldinst PAGE}{\\fldrslt 3}}}",
       "p.3\r\n"},
      {"binary data in a skipped group", "{\\rtf1 a{\\*\\blob\\bin4 {}}}}b}", "ab\r\n"},
      {"binary data in the text", "{\\rtf1 a\\bin3 xyzb}", "ab\r\n"},
      {"binary data longer than the file", "{\\rtf1 a\\bin99 xyz", "a\r\n"},
      {"negative binary length", "{\\rtf1 a\\bin-5 b}", "ab\r\n"},
  });
}

TEST(RtfReaderTest, DeepNestingIsBoundedAndSkipped) {
  // Opens and closes the same number of groups around "deep", so the final "b" shows whether the
  // reader found its way back to the outer level.
  const auto nested = [](size_t depth) {
    return "{\\rtf1 a" + std::string(depth, '{') + "deep" + std::string(depth, '}') + "b}";
  };
  EXPECT_EQ(RtfToText(nested(100)), "adeepb\r\n");
  // Beyond the limit the groups are skipped whole, and the document goes on after them.
  EXPECT_EQ(RtfToText(nested(kMaxRtfGroupDepth + 10)), "ab\r\n");
  // Far past the limit: a reader that called itself once per group would need 200000 stack frames
  // here.
  EXPECT_EQ(RtfToText(nested(200000)), "ab\r\n");
  // A destination word inside the skipped depth does not reach the groups below it.
  EXPECT_EQ(RtfToText("{\\rtf1 a" + std::string(kMaxRtfGroupDepth, '{') + "\\*\\fonttbl" +
                      std::string(kMaxRtfGroupDepth, '}') + "b}"),
            "ab\r\n");
}

// Works on Windows-1251 bytes: the letters from 0xC0 up, plus 0xA8 and 0xB8, the two forms of the
// letter Yo that lie outside that range. They are tested by value because isalnum depends on the
// locale.
bool HasLetterOrDigit(std::string_view token) {
  for (const char c : token) {
    // isalnum is undefined for negative values, which a plain char above 0x7F can be.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || byte >= 0xC0 || byte == 0xA8 || byte == 0xB8) return true;
  }
  return false;
}

// The words of an ANSI text: what stands between blanks and control characters, punctuation
// attached, without tokens that hold no letter or digit at all (list bullets, lone dashes).
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string token;
  // The added blank ends the last word, which would otherwise never be pushed.
  for (const char c : std::string(text) + ' ') {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as blanks, losing the Cyrillic text. The no-break space is above ' ' and needs its own test.
    if (static_cast<unsigned char>(c) > ' ' && c != '\xA0') {
      token.push_back(c);
      continue;
    }
    // An empty token holds no letter either, so a run of several blanks adds no empty words.
    if (HasLetterOrDigit(token)) words.push_back(token);
    token.clear();
  }
  return words;
}

using RtfConverterTest = ConverterTest;

// Each fixture was written as a flat OpenDocument file (data/*.fodt) and saved as rich text by a
// word processor, together with its plain-text export in UTF-8. The export shows list bullets as
// characters, which a rich text control shows as list formatting, not text.
TEST_F(RtfConverterTest, WordProcessorDocumentsMatchTheirPlainTextExport) {
  for (const char* name : {"letter", "cyrillic", "table_and_list", "fields"}) {
    SCOPED_TRACE(name);
    const std::string base = kTestData + "/" + name;
    const std::string export_utf8 = TestEnvironment::ReadFile(base + ".txt");
    // The byte order mark is cut off first, so it does not become part of the first word. The
    // export then goes through the same folding to ANSI as the converter's text, otherwise
    // accented letters would never match.
    const std::string export_text = test::PlainText(UnicodeToAnsiText(
        UnicodeForm::Utf8, export_utf8.substr(DetectByteOrderMark(export_utf8).size)));
    // Guards against a missing or empty export, which would leave nothing to compare with.
    ASSERT_FALSE(export_text.empty());
    ComPtr<ITAbstractConv> rtf = CreateInitialized(kTRTFConvProgId);
    ASSERT_TRUE(rtf);
    ASSERT_EQ(rtf->Open(Descriptor(base + ".rtf").c_str()), 1);
    const TRecBlock* block = Data(rtf);
    ASSERT_NE(block, nullptr);
    const std::string text = block->FindByName("TXT")->Value;
    // Words are compared and not whole texts, because the two files may lay out their blanks and
    // line ends differently.
    EXPECT_EQ(Words(text), Words(export_text));
    EXPECT_TRUE(text.ends_with("\r\n"));
    // Visits every line feed; at > 0 is tested first, so a text that starts with one does not read
    // before its beginning.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a line feed without CR at " << at;
    }
  }
}

}  // namespace
}  // namespace qx::test
