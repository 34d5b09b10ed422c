// The text of an Excel 97-2003 workbook (.xls): the "Workbook" stream of its compound file
// (convkit/compound_file.h), read as BIFF8 records.
//
// Every sheet gives its cells in the stream's order: the shared strings a cell names (SST,
// LABELSST), inline strings (LABEL, RSTRING), numbers (NUMBER, RK, MULRK; written with up to 15
// significant digits, dates as their serial numbers), booleans and the results of formulas
// (FORMULA with its STRING), each followed by a tab; a new row starts a new line. Strings are
// UTF-16 or their one-byte form (Latin-1) and become ANSI through the code page's folding. A
// string continued across CONTINUE records is followed into them.
//
// The stream is outside input: every length is checked against the record that holds it, a
// record that cannot be right ends the reading (Damaged), and nothing allocates more than the
// stream's size. Workbooks of Excel 5 and older (no BIFF8 "Workbook" stream) are refused. Pure
// functions; nothing throws except allocation.
#pragma once

#include <string>
#include <string_view>

namespace qx {

enum class XlsResult {
  Ok,
  NotCompound,  // not a compound file
  NoWorkbook,   // no BIFF8 "Workbook" stream (another document, or Excel 5 and older)
  Damaged,      // a record that cannot be right (the text read before it is kept)
};

// The text of the workbook in a compound file's bytes (ANSI).
XlsResult ReadXlsText(std::string_view file_bytes, std::string& text);

// The text of a "Workbook" stream's records (ANSI), appended to `text`.
XlsResult AppendWorkbookText(std::string_view stream, std::string& text);

}  // namespace qx
