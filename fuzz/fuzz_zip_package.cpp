// Arbitrary bytes as a zip package: opening it within limits and reading it as an Office Open XML,
// OpenDocument and EPUB package must never crash, hang or unpack past the budget; a refused
// archive lists nothing and a failed read gives no text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "docconv/epub_text.h"
#include "docconv/office_xml_text.h"
#include "docconv/open_document_text.h"
#include "docconv/zip_archive.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr qx::ZipLimits kLimits{.MaxUnpackedBytes = int64_t{4} << 20, .MaxEntries = 256};

void ReadAs(std::string_view bytes, qx::ZipResult (*reader)(qx::ZipArchive&, std::string&)) {
  qx::ZipArchive archive;
  if (archive.Open(bytes, kLimits) != qx::ZipResult::Ok) {
    Require(archive.Names().empty());
    return;
  }
  std::string text;
  if (reader(archive, text) != qx::ZipResult::Ok) Require(text.empty());
  Require(archive.Unpacked() <= kLimits.MaxUnpackedBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadAs(bytes, qx::ReadOfficeXmlText);
  ReadAs(bytes, qx::ReadOpenDocumentText);
  ReadAs(bytes, qx::ReadEpubText);
  return 0;
}
