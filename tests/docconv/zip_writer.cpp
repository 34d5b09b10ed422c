/*
 * Builds small packages for tests as lists of entries and writes them to disk through libzip, with
 * any failure reported as false.
 */
#include "tests/docconv/zip_writer.h"

#include <zip.h>

namespace qx::test {

bool WriteZip(const std::string& path, const ZipEntries& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const auto& [name, content] : entries) {
    // The last argument 0 leaves the bytes with the caller: libzip reads them only in zip_close,
    // so the entries must live until then.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // A successful add takes over the source, so it is freed here only when the add failed.
      if (source) zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

ZipEntries DocxEntries(std::string document_xml, const ZipEntries& extra) {
  ZipEntries entries{{"[Content_Types].xml", "<Types/>"},
                     {"word/document.xml", std::move(document_xml)}};
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

}  // namespace qx::test
