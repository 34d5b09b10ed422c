/*
 * Answers small reads of a file from a buffered copy, refilled from the offset of the read that
 * misses it, and sends reads larger than the buffer straight to the file.
 */
#include "engine/read_window.h"

#include <algorithm>
#include <cstring>

namespace qx {

bool ReadWindow::Read(const FileHandle& file, int64_t offset, void* out, size_t size,
                      int64_t file_end) {
  // The size is compared with the bytes left, since adding it to the offset first could overflow.
  if (offset < 0 || offset > file_end || size > static_cast<uint64_t>(file_end - offset)) {
    return false;
  }
  if (size > capacity_) return file.ReadAt(offset, out, size);
  const bool held = offset >= start_ && offset - start_ + static_cast<int64_t>(size) <=
                                            static_cast<int64_t>(filled_);
  if (!held) {
    bytes_.resize(capacity_);
    const auto fill = static_cast<size_t>(std::min<int64_t>(
        static_cast<int64_t>(capacity_), file_end - offset));
    // Emptied first, so that a failed refill cannot pass off half-overwritten bytes as the old
    // window.
    filled_ = 0;
    if (!file.ReadAt(offset, bytes_.data(), fill)) return false;
    start_ = offset;
    filled_ = fill;
  }
  std::memcpy(out, bytes_.data() + (offset - start_), size);
  return true;
}

}  // namespace qx
