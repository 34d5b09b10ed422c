// Test support: zip archives written from a list of entries, for packages made to order
// (hostile ones included) through libzip's writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qx::test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// Writes the entries, deflated, in order, to a new archive at the path; false when libzip fails.
bool WriteZip(const std::string& path, const ZipEntries& entries);

// A word processing package whose body part is `document_xml`, with extra entries after it.
ZipEntries DocxEntries(std::string document_xml, const ZipEntries& extra = {});

}  // namespace qx::test
