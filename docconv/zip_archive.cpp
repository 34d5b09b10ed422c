/*
 * Opens a zip archive held in memory through libzip and unpacks its entries under limits. Open
 * checks the entry count and the names before it keeps the handle and the name list; Has and Read
 * search that list, where a name's position is its libzip index. Read adds what it unpacks to a
 * total that spans the reads since Open, so one budget covers the whole archive.
 */
#include "docconv/zip_archive.h"

#include <zip.h>

#include <algorithm>

#include "convkit/document_file.h"
#include "platform/registry.h"

namespace qx {
namespace {

constexpr std::string_view kMaxUnpackedValue = "MaxUnpackedMB";
constexpr size_t kReadChunk = size_t{64} << 10;

// Whether an entry name stays inside the folder it would be extracted to.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find_first_of("/\\", start), name.size());
    // Components are compared whole, with both slashes as separators: "a/../b" is refused, "a..b"
    // passes.
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

struct ZipArchive::Handle {
  zip_t* archive = nullptr;
  ~Handle() {
    if (archive) zip_discard(archive);
  }
};

std::string_view ZipResultText(ZipResult result) {
  switch (result) {
    case ZipResult::Ok: return "ok";
    case ZipResult::NotZip: return "not a readable zip archive";
    case ZipResult::TooManyEntries: return "too many archive entries";
    case ZipResult::UnsafeName: return "an archive entry name leaves its folder";
    case ZipResult::NotFound: return "archive entry missing";
    case ZipResult::Damaged: return "archive entry damaged or encrypted";
    case ZipResult::OverBudget: return "archive unpacks to more than the limit";
  }
  return "unknown";
}

ZipLimits PackageLimits() {
  ZipLimits limits;
  uint32_t megabytes = 0;
  if (RegistryReadDword(RegRoot::LocalMachine, kConverterSettingsKey, kMaxUnpackedValue,
                        megabytes) == RegResult::Ok &&
      megabytes != 0) {
    // Widened before the shift, since 4096 MB is already 2^32 bytes and would not fit in 32 bits.
    // An absent or zero value keeps the default limit.
    limits.MaxUnpackedBytes = int64_t{megabytes} << 20;
  }
  return limits;
}

ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() = default;

ZipResult ZipArchive::Open(std::string_view bytes, const ZipLimits& limits) {
  handle_.reset();
  names_.clear();
  unpacked_ = 0;
  limits_ = limits;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which it reads in place: the caller's bytes must
  // stay valid as long as the archive is open.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_error_fini(&error);
  if (!source) return ZipResult::NotZip;
  auto handle = std::make_unique<Handle>();
  handle->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  if (!handle->archive) {
    // libzip takes over the source only when the open succeeds, so after a failure it is freed
    // here.
    zip_source_free(source);
    return ZipResult::NotZip;
  }
  const zip_int64_t count = zip_get_num_entries(handle->archive, 0);
  if (count < 0) return ZipResult::NotZip;
  if (count > limits.MaxEntries) return ZipResult::TooManyEntries;
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(handle->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name) return ZipResult::NotZip;
    if (!IsSafeName(name)) return ZipResult::UnsafeName;
    names.emplace_back(name);
  }
  // Stored only after the checks: an earlier return closes the local handle and leaves this object
  // empty, so Read gives NotFound.
  handle_ = std::move(handle);
  names_ = std::move(names);
  return ZipResult::Ok;
}

bool ZipArchive::Has(std::string_view name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

ZipResult ZipArchive::Read(std::string_view name, std::string& out) {
  out.clear();
  const auto found = std::find(names_.begin(), names_.end(), name);
  if (!handle_ || found == names_.end()) return ZipResult::NotFound;
  const auto index = static_cast<zip_uint64_t>(found - names_.begin());
  zip_file_t* file = zip_fopen_index(handle_->archive, index, 0);
  if (!file) return ZipResult::Damaged;
  ZipResult result = ZipResult::Ok;
  std::string chunk(kReadChunk, '\0');
  while (true) {
    const zip_int64_t got = zip_fread(file, chunk.data(), chunk.size());
    if (got < 0) {
      result = ZipResult::Damaged;
      break;
    }
    if (got == 0) break;
    // Tests the bytes that really come out, before they are appended. With a limit of 100 MB, a
    // read of 60 MB leaves 40 MB for later ones, and reading an entry twice counts twice.
    if (unpacked_ + got > limits_.MaxUnpackedBytes) {
      result = ZipResult::OverBudget;
      break;
    }
    unpacked_ += got;
    out.append(chunk.data(), static_cast<size_t>(got));
  }
  zip_fclose(file);
  if (result != ZipResult::Ok) out.clear();
  return result;
}

}  // namespace qx
