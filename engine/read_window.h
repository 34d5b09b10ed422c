// ReadWindow: reads of one file served from a window of its bytes held in memory, so that reading
// a file front to back in small pieces (the storage index entries, a chunk's records in identifier
// order) costs one system call per window instead of one or two per piece.
//
// A read that falls outside the window moves the window to start at the read's offset and fills it
// from the file, never past `file_end` (the length the owner knows: bytes past it are not the
// owner's yet). A read larger than the window goes to the file directly. The window holds a copy:
// its owner calls Forget before or after every write to the file, or the window would answer with
// the old bytes. Borrows nothing; single thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_handle.h"

namespace qx {

class ReadWindow {
 public:
  static constexpr size_t kDefaultCapacity = 64 * 1024;

  explicit ReadWindow(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // Reads exactly `size` bytes at `offset` of the file, which must lie below `file_end`; false
  // when they do not or the file read fails (the window is then empty).
  bool Read(const FileHandle& file, int64_t offset, void* out, size_t size, int64_t file_end);
  // Empties the window: the next read goes to the file.
  void Forget() { filled_ = 0; }

 private:
  size_t capacity_;
  std::vector<char> bytes_;
  int64_t start_ = 0;
  size_t filled_ = 0;
};

}  // namespace qx
