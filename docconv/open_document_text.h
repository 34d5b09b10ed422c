// The text of an OpenDocument package (.odt, .ods, .odp): its content.xml in document order.
//
// All character data of the content is text, except tracked changes (deleted text kept for
// undoing) and embedded binary data. Paragraphs and headings end with a line break, table cells
// with a tab; a footnote starts a line and its mark ends with a tab; text:s gives as many blanks
// as its count, text:tab a tab, text:line-break a line break, as the markup puts them. The result
// is ANSI (recoded through the code page); NotFound when the package has no content.xml, Damaged
// when it is not well-formed.
#pragma once

#include <string>

#include "docconv/zip_archive.h"

namespace qx {

ZipResult ReadOpenDocumentText(ZipArchive& archive, std::string& text);

}  // namespace qx
