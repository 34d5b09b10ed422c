// FileCache: the start of one block file held in memory while the block is indexed.
//
// The cache mirrors bytes [0, Used()) of its file and is the only up-to-date copy of them: the
// block reads and writes every node or record that lies wholly inside the cache there, and every
// other one through the file. Used() always ends on an item boundary (the 64-byte header plus
// whole items), so no node or record straddles the end of the cache, and writing the cache back
// never overwrites a part of an item that was written through the file with stale bytes.
//
// The cache grows by appending zeroed items at its end while its end is the end of the file and
// its capacity allows. Before the file itself grows past the cache, the owner writes the cache
// back once (`HasUnwrittenAppends`), so the file on disk never has a gap.
#pragma once

#include <cstdint>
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
  // Copies bytes out of or into the cache; the range must be held.
  void Read(int64_t offset, void* out, int64_t size) const;
  void Write(int64_t offset, const void* in, int64_t size);

  // Appends `size` zero bytes when the cache ends at `file_end` and its capacity allows; false
  // otherwise (the caller then appends to the file).
  bool TryAppend(int64_t file_end, int32_t size);
  // Raises the capacity (cut to whole items, never lowered).
  void GrowCapacity(int64_t capacity);

  // Whether items were appended to the cache since it was last written back.
  bool HasUnwrittenAppends() const { return unwritten_appends_; }
  // Writes the cached bytes back to the file from offset 0 when anything changed since the last
  // write-back. False when the write fails.
  bool WriteBack(FileHandle& file);

 private:
  int64_t WholeItems(int64_t bytes) const;

  std::vector<char> bytes_;
  int64_t used_ = 0;
  int64_t capacity_ = 0;
  int32_t item_size_ = 1;
  bool valid_ = false;
  bool dirty_ = false;
  bool unwritten_appends_ = false;
};

}  // namespace qx
