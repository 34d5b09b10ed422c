/*
 * Holds changed and new items whole, grouped into runs of adjoining bytes in an ordered map keyed
 * by file offset. An offset is rounded down to its item's start, which then finds the run. Write
 * patches a held item or loads it first, Append stores a full one, and both add through Insert.
 * Runs do not overlap, and each is a whole number of items long.
 */
#include "engine/pending_items.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/index_format.h"

namespace qx {

void PendingItems::Reset(int32_t item_size) {
  // The minimum of 1 keeps ItemStart from dividing by zero.
  item_size_ = std::max(item_size, 1);
  Clear();
}

int64_t PendingItems::ItemStart(int64_t offset) const {
  // Header offsets stay as they are; rounding would move 10 up to 64. With 40-byte items, 150
  // becomes 144.
  if (offset < kBlockHeaderSize) return offset;
  return kBlockHeaderSize + (offset - kBlockHeaderSize) / item_size_ * item_size_;
}

PendingItems::Runs::const_iterator PendingItems::FindRun(int64_t start) const {
  // Only the last run starting at or before `start` can hold it.
  auto after = runs_.upper_bound(start);
  if (after == runs_.begin()) return runs_.end();
  const auto run = std::prev(after);
  return start < run->first + static_cast<int64_t>(run->second.size()) ? run : runs_.end();
}

PendingItems::Runs::iterator PendingItems::FindRun(int64_t start) {
  const auto found = std::as_const(*this).FindRun(start);
  // Erasing an empty range removes nothing and turns the const_iterator into an iterator.
  return found == runs_.cend() ? runs_.end() : runs_.erase(found, found);
}

bool PendingItems::Holds(int64_t offset) const {
  return FindRun(ItemStart(offset)) != runs_.end();
}

// The item must not be held yet. The returned pointer is good only until its run grows or is
// removed.
char* PendingItems::Insert(int64_t start, const char* content) {
  const auto item = static_cast<size_t>(item_size_);
  auto after = runs_.upper_bound(start);
  if (after != runs_.begin()) {
    std::string& before = std::prev(after)->second;
    const bool ends_here = std::prev(after)->first + static_cast<int64_t>(before.size()) == start;
    if (ends_here && before.size() + item <= kRunBytes) {
      if (before.size() + item > before.capacity()) {
        before.reserve(std::min(2 * before.capacity(), kRunBytes));
      }
      before.append(content, item);
      bytes_ += item_size_;
      return before.data() + before.size() - item;
    }
  }
  std::string& run = runs_.emplace_hint(after, start, std::string(content, item))->second;
  bytes_ += item_size_;
  return run.data();
}

// Call only when Holds is true; the range must stay inside the item.
void PendingItems::Read(int64_t offset, void* out, int64_t size) const {
  const auto run = FindRun(ItemStart(offset));
  std::memcpy(out, run->second.data() + (offset - run->first), static_cast<size_t>(size));
}

bool PendingItems::Write(int64_t offset, const void* in, int64_t size,
                         const std::function<bool(int64_t, char*)>& load) {
  const int64_t start = ItemStart(offset);
  char* item = nullptr;
  if (const auto run = FindRun(start); run != runs_.end()) {
    item = run->second.data() + (start - run->first);
  } else {
    std::string loaded(static_cast<size_t>(item_size_), '\0');
    // Loading comes before Insert, so a failed load leaves the runs unchanged.
    if (!load(start, loaded.data())) return false;
    item = Insert(start, loaded.data());
  }
  std::memcpy(item + (offset - start), in, static_cast<size_t>(size));
  return true;
}

void PendingItems::Append(int64_t offset, const char* content) {
  const int64_t start = ItemStart(offset);
  if (const auto run = FindRun(start); run != runs_.end()) {
    std::memcpy(run->second.data() + (start - run->first), content,
                static_cast<size_t>(item_size_));
  } else {
    Insert(start, content);
  }
}

void PendingItems::ForEachRun(
    const std::function<void(int64_t, const char*, int64_t)>& run) const {
  for (const auto& [offset, bytes] : runs_) {
    run(offset, bytes.data(), static_cast<int64_t>(bytes.size()));
  }
}

}  // namespace qx
