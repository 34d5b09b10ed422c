// FileCache: the start of one block file held in memory while the block is indexed.
//
// The cache mirrors bytes [0, Used()) of its file and is the only up-to-date copy of them: the
// block reads and writes every node or record that lies wholly inside the cache there. Used()
// always ends on an item boundary (the 64-byte header plus whole items), so no node or record
// straddles the end of the cache.
//
// The cache grows by appending zeroed items at its end while its end is the end of the file and
// its capacity allows. It remembers which items changed since they last reached the file
// (`ForEachDirtyRun`, `ClearDirty`): the block commits exactly those, never the whole cache.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/file_handle.h"

namespace qx {

class FileCache {
 public:
  // Reads the start of the file, at most `capacity` bytes cut down to whole items of `item_size`
  // after the header; the cache may later grow by appends up to that capacity (also cut to whole
  // items). False when the read fails (the cache is then invalid).
  bool Load(const FileHandle& file, int64_t file_size, int64_t capacity, int32_t item_size);
  // Frees the memory; the cache is invalid afterwards.
  void Release();

  bool Valid() const { return valid_; }
  int64_t Used() const { return used_; }
  int64_t Capacity() const { return capacity_; }

  // Whether the bytes [offset, offset + size) lie wholly inside the cached part.
  bool Holds(int64_t offset, int64_t size) const {
    return valid_ && offset >= 0 && size >= 0 && offset <= used_ - size;
  }
  // Copies bytes out of or into the cache; the range must be held. Writing marks the items it
  // touches changed.
  void Read(int64_t offset, void* out, int64_t size) const;
  void Write(int64_t offset, const void* in, int64_t size);

  // Appends `size` zero bytes (one item) when the cache ends at `file_end` and its capacity
  // allows; false otherwise (the caller then keeps the item elsewhere).
  bool TryAppend(int64_t file_end, int32_t size);
  // Raises the capacity (cut to whole items, never lowered).
  void GrowCapacity(int64_t capacity);
  // Sets address room aside for the cache to grow to `most` bytes in place, so that growing never
  // copies it (nor holds two copies at once). The system backs the room only as the cache grows
  // into it.
  void ReserveRoom(int64_t most);

  // Calls `run` (offset, bytes, size) for each run of adjacent changed items, in file order.
  void ForEachDirtyRun(const std::function<void(int64_t, const char*, int64_t)>& run) const;
  bool HasDirty() const { return dirty_items_ != 0; }
  int64_t DirtyBytes() const { return dirty_items_ * item_size_; }
  // Forgets the changes once they are in the file.
  void ClearDirty();

 private:
  int64_t WholeItems(int64_t bytes) const;
  void MarkDirty(int64_t offset, int64_t size);

  std::vector<char> bytes_;
  int64_t used_ = 0;
  int64_t capacity_ = 0;
  int32_t item_size_ = 1;
  bool valid_ = false;
  std::vector<bool> dirty_;  // per item after the header
  int64_t dirty_items_ = 0;
};

}  // namespace qx
