/*
 * Keeps a buffer as large as the capacity and one changed flag per item after the header. Load
 * comes first, since it sets the item size that offsets are divided by. Writes and appends set
 * flags; ForEachDirtyRun passes the flagged bytes on but leaves the flags set until ClearDirty, so
 * a save can be repeated.
 */
#include "engine/file_cache.h"

#include <algorithm>
#include <cstring>

#include "engine/index_format.h"

namespace qx {

int64_t FileCache::WholeItems(int64_t bytes) const {
  if (bytes < kBlockHeaderSize) return 0;
  // Integer division drops a partial item: after the 64-byte header, 200 bytes with 40-byte items
  // give 64 + 3 * 40 = 184.
  return kBlockHeaderSize + (bytes - kBlockHeaderSize) / item_size_ * item_size_;
}

bool FileCache::Load(const FileHandle& file, int64_t file_size, int64_t capacity,
                     int32_t item_size) {
  Release();
  item_size_ = std::max(item_size, 1);
  capacity_ = WholeItems(capacity);
  const int64_t to_read = WholeItems(std::min(file_size, capacity_));
  bytes_.assign(static_cast<size_t>(capacity_), '\0');
  if (to_read > 0 && !file.ReadAt(0, bytes_.data(), static_cast<size_t>(to_read))) {
    Release();
    return false;
  }
  used_ = to_read;
  // A file or capacity shorter than the header caches nothing, so Load returns false without a
  // read error.
  valid_ = used_ > 0;
  if (valid_) dirty_.assign(static_cast<size_t>((capacity_ - kBlockHeaderSize) / item_size_), false);
  return valid_;
}

void FileCache::Release() {
  std::vector<char>().swap(bytes_);
  std::vector<bool>().swap(dirty_);
  dirty_items_ = 0;
  used_ = 0;
  capacity_ = 0;
  valid_ = false;
}

void FileCache::Read(int64_t offset, void* out, int64_t size) const {
  std::memcpy(out, bytes_.data() + offset, static_cast<size_t>(size));
}

void FileCache::MarkDirty(int64_t offset, int64_t size) {
  // The header has no flag, so a write that starts inside it marks nothing.
  if (size <= 0 || offset < kBlockHeaderSize) return;
  const int64_t first = (offset - kBlockHeaderSize) / item_size_;
  // Uses the last byte written: 40 bytes at offset 104 touch item 1 alone, while the end offset
  // 144 would also mark item 2.
  const int64_t last = (offset + size - 1 - kBlockHeaderSize) / item_size_;
  for (int64_t item = first; item <= last && item < static_cast<int64_t>(dirty_.size()); ++item) {
    if (dirty_[static_cast<size_t>(item)]) continue;
    dirty_[static_cast<size_t>(item)] = true;
    ++dirty_items_;
  }
}

void FileCache::Write(int64_t offset, const void* in, int64_t size) {
  std::memcpy(bytes_.data() + offset, in, static_cast<size_t>(size));
  MarkDirty(offset, size);
}

bool FileCache::TryAppend(int64_t file_end, int32_t size) {
  if (!valid_ || used_ != file_end || used_ + size > capacity_) return false;
  std::memset(bytes_.data() + used_, 0, static_cast<size_t>(size));
  MarkDirty(used_, size);
  used_ += size;
  return true;
}

void FileCache::GrowCapacity(int64_t capacity) {
  const int64_t grown = WholeItems(capacity);
  if (!valid_ || grown <= capacity_) return;
  bytes_.resize(static_cast<size_t>(grown), '\0');
  capacity_ = grown;
  dirty_.resize(static_cast<size_t>((capacity_ - kBlockHeaderSize) / item_size_), false);
}

void FileCache::ReserveRoom(int64_t most) {
  // Leaves `capacity_` as it is: appends still stop there until GrowCapacity raises it.
  if (valid_ && most > capacity_) bytes_.reserve(static_cast<size_t>(WholeItems(most)));
}

void FileCache::ForEachDirtyRun(
    const std::function<void(int64_t, const char*, int64_t)>& run) const {
  if (dirty_items_ == 0) return;
  const size_t items = dirty_.size();
  for (size_t first = 0; first < items; ++first) {
    if (!dirty_[first]) continue;
    size_t end = first + 1;
    while (end < items && dirty_[end]) ++end;
    const int64_t offset = kBlockHeaderSize + static_cast<int64_t>(first) * item_size_;
    run(offset, bytes_.data() + offset, static_cast<int64_t>(end - first) * item_size_);
    // Item `end` is unchanged or past the last one, so the loop's increment may skip it.
    first = end;
  }
}

void FileCache::ClearDirty() {
  if (dirty_items_ == 0) return;
  std::fill(dirty_.begin(), dirty_.end(), false);
  dirty_items_ = 0;
}

}  // namespace qx
