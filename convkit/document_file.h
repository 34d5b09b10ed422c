// Reading a converter's document file: regular files only, and never more than a size limit.
//
// A converter must neither hang on a FIFO or a device nor pull a huge file into memory whole. The
// file is opened without blocking and examined with fstat (platform/file_handle.h); only a regular
// file no larger than the limit is read. The limit is the machine setting "MaxFileSizeMB" (a dword,
// in MiB) of the key `kConverterSettingsKey`, 64 MiB when the value is absent or 0. Paths are
// native bytes, opened as given. Nothing throws except allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

inline constexpr std::string_view kConverterSettingsKey =
    "SOFTWARE\\Pellona\\The Quarrix!\\3.21.1\\Converters";
inline constexpr std::string_view kMaxFileSizeValue = "MaxFileSizeMB";
inline constexpr int64_t kDefaultMaxFileSize = int64_t{64} << 20;

enum class DocumentRead {
  Ok,          // the whole file is in `out`
  CannotOpen,  // missing, unreadable, not a regular file, or a read failed
  TooLarge,    // larger than the limit: nothing was read
};

// The size limit in bytes from the machine hive, kDefaultMaxFileSize when it is not set.
int64_t DocumentSizeLimit();

// Reads the whole regular file at the path into `out` (emptied on failure).
DocumentRead ReadDocumentFile(const std::string& path, int64_t size_limit, std::string& out);
// The same with DocumentSizeLimit().
DocumentRead ReadDocumentFile(const std::string& path, std::string& out);

// The first `count` bytes of a regular file of any size (all of it when shorter); false when it
// cannot be opened or read.
bool ReadDocumentPrefix(const std::string& path, size_t count, std::string& out);

}  // namespace qx
