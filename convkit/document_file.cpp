/*
 * Loads document files into memory, whole up to a limit or just their beginning. The size is taken
 * from the opened handle and bounds the buffer before it is allocated, and one read from offset 0
 * then fills it.
 */
#include "convkit/document_file.h"

#include <algorithm>

#include "platform/file_handle.h"
#include "platform/registry.h"

namespace qx {

int64_t DocumentSizeLimit() {
  uint32_t megabytes = 0;
  if (RegistryReadDword(RegRoot::LocalMachine, kConverterSettingsKey, kMaxFileSizeValue,
                        megabytes) != RegResult::Ok ||
      megabytes == 0) {
    return kDefaultMaxFileSize;
  }
  // Widening before the shift keeps large settings from overflowing: 4096 gives 4294967296, which
  // 32 bits cannot hold.
  return int64_t{megabytes} << 20;
}

DocumentRead ReadDocumentFile(const std::string& path, int64_t size_limit, std::string& out) {
  out.clear();
  FileHandle file;
  if (!file.Open(path, FileHandle::Mode::ReadOnly)) return DocumentRead::CannotOpen;
  const int64_t size = file.Size();
  if (size < 0) return DocumentRead::CannotOpen;
  // A file of exactly the limit is still read.
  if (size > size_limit) return DocumentRead::TooLarge;
  out.resize(static_cast<size_t>(size));
  if (!file.ReadAt(0, out.data(), out.size())) {
    out.clear();
    return DocumentRead::CannotOpen;
  }
  return DocumentRead::Ok;
}

DocumentRead ReadDocumentFile(const std::string& path, std::string& out) {
  return ReadDocumentFile(path, DocumentSizeLimit(), out);
}

bool ReadDocumentPrefix(const std::string& path, size_t count, std::string& out) {
  out.clear();
  FileHandle file;
  if (!file.Open(path, FileHandle::Mode::ReadOnly)) return false;
  const int64_t size = file.Size();
  if (size < 0) return false;
  // With a count of 8192, a file of 100 bytes gives 100.
  out.resize(std::min(count, static_cast<size_t>(size)));
  if (!file.ReadAt(0, out.data(), out.size())) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace qx
