#include "engine/file_cache.h"

#include <algorithm>
#include <cstring>

#include "engine/index_format.h"

namespace qx {

int64_t FileCache::WholeItems(int64_t bytes) const {
  if (bytes < kBlockHeaderSize) return 0;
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
  valid_ = used_ > 0;
  return valid_;
}

void FileCache::Release() {
  std::vector<char>().swap(bytes_);
  used_ = 0;
  capacity_ = 0;
  valid_ = false;
  dirty_ = false;
  unwritten_appends_ = false;
}

void FileCache::Read(int64_t offset, void* out, int64_t size) const {
  std::memcpy(out, bytes_.data() + offset, static_cast<size_t>(size));
}

void FileCache::Write(int64_t offset, const void* in, int64_t size) {
  std::memcpy(bytes_.data() + offset, in, static_cast<size_t>(size));
  dirty_ = true;
}

bool FileCache::TryAppend(int64_t file_end, int32_t size) {
  if (!valid_ || used_ != file_end || used_ + size > capacity_) return false;
  std::memset(bytes_.data() + used_, 0, static_cast<size_t>(size));
  used_ += size;
  dirty_ = true;
  unwritten_appends_ = true;
  return true;
}

void FileCache::GrowCapacity(int64_t capacity) {
  const int64_t grown = WholeItems(capacity);
  if (!valid_ || grown <= capacity_) return;
  bytes_.resize(static_cast<size_t>(grown), '\0');
  capacity_ = grown;
}

bool FileCache::WriteBack(FileHandle& file) {
  if (!valid_ || !dirty_) return true;
  if (!file.WriteAt(0, bytes_.data(), static_cast<size_t>(used_))) return false;
  dirty_ = false;
  unwritten_appends_ = false;
  return true;
}

}  // namespace qx
