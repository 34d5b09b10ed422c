// ZipArchive: reading the entries of a zip package (Office Open XML, OpenDocument, EPUB) held in
// memory, within limits that keep a hostile archive from costing more than a fair document.
//
// The archive's bytes belong to the caller and must outlive the reader; nothing is written
// anywhere (no temporary files, no extraction to disk). `Open` refuses an archive with more than
// `MaxEntries` entries or with an entry whose name could leave a folder (absolute, or with a ".."
// part): a package never needs either. Every entry read counts against one budget of decompressed
// bytes for the whole archive, so a zip bomb stops at the budget, not at the end of memory. The
// archive work is done by libzip (zip format, deflate, CRC checks); a damaged or encrypted entry
// gives a result code. An archive is used by one thread; archives on different threads are
// independent. Nothing throws except allocation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

enum class ZipResult {
  Ok,
  NotZip,          // not a zip archive, or one libzip cannot read (truncated, damaged directory)
  TooManyEntries,  // more entries than the limit
  UnsafeName,      // an entry name that is absolute or has a ".." part
  NotFound,        // no entry of that name
  Damaged,         // an entry that cannot be decompressed (bad data, CRC, encryption)
  OverBudget,      // the archive's decompressed bytes would pass the budget
};

// A short text naming the result, for messages.
std::string_view ZipResultText(ZipResult result);

struct ZipLimits {
  int64_t MaxUnpackedBytes = int64_t{256} << 20;  // decompressed bytes of one archive
  int64_t MaxEntries = 10000;
};

// The limits of the machine settings: "MaxUnpackedMB" (a dword, MiB) beside "MaxFileSizeMB" under
// the converters' settings key, 256 MiB when absent or 0; the entry limit is fixed.
ZipLimits PackageLimits();

class ZipArchive {
 public:
  ZipArchive();
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Opens the archive in `bytes` with the limits; on failure the reader holds nothing.
  ZipResult Open(std::string_view bytes, const ZipLimits& limits);

  // Whether the archive has an entry of exactly that name.
  bool Has(std::string_view name) const;
  // The names of the entries in the archive's order.
  const std::vector<std::string>& Names() const { return names_; }
  // The whole decompressed content of the entry of that name (emptied on failure).
  ZipResult Read(std::string_view name, std::string& out);

  // Decompressed bytes read so far.
  int64_t Unpacked() const { return unpacked_; }

 private:
  struct Handle;

  std::unique_ptr<Handle> handle_;
  std::vector<std::string> names_;
  ZipLimits limits_;
  int64_t unpacked_ = 0;
};

}  // namespace qx
