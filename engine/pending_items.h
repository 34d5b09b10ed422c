// PendingItems: the nodes or records of one block file that changed outside its cache and have not
// reached the file yet.
//
// Between two commits of an index block nothing is written to its files: every change of an item
// (a node or record, addressed by the offset of its start) that the cache does not hold is kept
// here whole, and reads see it before the file. A commit writes them through the block's journal
// (engine/block_journal.h) and then forgets them. Items never straddle each other: every offset is
// the start of a whole item of the given size.
//
// Adjacent items are kept together in runs of at most kRunBytes, so the items a growing file
// appends past its cache cost their bytes and little more (one item alone costs its bytes, a
// map node and a string). A run's room doubles as it grows, up to kRunBytes and never past it.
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
  bool Holds(int64_t offset) const;
  // Copies bytes out of a pending item (Holds must be true).
  void Read(int64_t offset, void* out, int64_t size) const;
  // Changes bytes of an item; an item that is not pending yet is first read whole by `load`
  // (item start, buffer): false when that read fails, and nothing changes.
  bool Write(int64_t offset, const void* in, int64_t size,
             const std::function<bool(int64_t, char*)>& load);
  // Adds a new item at `offset` with the given content (item_size bytes).
  void Append(int64_t offset, const char* content);

  // Calls `run` (offset, bytes, size) for each run of adjacent pending items, in file order.
  void ForEachRun(const std::function<void(int64_t, const char*, int64_t)>& run) const;
  int64_t Bytes() const { return bytes_; }
  bool Empty() const { return runs_.empty(); }
  void Clear() {
    runs_.clear();
    bytes_ = 0;
  }

  static constexpr size_t kRunBytes = size_t{64} << 10;

 private:
  using Runs = std::map<int64_t, std::string>;

  int64_t ItemStart(int64_t offset) const;
  // The run that holds the item starting at `start`, or end.
  Runs::iterator FindRun(int64_t start);
  Runs::const_iterator FindRun(int64_t start) const;
  // Makes the item at `start` (not pending yet) pending with the content: at the end of the run
  // just before it when that run ends there and has room, else as a run of its own. Its bytes.
  char* Insert(int64_t start, const char* content);

  int32_t item_size_;
  Runs runs_;  // by the offset of their first item
  int64_t bytes_ = 0;
};

}  // namespace qx
