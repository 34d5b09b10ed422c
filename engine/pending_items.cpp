/*
 * Keeps whole items in a map keyed by their start offset. ItemStart turns an offset into that key,
 * so Read and Write can touch part of an item. Reset drops everything pending, since keys depend
 * on the item size.
 */
#include "engine/pending_items.h"

#include <algorithm>
#include <cstring>

#include "engine/index_format.h"

namespace qx {

void PendingItems::Reset(int32_t item_size) {
  // At least 1, because ItemStart divides by it.
  item_size_ = std::max(item_size, 1);
  items_.clear();
}

int64_t PendingItems::ItemStart(int64_t offset) const {
  if (offset < kBlockHeaderSize) return offset;
  // With size 384, offset 500 gives 64 + 436 / 384 * 384 = 448.
  return kBlockHeaderSize + (offset - kBlockHeaderSize) / item_size_ * item_size_;
}

void PendingItems::Read(int64_t offset, void* out, int64_t size) const {
  const int64_t start = ItemStart(offset);
  const std::string& item = items_.at(start);
  std::memcpy(out, item.data() + (offset - start), static_cast<size_t>(size));
}

bool PendingItems::Write(int64_t offset, const void* in, int64_t size,
                         const std::function<bool(int64_t, char*)>& load) {
  const int64_t start = ItemStart(offset);
  auto found = items_.find(start);
  if (found == items_.end()) {
    std::string item(static_cast<size_t>(item_size_), '\0');
    // Loading comes before the insert, so a failed read leaves no zero-filled item behind.
    if (!load(start, item.data())) return false;
    found = items_.emplace(start, std::move(item)).first;
  }
  std::memcpy(found->second.data() + (offset - start), in, static_cast<size_t>(size));
  return true;
}

void PendingItems::Append(int64_t offset, const char* content) {
  // Replaces the content if that item is already pending.
  items_[ItemStart(offset)].assign(content, static_cast<size_t>(item_size_));
}

void PendingItems::ForEach(const std::function<void(int64_t, const char*, int64_t)>& item) const {
  for (const auto& [offset, bytes] : items_) item(offset, bytes.data(), item_size_);
}

}  // namespace qx
