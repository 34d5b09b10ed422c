/*
 * Builds WordDocument streams byte by byte and checks the text extracted from them. WordStream
 * holds the header and the text, and TSDoc reads it either between two offsets or, for fast-saved
 * documents, through a piece table. DecodeWordText turns the stored bytes into text and keeps the
 * field marks that BlankFieldInstructions later needs. The last test wraps such a stream in a
 * compound file and runs the complete path. Offsets in the tests depend on the layout that
 * FastSavedWith writes, so a change there moves them too.
 */
#include "converters/word_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/coding.h"
#include "tests/converters/plain_text.h"
#include "tests/converters/compound_builder.h"

namespace qx {
namespace {

using namespace std::string_literals;

std::string Utf16(std::u16string_view text) {
  std::string bytes;
  // With a string as its first argument, EncodeFixed16 appends; with a pointer, as in WordStream,
  // it overwrites in place.
  for (const char16_t unit : text) EncodeFixed16(bytes, unit);
  return bytes;
}

// Takes its own copy, because decoding writes mapped characters back into the buffer.
std::string Decode(std::string bytes) {
  return test::PlainText(DecodeWordText(bytes.data(), static_cast<int32_t>(bytes.size())));
}

TEST(DecodeWordTextTest, MixedRuns) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // A UTF-16 run comes out with a space before it and a CR after it; an 8-bit run has neither.
  // Each unmappable letter leaves one blank: the space and two Greek letters after "Francois" make
  // three spaces. Quotes depend on the kind of run: byte 0x93 turns into a plain quote in 8-bit
  // text, while U+201C becomes byte 0x93.
  const Case cases[] = {
      {"an 8-bit run up to a zero byte", "Hello\0\0\0\0"s, "Hello"},
      {"fewer than four text bytes alone are noise", "ab\0\0\0\0\0\0"s, ""},
      {"three bytes dropped, five kept", "abc\0defgh\0"s, "defgh"},
      {"Word table mappings reach the text, field marks stay",
       "cell\x07line\x0B\x0Cx\x13y\x14z\x15\x1Ew\x91q\x93\xA0\0"s,
       "cell\tline\r\rx\x13y\x14z\x15-w`q\" "},
      {"a non-zero stop byte stays", "Hello\x01world\0\0"s, "Hello\x01world"},
      {"Cyrillic UTF-16 becomes Windows-1251 after a space", Utf16(u"Привет") + "\0\0\0\0"s,
       " \xCF\xF0\xE8\xE2\xE5\xF2\r"},
      {"a UTF-16 run keeps the letters the page lacks, folded",
       Utf16(u"Hello\u0101World Fran\u00E7ois \u03B1\u03B2") + "\0\0\0\0"s,
       " HelloaWorld Francois   \r"},
      {"CJK inside a UTF-16 run gives blanks, not letters",
       Utf16(u"Athens \u6771\u4EAC end") + "\0\0\0\0"s, " Athens    end\r"},
      {"question marks of the source are not losses", Utf16(u"Hello?World") + "\0\0\0\0"s,
       " Hello?World\r"},
      {"typographic quotes join a UTF-16 run", Utf16(u"\u201Cquoted\u201D") + "\0\0\0\0"s,
       " \x93quoted\x94\r"},
      {"UTF-16 controls become spaces, TAB and CR stay",
       Utf16(u"ab\x01"
             u"cd\tef\rgh") +
           "\0\0\0\0"s,
       " ab cd\tef\rgh\r"},
      {"four UTF-16 units are not a run", Utf16(u"Abcd") + "\0\0\0\0"s, ""},
      {"runs of 0xFE and above are skipped",
       "\xFE\xFF\xFF\xFE"
       "Hello\0\0"s,
       "Hello"},
      {"too short to decode", "Hell"s, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.text) << c.name;
}

// The caller's buffer is changed, here 0x07 to TAB, so the memory handed to DecodeWordText has to
// be writable. The zero bytes after the run stay as they were.
TEST(DecodeWordTextTest, RewritesTheBytesItMaps) {
  std::string bytes =
      "a\x07"
      "bcde\0\0\0"s;
  DecodeWordText(bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(bytes, "a\tbcde\0\0\0"s);
}

// A WordDocument stream: a file information block of the Word 6/95 layout and room for text.
class WordStream {
 public:
  // Zero-filled, so a header field that a test does not set reads as 0, and the stream counts as
  // normally saved until the flag at 0x0A is set.
  explicit WordStream(size_t size = 0x400) : bytes_(size, '\0') {}

  // Writes straight into the buffer without a range check: the offset plus the size of the value
  // must lie within the stream. This holds for I32 as well.
  WordStream& I16(size_t offset, int16_t value) {
    EncodeFixed16(bytes_.data() + offset, static_cast<uint16_t>(value));
    return *this;
  }
  WordStream& I32(size_t offset, int32_t value) {
    EncodeFixed32(bytes_.data() + offset, static_cast<uint32_t>(value));
    return *this;
  }
  // Replaces as many bytes as it writes, so the stream keeps its size as long as the data fits.
  // Data reaching past the end would lengthen the stream, and an offset beyond the end throws.
  WordStream& Put(size_t offset, std::string_view data) {
    bytes_.replace(offset, data.size(), data);
    return *this;
  }
  std::string& Bytes() { return bytes_; }
  std::string Text() {
    // TSDoc works on the bytes of this stream and is built anew for each call, so edits made
    // between two calls take effect.
    TSDoc doc(bytes_.data(), static_cast<int32_t>(bytes_.size()));
    return test::PlainText(doc.GetText());
  }

 private:
  std::string bytes_;
};

// Offsets of 32-bit header fields. The first two hold byte offsets bounding the text, the next two
// hold character counts, and the last two hold the place and byte length of the complex part.
constexpr size_t kFcMin = 0x18;
constexpr size_t kFcMac = 0x1C;
constexpr size_t kCcpText = 0x34;
constexpr size_t kCcpFtn = 0x38;
constexpr size_t kFcClx = 0x160;
constexpr size_t kLcbClx = 0x164;

TEST(TSDocTest, NormallySavedTextLiesBetweenFcMinAndFcMac) {
  WordStream stream;
  stream.I32(kFcMin, 0x200).I32(kFcMac, 0x205).Put(0x200, "Hello");
  EXPECT_EQ(stream.Text(), "Hello");
  // The zero at 0x205 ends the word, yet the CR at 0x206 still reaches the text although it lies
  // beyond fcMac.
  stream.Put(0x206, "\r");
  EXPECT_EQ(stream.Text(), "Hello\r");
}

// Word 97 and later keep 8-bit text in Windows-1252: u-umlaut is 0xFC there, the soft sign in
// Windows-1251. Word 6 and 95 wrote the system's code page.
TEST(TSDocTest, EightBitTextOfWord97IsWindows1252) {
  const struct {
    int16_t version;
    std::string text;
  } cases[] = {
      {0x00C1, "Muller strasse \x96 \"ok\""},  // Word 97: letters folded, the dash kept
      {0x0065, "M\xFCller stra\xDF" "e \x96 \"ok\""},  // Word 6: the bytes as they are
  };
  for (const auto& c : cases) {
    WordStream stream;
    // The range 0x200 to 0x214 is 20 bytes, exactly the length of the text put there. The field at
    // 0x02 is the one thing that differs between the cases.
    stream.I16(0x02, c.version).I32(kFcMin, 0x200).I32(kFcMac, 0x214);
    stream.Put(0x200, "M\xFCller stra\xDF" "e \x96 \x93ok\x94");
    EXPECT_EQ(stream.Text(), c.text) << c.version;
  }
}

TEST(TSDocTest, RangesOutsideTheStreamGiveNothing) {
  struct Case {
    int32_t fc_min;
    int32_t fc_mac;
  };
  // The end must lie below the stream size: 0x400 is refused in a stream of 0x400 bytes. In the
  // last pair, end minus start would wrap to 1 in 32 bits and look like a valid length.
  const Case cases[] = {{0x200, 0x400}, {0x400, 0x500}, {-5, 0x205},
                        {0x205, 0x200}, {0x200, 0x200}, {0x7FFFFFFF, INT32_MIN}};
  for (const Case& c : cases) {
    WordStream stream;
    stream.I32(kFcMin, c.fc_min).I32(kFcMac, c.fc_mac).Put(0x200, "Hello world");
    EXPECT_EQ(stream.Text(), "") << c.fc_min << " " << c.fc_mac;
  }
  // Sixteen bytes end before the fcMin field at 0x18, so the size must be checked before the
  // header is read.
  WordStream tiny(0x10);
  EXPECT_EQ(tiny.Text(), "");
}

struct Piece {
  int32_t cp;  // first character position
  int32_t fc;  // offset of its text in the stream
};

// A fast-saved document whose complex part at 0x400 holds the leading entries and then a piece
// table of the pieces, the last character position being `cp_end`.
WordStream FastSavedWith(const std::vector<Piece>& pieces, int32_t cp_end,
                         std::string_view leading_entries, int32_t ccp_text, size_t size = 0x600) {
  WordStream stream(size);
  // The value 4 at 0x0A marks the document as fast-saved and sends TSDoc to the piece table.
  stream.I16(0x0A, 0x0004).I32(kCcpText, ccp_text);
  // For n pieces the table holds n + 1 positions of 4 bytes, then n descriptors of 8 bytes with
  // the text offset at byte 2. Two pieces take 12 + 16 = 28 bytes.
  std::string table;
  for (const Piece& piece : pieces) EncodeFixed32(table, static_cast<uint32_t>(piece.cp));
  EncodeFixed32(table, static_cast<uint32_t>(cp_end));
  for (const Piece& piece : pieces) {
    EncodeFixed16(table, 0);
    EncodeFixed32(table, static_cast<uint32_t>(piece.fc));
    EncodeFixed16(table, 0);
  }
  // The table follows the leading entries, a type byte of 2 and a 4-byte size. Without leading
  // entries it therefore starts at 0x405.
  std::string clx(leading_entries);
  clx += '\x02';
  EncodeFixed32(clx, static_cast<uint32_t>(table.size()));
  clx += table;
  stream.Put(0x400, clx).I32(kFcClx, 0x400).I32(kLcbClx, static_cast<int32_t>(clx.size()));
  return stream;
}

// Two pieces of text: "Hello world " at 0x200 and "second piece" at 0x300.
WordStream FastSaved(std::string_view leading_entries, int32_t ccp_text = 24) {
  WordStream stream = FastSavedWith({{0, 0x200}, {12, 0x300}}, 24, leading_entries, ccp_text);
  stream.Put(0x200, "Hello world ").Put(0x300, "second piece");
  return stream;
}

TEST(TSDocTest, FastSavedTextComesFromThePieceTable) {
  WordStream plain = FastSaved("");
  EXPECT_EQ(plain.Text(), "Hello world second piece");

  // Two property-modifier entries before the table are skipped.
  WordStream modifiers = FastSaved(
      "\x01\x03\x00"
      "abc"
      "\x01\x00\x00"s);
  EXPECT_EQ(modifiers.Text(), "Hello world second piece");
  TSDoc doc(modifiers.Bytes().data(), static_cast<int32_t>(modifiers.Bytes().size()));
  // The two modifiers take 6 + 3 = 9 bytes, and the type byte and size take 5. The 12 bytes of
  // positions come next, so the result is the offset of the first descriptor, not of the table.
  EXPECT_EQ(doc.FindPieceTable(), 0x400 + 9 + 5 + 12);
  EXPECT_EQ(doc.PlcStart, 0x400 + 9 + 5);
  EXPECT_EQ(doc.PlcSize, 28);
  EXPECT_EQ(doc.PlcEnd, 0x400 + 9 + 5 + 28);
}

TEST(TSDocTest, OtherStoriesExtendTheCharacterPositions) {
  // With footnotes the positions run to ccpText + the other counts + 1: 10 + 13 + 1 = 24.
  WordStream stream = FastSaved("", 10);
  stream.I32(kCcpFtn, 13);
  EXPECT_EQ(stream.Text(), "Hello world second piece");
  // Without them the search stops at position 12, and the descriptors are looked for there.
  WordStream short_text = FastSaved("", 12);
  TSDoc doc(short_text.Bytes().data(), static_cast<int32_t>(short_text.Bytes().size()));
  // Positions 0 and 12 are two entries of 4 bytes, hence 8 here where the full table has 12.
  EXPECT_EQ(doc.FindPieceTable(), 0x400 + 5 + 8);
}

TEST(TSDocTest, DamagedComplexPartsGiveEmptyOrPartialText) {
  struct Case {
    const char* name;
    std::function<void(WordStream&)> damage;
    std::string text;
  };
  // The damage aims at fixed places: 0x401 is the table size, 0x405 + 8 the last position, and
  // 0x405 + 12 + 8 + 2 the text offset of the second piece. A modifier length of -3 cancels its
  // own 3-byte head, so a search without a check would loop forever. In the last case ccpText
  // rises with the last position, so that the search still finds the table's end; the piece that
  // is too long is dropped whole and the first one stays.
  const Case cases[] = {
      {"modifier entry that does not advance",
       [](WordStream& s) { s.Put(0x3F0, "\x01\xFD\xFF"s).I32(kFcClx, 0x3F0); }, ""},
      {"modifier entry that goes back",
       [](WordStream& s) { s.Put(0x3F0, "\x01\xF0\xFF"s).I32(kFcClx, 0x3F0); }, ""},
      {"modifier entries running off the stream",
       [](WordStream& s) { s.Put(0x3F0, "\x01\x7F\x7F"s).I32(kFcClx, 0x3F0); }, ""},
      {"no piece table entry", [](WordStream& s) { s.Put(0x400, "\x03"); }, ""},
      {"piece table larger than the stream", [](WordStream& s) { s.I32(0x401, 0x7FFFFFFF); }, ""},
      {"negative piece table size", [](WordStream& s) { s.I32(0x401, -8); }, ""},
      {"empty piece table", [](WordStream& s) { s.I32(0x401, 0); }, ""},
      {"complex part outside the stream", [](WordStream& s) { s.I32(kFcClx, 0x7FFFFFF0); },
       ""},  // then fcMin..fcMac, which are 0
      {"piece outside the stream", [](WordStream& s) { s.I32(0x405 + 12 + 8 + 2, 0x7FFFFFF0); },
       "Hello world "},
      {"a piece running past the end of the stream",
       [](WordStream& s) { s.I32(kCcpText, 0x7FFFFFFF).I32(0x405 + 8, 0x7FFFFFFF); },
       "Hello world "},
  };
  for (const Case& c : cases) {
    WordStream stream = FastSaved("");
    c.damage(stream);
    EXPECT_EQ(stream.Text(), c.text) << c.name;
  }
}

TEST(TSDocTest, PiecesNeverDecodeMoreCharactersThanTheStreamHasBytes) {
  // Twenty pieces of 256 characters, all over the same text, in a stream of 4096 bytes: only the
  // first sixteen fit.
  std::vector<Piece> pieces;
  for (int32_t k = 0; k < 20; ++k) pieces.push_back({k * 256, 0x200});
  // The pieces ask for 20 * 256 = 5120 characters, and the limit of 4096 is reached after 16.
  // Without it, overlapping pieces could blow a small file up into a huge text.
  WordStream stream = FastSavedWith(pieces, 20 * 256, "", 20 * 256, 0x1000);
  std::string text;
  for (int i = 0; i < 32; ++i) text += "Piece of text. ";
  // Cuts the 480 characters to 256, so a piece is filled completely and no zero byte ends its text
  // early.
  text.resize(256, '.');
  stream.Put(0x200, text);
  std::string expected;
  for (int k = 0; k < 16; ++k) expected += text;
  EXPECT_EQ(stream.Text(), expected);
}

TEST(BlankFieldInstructionsTest, BlanksEveryInstructionAndKeepsTheResult) {
  struct Case {
    const char* name;
    std::string text;
    std::string blanked;
  };
  // Blanking puts one space for each byte, so the length of the text never changes. The separator
  // is blanked with the instruction, and the end mark after a result becomes CR. A field without a
  // separator loses its end mark too: 19 bytes in the MERGEFIELD case. A field nested in an
  // instruction vanishes along with its own result.
  const Case cases[] = {
      {"a hyperlink", "see \x13 HYPERLINK \"https://github.com\" \x14site\x15 now",
       "see " + std::string(34, ' ') + "site\r now"},
      {"a field without result", "a\x13 MERGEFIELD name \x15" "b",
       "a" + std::string(19, ' ') + "b"},
      {"a field nested in an instruction",
       "\x13 IF \x13 MERGEFIELD x \x14v\x15 = 1 \x14yes\x15", std::string(29, ' ') + "yes\r"},
      {"a field nested in a result", "\x13 REF a \x14<\x13 PAGE \x14" "7\x15>\x15",
       std::string(9, ' ') + "<" + std::string(8, ' ') + "7\r>\r"},
      {"a begin mark never ended or separated blanks nothing", "x\x13 text goes on",
       "x\r text goes on"},
      {"a cut field after its separator", "\x13 PAGE \x14" "3", std::string(8, ' ') + "3"},
      {"stray separator and end marks", "a\x14" "b\x15" "c", "a\tb\rc"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    BlankFieldInstructions(text);
    EXPECT_EQ(text, c.blanked) << c.name;
  }
}

TEST(StripFieldCodesTest, BlanksInstructionsAndTheirArguments) {
  struct Case {
    std::string keyword;
    std::string text;
    std::string stripped;
  };
  // The keyword, the next word and the separator after it are blanked: in the first case 1 + 7 + 1
  // + 8 + 1 = 18 characters, counting the leading space. The match is case-sensitive but ignores
  // word borders, so "HOMEPAGE" loses its second half and the word that follows.
  const Case cases[] = {
      {"PAGEREF", " PAGEREF _Toc1234 \\h ", std::string(18, ' ') + "\\h "},
      {"PAGE", "see PAGE", "see     "},
      {"PAGE", "HOMEPAGE is here", "HOME        here"},
      {"PAGE", "PAGE 1 PAGE 2 x", std::string(14, ' ') + "x"},
      {"TOC", "TOC \\o\rNext", std::string(7, ' ') + "Next"},
      {"TOC", "TOC \\o \"1-3\" \\h", std::string(7, ' ') + "\"1-3\" \\h"},
      {"EMBED", "no field here", "no field here"},
      {"PAGE", "page is lower case", "page is lower case"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    StripFieldCodes(text, c.keyword);
    EXPECT_EQ(text, c.stripped) << c.text;
  }
}

TEST(ReadWordDocumentTest, ReadsTheWordDocumentStreamOfACompoundFile) {
  WordStream stream;
  stream.I32(kFcMin, 0x200).I32(kFcMac, 0x20B).Put(0x200, "Hello world");
  // Another stream comes first, so the document has to be found by its name and not by its place.
  const test::BuiltCompoundFile with_text =
      test::BuildCompoundFile({{"1Table", "x"}, {"WordDocument", stream.Bytes()}});
  std::string text;
  EXPECT_TRUE(ReadWordDocumentBytes(with_text.Bytes, text));
  EXPECT_EQ(text, "Hello world");

  const test::BuiltCompoundFile empty = test::BuildCompoundFile({{"WordDocument", ""}});
  // An empty stream counts as success, and the text left from the previous call must be cleared. A
  // missing stream or a file that is not compound returns false instead.
  EXPECT_TRUE(ReadWordDocumentBytes(empty.Bytes, text));
  EXPECT_EQ(text, "");

  const test::BuiltCompoundFile without = test::BuildCompoundFile({{"Workbook", stream.Bytes()}});
  EXPECT_FALSE(ReadWordDocumentBytes(without.Bytes, text));
  EXPECT_FALSE(ReadWordDocumentBytes("Hello world, not a compound file", text));
}

}  // namespace
}  // namespace qx
