/*
 * Converts byte strings and real files to text and compares the result with exact strings. Bytes
 * become characters through ReadWideChar or ReadDosChar, characters gather into runs, and
 * UniConvertBytes puts each accepted run, followed by a space, after a marker line. The type
 * passed in selects the reading and the rejection rules, so the same bytes can give different
 * text. The reader functions share a TUniSource that each call moves forward. File tests come last
 * and add the choice of type from the extension and the first bytes.
 */
#include "converters/uni_convert.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_env.h"

namespace qx {
namespace {

using namespace std::string_literals;

// A readable file without any accepted run still gives this line, which tells it apart from an
// unreadable file, whose text is empty.
const std::string kMarker = "UNICONV_AUTOHEADER\r\n";

TEST(UniConvertTest, RunsAreFilteredAndJoined) {
  struct Case {
    const char* name;
    std::string bytes;
    int type;
    std::string runs;  // the text after the marker line
  };
  // Six pieces of ten letters with no letter repeated side by side, so the length limit is what
  // drops the run and not the repetition rule.
  const std::string sixty =
      "abcdefghij"s + "klmnopqrst" + "uvwxyzABCD" + "EFGHIJKLMN" + "OPQRSTUVWX" + "YZabcdefgh";
  // Inputs with zero bytes need the s suffix, since a plain literal would end at the first zero.
  // Literals are split after a hex escape when the next letter is a hex digit: "\x04cd" would be
  // read as one escape. In "<b>bold</b> text" the runs are "bold" and " text", each followed by a
  // space, hence two spaces between the words.
  const Case cases[] = {
      {"five equal characters reject the run", "Hello world!!!!!", kUniSingleByteText, ""},
      {"four equal characters pass, the last byte counts", "Hello world!!!!", kUniSingleByteText,
       "Hello world!!!! "},
      {"@ without a dot after it", "write to me@host now", kUniSingleByteText, ""},
      {"@ with a dot after it", "write to me@host.org", kUniSingleByteText,
       "write to me@host.org "},
      {"a dot before the @ does not count", "a.b me@host", kUniSingleByteText, ""},
      {"CR and LF belong to a run, controls end it", "one\r\ntwo\x1Bthree", kUniSingleByteText,
       "one\r\ntwo three "},
      {"a byte below 5 pairs with the byte before it", "one\x01two", kUniSingleByteText, "ontwo "},
      {"a run may not start with - _ or '", "x\x1B-dash\x1B_under\x1B'quote", kUniSingleByteText,
       "x dash under quote "},
      {"inside a run - _ and ' are kept", "well-known it's x_y", kUniSingleByteText,
       "well-known it's x_y "},
      {"a run of 60 characters is dropped, the rest starts anew", sixty + " tail",
       kUniSingleByteText, " tail "},
      {"a run of 59 characters is kept", sixty.substr(0, 59), kUniSingleByteText,
       sixty.substr(0, 59) + " "},
      {"UTF-16 units are characters", "H\0e\0l\0l\0o\0"s, kUniSingleByteText, "Hello "},
      {"UTF-16 Cyrillic and high bytes are left out",
       "ab\x1F\x04\x30\x04"
       "cd\xE9xy"s,
       kUniSingleByteText, "abcdxy "},
      {"DOS letters end runs",
       "abc\x8F\x90"
       "def\xB0gh",
       kUniDosText, "abc defgh "},
      {"DOS text keeps printable ASCII up to z", "ab{cd}", kUniDosText, "abcd "},
      {"HTML tags are skipped and end runs", "<b>bold</b> text", kUniHtmlPage, "bold  text "},
      {"HTML text between tags", "<p class=x>Para one</p><p>two</p>", kUniHtmlPage,
       "Para one two "},
      {"TOC with a digit is an instruction in documents", "TOC1 entry", kUniWordDocument, ""},
      {"TOC with a letter passes", "TOCx", kUniWordDocument, "TOCx "},
      {"REF with a digit is an instruction", "REF2xyz", kUniExcelWorkbook, ""},
      {"OCRUNCERTAIN with a digit", "OCRUNCERTAIN001", kUniWordDocument, ""},
      {"TOC1 is text outside documents", "TOC1 entry", kUniSingleByteText, "TOC1 entry "},
      {"aaaab passes the repetition rule", "aaaab", kUniWordDocument, "aaaab "},
      {"a run made mostly of its first character", "abacadaea", kUniWordDocument, ""},
      {"a run made mostly of its second character", "xbybzbwbvb", kUniWordDocument, ""},
      {"a long run may repeat a third of its length", "ab ab ab abcdef", kUniWordDocument,
       "ab ab ab abcdef "},
      {"short runs always pass in documents", "aaa", kUniWordDocument, "aaa "},
      {"no run at all", "\x01\x02\x03"s, kUniSingleByteText, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UniConvertBytes(c.bytes, c.type), kMarker + c.runs) << c.name;
  }
}

TEST(UniConvertTest, IsBreakCharTable) {
  for (int c = 0; c < 256; ++c) {
    // CR and LF are the control characters that do not break a run. The upper edge lies between
    // 127, which is no break, and 128, which is one.
    const bool expected = (c < 32 && c != 13 && c != 10) || c >= 128;
    EXPECT_EQ(IsBreakChar(static_cast<unsigned char>(c)), expected) << c;
  }
}

TEST(UniConvertTest, ReadWideCharPairs) {
  struct Case {
    std::string bytes;
    std::string chars;  // every character read until the end
  };
  // One read can give more than one character, as 0xDF 0x00 gives "ss", so the result is a string.
  // The pair 0x41 0x01 gives "L" here because two UTF-16 units come before it; the pair 'a' 0x01
  // at the very start gives nothing.
  const Case cases[] = {
      {"ab", "ab"},                   // a byte above 4 is put back and read next
      {"a\0"s, "a"},                  // a UTF-16 unit
      {"\xFC\0\xDF\0\x41\x01"s, "ussL"},  // folded Latin letters
      {"a\x01"s, ""},                   // Latin Extended only after another unit
      {"a\0" "a\x03" "b\x04"s, "a"},       // Greek, Cyrillic: nothing
      {"\xA9\0\xC0"s, ""},             // a sign the page holds; 0x80 and above alone
      {"z", "z"},                      // the last byte alone is a character
  };
  for (const Case& c : cases) {
    TUniSource source(c.bytes);
    std::string read;
    while (!source.AtEnd()) read += ReadWideChar(source);
    EXPECT_EQ(read, c.chars) << c.bytes;
  }
  TUniSource empty("");
  EXPECT_EQ(ReadWideChar(empty), "");
}

TEST(UniConvertTest, Utf16TextKeepsAccentedWordsWhole) {
  // Accented letters are folded when they come as UTF-16 units: 0xFC 0x00 gives "u". A lone high
  // byte is left out instead, like the 0xE9 in the first test. The spaces are units too, so the
  // sentence stays one run with one space at its end.
  const std::string utf16 = "M\0\xFC\0l\0l\0e\0r\0 \0s\0t\0r\0a\0\xDF\0e\0 \0\x41\x01x\0"s;
  EXPECT_EQ(UniConvertBytes(utf16, kUniSingleByteText),
            std::string(kUniConvHeader) + "\r\nMuller strasse Lx ");
}

TEST(UniConvertTest, ReadDosCharMapsLettersAndDropsTheRest) {
  const std::string bytes = "Az{\x7F\x80\xAF\xB0\xE0\xF1\xF2\x09"s;
  TUniSource source(bytes);
  // Letters move to their Windows-1251 places: 0x80 becomes 0xC0 and 0xAF becomes 0xEF, both 0x40
  // higher, while 0xE0 becomes 0xF0, 0x10 higher.
  const unsigned char expected[] = {'A', 'z', 0, 0, 0xC0, 0xEF, 0, 0xF0, 0xC5, 0, 0};
  for (const unsigned char e : expected) EXPECT_EQ(ReadDosChar(source), e);
  EXPECT_TRUE(source.AtEnd());
  // Zero is the answer at the end of the source as well as for a dropped byte, so callers need
  // AtEnd to tell the two apart.
  EXPECT_EQ(ReadDosChar(source), 0);
}

TEST(UniConvertTest, DetectFileTypeOfHeadAndExtension) {
  const std::string signature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(100, 'x');
  struct Case {
    const char* name;
    std::string extension;
    std::string head;
    int type;
  };
  // Letter counts decide between DOS and Windows text: three DOS letters against four Windows
  // letters give DOS, as 3 is more than half of 4, while one against six does not. Zero bytes veto
  // DOS at two in eight, but not at one in ten.
  const Case cases[] = {
      {"compound .DOC", ".DOC", signature, kUniWordDocument},
      {"compound .XLS", ".XLS", signature, kUniExcelWorkbook},
      {"lower-case .doc is counted as text", ".doc", signature, kUniSingleByteText},
      {"compound with another extension", ".PPT", signature, kUniSingleByteText},
      {".HTM", ".HTM", "plain", kUniHtmlPage},
      {".HTML", ".HTML", "", kUniHtmlPage},
      {".SHTML", ".SHTML", "", kUniHtmlPage},
      {"lower-case .html", ".html", "plain", kUniSingleByteText},
      {"empty file", ".TXT", "", kUniSingleByteText},
      {"DOS letters outnumber half the Windows letters", "", "\x80\x81\x82\xE0\xE1\xE2\xE3 text",
       kUniDosText},
      {"Windows letters", "", "\xCF\xF0\xE8\xE2\xE5\xF2 \x80", kUniSingleByteText},
      {"too many zero bytes", "", "\x80\x81\0\0 abc"s, kUniSingleByteText},
      {"a tenth zero bytes is fine", "", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\0"s, kUniDosText},
      {"only the first 1000 bytes count", "", std::string(1000, 'a') + std::string(50, '\x80'),
       kUniSingleByteText},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectFileTypeOf(c.extension, c.head), c.type) << c.name;
}

class UniConvertFileTest : public test::QuarrixTest {};

TEST_F(UniConvertFileTest, ConvertsFilesByTheirType) {
  EXPECT_EQ(UniConvert(env.WriteFile("hello.txt", "Hello world!!!!!")), kMarker);
  EXPECT_EQ(UniConvert(env.WriteFile("empty.bin", "")), kMarker);
  EXPECT_EQ(UniConvert(env.WriteFile("page.HTM", "<b>bold</b> text")), kMarker + "bold  text ");
  // Four signature bytes are enough here. The result proves the Word type, because "TOC1x" is
  // rejected as an instruction in documents but would pass as plain text.
  EXPECT_EQ(UniConvert(env.WriteFile("doc.DOC",
                                     "\xD0\xCF\x11\xE0\x1BTOC1x\x1B"
                                     "aaaaab\x1B words")),
            kMarker + " words ");
  EXPECT_EQ(DetectFileType(env.WriteFile("report.doc", "\xD0\xCF\x11\xE0 text")),
            kUniSingleByteText);
}

TEST_F(UniConvertFileTest, UnreadableFilesGiveTheEmptyText) {
  EXPECT_EQ(DetectFileType(env.Path("missing.bin")), kUniUnreadable);
  EXPECT_EQ(UniConvert(env.Path("missing.bin")), "");
  EXPECT_EQ(UniConvert(env.Dir()), "");  // a folder is not a regular file
}

}  // namespace
}  // namespace qx
