// The text of an Office Open XML package: a word processing document (.docx), a workbook (.xlsx)
// or a presentation (.pptx), told apart by the main part the package holds.
//
// - Document: the body (word/document.xml), then the headers, the footers, the footnotes, the
//   endnotes and the comments; paragraphs end with a line break, table cells with a tab; deleted
//   text and field instructions are left out.
// - Workbook: every sheet (xl/worksheets/sheetN.xml in the order of N), row by row, each cell's
//   text (a shared string, an inline string or the value as stored: numbers, booleans, formula
//   results) followed by a tab, each row by a line break.
// - Presentation: the text of every slide in order, then the notes of every slide.
// The result is ANSI (recoded through the code page); NotFound when the package has none of the
// three main parts. Any failure of a part fails the whole (its result code).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "docconv/zip_archive.h"

namespace qx {

ZipResult ReadOfficeXmlText(ZipArchive& archive, std::string& text);

// The workbook's parts on their own (UTF-8, as in the package): the shared string table, one
// string per "si" without phonetic readings, and one sheet's cells appended to `out`. False when
// the part is not well-formed.
bool ParseSharedStrings(std::string_view part, std::vector<std::string>& strings);
bool AppendSheetText(std::string_view part, const std::vector<std::string>& strings,
                     std::string& out);

}  // namespace qx
