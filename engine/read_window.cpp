/*
 * Keeps one buffer of file bytes: Read sends requests above the capacity straight to the file and
 * copies the rest out of View, which calls Fill when the bytes are not held.
 */
#include "engine/read_window.h"

#include <algorithm>
#include <cstring>

namespace qx {

bool ReadWindow::Inside(int64_t offset, size_t size, int64_t file_end) {
  // The offset tests come first, so the difference cannot be negative when it is cast to unsigned.
  return offset >= 0 && offset <= file_end && size <= static_cast<uint64_t>(file_end - offset);
}

bool ReadWindow::Read(const FileHandle& file, int64_t offset, void* out, size_t size,
                      int64_t file_end) {
  if (!Inside(offset, size, file_end)) return false;
  if (size > capacity_) return file.ReadAt(offset, out, size);
  const char* held = View(file, offset, size, file_end);
  if (!held) return false;
  std::memcpy(out, held, size);
  return true;
}

const char* ReadWindow::Fill(const FileHandle& file, int64_t offset, size_t size,
                             int64_t file_end) {
  if (!Inside(offset, size, file_end) || size > capacity_) return nullptr;
  const bool reading_on = filled_ > 0 && offset >= start_ &&
                          offset < start_ + static_cast<int64_t>(filled_ + next_fill_);
  // With the default capacity, after 4096 bytes filled at 0, a miss at 5000 is below 0 + 4096 +
  // 4096 and the fill becomes 8192.
  next_fill_ = reading_on ? std::min(next_fill_ * 2, capacity_) : std::min(kFirstFill, capacity_);
  bytes_.resize(capacity_);
  const auto fill = static_cast<size_t>(std::min<int64_t>(
      static_cast<int64_t>(std::max(next_fill_, size)), file_end - offset));
  // Emptied before the read, so that View cannot serve a half-overwritten buffer after a failure.
  filled_ = 0;
  if (!file.ReadAt(offset, bytes_.data(), fill)) return nullptr;
  start_ = offset;
  filled_ = fill;
  return bytes_.data() + (offset - start_);
}

}  // namespace qx
