// PendingItems: the nodes or records of one block file that changed outside its cache and have not
// reached the file yet.
//
// Between two commits of an index block nothing is written to its files: every change of an item
// (a node or record, addressed by the offset of its start) that the cache does not hold is kept
// here whole, and reads see it before the file. A commit writes them through the block's journal
// (engine/block_journal.h) and then forgets them. Items never straddle each other: every offset is
// the start of a whole item of the given size.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace qx {

class PendingItems {
 public:
  explicit PendingItems(int32_t item_size = 1) : item_size_(item_size) {}

  void Reset(int32_t item_size);
  // Whether the item that holds [offset, offset + size) is pending; the range must lie in one item.
  bool Holds(int64_t offset) const { return items_.count(ItemStart(offset)) != 0; }
  // Copies bytes out of a pending item (Holds must be true).
  void Read(int64_t offset, void* out, int64_t size) const;
  // Changes bytes of an item; an item that is not pending yet is first read whole by `load`
  // (item start, buffer): false when that read fails, and nothing changes.
  bool Write(int64_t offset, const void* in, int64_t size,
             const std::function<bool(int64_t, char*)>& load);
  // Adds a new item at `offset` with the given content (item_size bytes).
  void Append(int64_t offset, const char* content);

  // Calls `item` (offset, bytes, size) for each pending item in file order.
  void ForEach(const std::function<void(int64_t, const char*, int64_t)>& item) const;
  int64_t Bytes() const { return static_cast<int64_t>(items_.size()) * item_size_; }
  bool Empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }

 private:
  int64_t ItemStart(int64_t offset) const;

  int32_t item_size_;
  std::map<int64_t, std::string> items_;
};

}  // namespace qx
