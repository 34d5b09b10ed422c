// Finding and reading the parts of a zip package for its text.
//
// Helpers shared by the readers of Office Open XML, OpenDocument and EPUB packages
// (docconv/office_xml_text.h, docconv/open_document_text.h, docconv/epub_text.h). Part names
// are the archive's entry names; nothing here touches the file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "docconv/xml_text.h"
#include "docconv/zip_archive.h"

namespace qx {

// The entry names "<prefix><number><suffix>" of the archive, in the order of their numbers
// ("ppt/slides/slide", ".xml": slide1.xml, slide2.xml ... slide10.xml).
std::vector<std::string> NumberedParts(const ZipArchive& archive, std::string_view prefix,
                                       std::string_view suffix);

// Reads the part and appends its text by the rules (UTF-8): Ok, the archive's failure, or
// Damaged for a part that is not well-formed XML (its text before the fault stays appended).
ZipResult AppendPartText(ZipArchive& archive, std::string_view name, const XmlTextRules& rules,
                         std::string& out);

}  // namespace qx
