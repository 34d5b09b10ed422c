// Workbook streams made record by record: every kind of cell, a shared string continued across a
// CONTINUE record in another character width, and streams that cannot be right.
#include "docconv/xls_workbook.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "common/coding.h"

namespace qx {
namespace {

// A record is its type and the length of its data, 16 bits each, then the data itself. The length
// is cut to 16 bits, so data of 65536 bytes or more would no longer agree with its header.
std::string Record(uint16_t type, const std::string& data) {
  std::string record;
  EncodeFixed16(record, type);
  EncodeFixed16(record, static_cast<uint16_t>(data.size()));
  return record + data;
}

std::string U16(uint16_t value) {
  std::string bytes;
  EncodeFixed16(bytes, value);
  return bytes;
}

std::string U32(uint32_t value) {
  std::string bytes;
  EncodeFixed32(bytes, value);
  return bytes;
}

// Row, column and format of a cell record.
std::string Cell(uint16_t row, uint16_t column) { return U16(row) + U16(column) + U16(15); }

const std::string kBof = Record(0x0809, U16(0x0600) + U16(0x0010) + std::string(12, '\0'));

TEST(XlsWorkbookTest, EveryKindOfCellGivesItsText) {
  // The second string announces four characters but only two fit here, so the reader must carry
  // the remaining count across the record boundary. The explicit lengths keep the leading zero
  // flag byte, at which a plain literal would end.
  const std::string sst = U32(3) + U32(3) + U16(5) +
                          std::string("\0alpha", 6) +       // one-byte characters
                          U16(4) + std::string("\0be", 3);  // continued below
  // A continued string starts with a new flag byte, here 1 for wide characters: 14 04 is U+0414
  // and 10 04 is U+0410. The four bytes after "gamma" are its formatting run, which must not be
  // read as text.
  const std::string sst_continued =
      std::string("\x01\x14\x04\x10\x04", 5) +      // the rest in UTF-16: "ДА"
      U16(5) + "\x08" + U16(1) + "gamma" + U32(0);  // a rich string with one run
  // FF FF at the end marks a result that is not a number, and the zero at the start says that its
  // text follows in the 0x0207 record.
  std::string formula_result("\0\0\0\0\0\0\xFF\xFF", 8);
  double number = 3.5;
  // In a packed number bit 1 means integer and bit 0 means hundredths, with the value above them:
  // 1234 << 2 | 3 gives 12.34. The 0x00BD record packs columns 0 to 1 of one row.
  const std::string stream =
      kBof + Record(0x00FC, sst) + Record(0x003C, sst_continued) +
      Record(0x00FD, Cell(0, 0) + U32(2)) + Record(0x00FD, Cell(0, 1) + U32(1)) +
      Record(0x00FD, Cell(0, 2) + U32(99)) +  // no such shared string: an empty cell
      Record(0x0203, Cell(1, 0) + std::string(reinterpret_cast<const char*>(&number), 8)) +
      Record(0x027E, Cell(1, 1) + U32(42u << 2 | 2)) +    // an integer
      Record(0x027E, Cell(1, 2) + U32(1234u << 2 | 3)) +  // an integer in hundredths
      Record(0x00BD,
             U16(2) + U16(0) + U16(15) + U32(7u << 2 | 2) + U16(15) + U32(8u << 2 | 2) + U16(1)) +
      Record(0x0006, Cell(3, 0) + formula_result + std::string(8, '\0')) +
      Record(0x0207, U16(3) + std::string("\0sum", 4)) +
      Record(0x0205, Cell(3, 1) + std::string("\x01\x00", 2)) +
      Record(0x0204, Cell(4, 0) + U16(3) + std::string("\0end", 4)) + Record(0x000A, "");
  std::string text;
  EXPECT_EQ(AppendWorkbookText(stream, text), XlsResult::Ok);
  // Every cell ends with a tab, the empty one too, but a line break comes only when the row
  // changes, so the last row has none. C4 C0 are the two Cyrillic letters in Windows-1251.
  EXPECT_EQ(text, "gamma\tbe\xC4\xC0\t\t\n3.5\t42\t12.34\t\n7\t8\t\nsum\tTRUE\t\nend\t");
}

TEST(XlsWorkbookTest, StreamsThatCannotBeRightAreRefused) {
  const std::string label = Record(0x0204, Cell(0, 0) + U16(2) + std::string("\0ok", 3));
  struct Case {
    const char* name;
    std::string stream;
    XlsResult result;
    std::string text;
  };
  // Text read before the damage is kept: the cut record announces two bytes and has one, yet the
  // label before it still gives its cell.
  const Case cases[] = {
      {"not BIFF8", Record(0x0809, U16(0x0500) + U16(0x0010)) + label, XlsResult::NoWorkbook, ""},
      {"empty", "", XlsResult::NoWorkbook, ""},
      {"a record longer than the stream", kBof + label + Record(0x0204, "xy").substr(0, 5),
       XlsResult::Damaged, "ok\t"},
      {"a label longer than its record", kBof + Record(0x0204, Cell(0, 0) + U16(9) + "\0ab"),
       XlsResult::Damaged, ""},
      {"a shared string table that ends early", kBof + Record(0x00FC, U32(9) + U32(9)) + label,
       XlsResult::Ok, "ok\t"},
      {"a wide character cut in half", kBof + Record(0x0204, Cell(0, 0) + U16(1) + "\x01" + "a"),
       XlsResult::Damaged, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(AppendWorkbookText(c.stream, text), c.result) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
  std::string text;
  EXPECT_EQ(ReadXlsText("not a compound file", text), XlsResult::NotCompound);
}

}  // namespace
}  // namespace qx
