// ReadWindow: reads of one file served from a window of its bytes held in memory, so that reading
// a file front to back in small pieces (the storage index entries, a chunk's records in identifier
// order) costs one system call per window instead of one or two per piece.
//
// A read that falls outside the window moves the window to start at the read's offset and fills it
// from the file, never past `file_end` (the length the owner knows: bytes past it are not the
// owner's yet). The fill adapts to the reading: a miss just past the window (reading on through
// the file) doubles the next fill up to the capacity, any other miss starts again at kFirstFill,
// so scattered reads (the few hits of a rare word) copy little. A read larger than the window goes
// to the file directly. The window holds a copy: its owner calls Forget before or after every
// write to the file, or the window would answer with the old bytes. Borrows nothing; single
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_handle.h"

namespace qx {

class ReadWindow {
 public:
  static constexpr size_t kDefaultCapacity = 64 * 1024;
  static constexpr size_t kFirstFill = 4 * 1024;

  explicit ReadWindow(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // Reads exactly `size` bytes at `offset` of the file, which must lie below `file_end`; false
  // when they do not or the file read fails (the window is then empty).
  bool Read(const FileHandle& file, int64_t offset, void* out, size_t size, int64_t file_end);
  // The same bytes without a copy: a pointer into the window, valid until the next call on it;
  // null where Read would answer false, and for more bytes than the window's capacity (the size
  // must be 1 or more).
  const char* View(const FileHandle& file, int64_t offset, size_t size, int64_t file_end) {
    const int64_t end = offset + static_cast<int64_t>(size);
    if (offset >= start_ && end <= start_ + static_cast<int64_t>(filled_) && end <= file_end) {
      return bytes_.data() + (offset - start_);
    }
    return Fill(file, offset, size, file_end);
  }
  size_t Capacity() const { return capacity_; }
  // Empties the window: the next read goes to the file.
  void Forget() { filled_ = 0; }

 private:
  static bool Inside(int64_t offset, size_t size, int64_t file_end);
  // View's answer when the bytes are not all in the window: the window moved to them.
  const char* Fill(const FileHandle& file, int64_t offset, size_t size, int64_t file_end);

  size_t capacity_;
  size_t next_fill_ = kFirstFill;
  std::vector<char> bytes_;
  int64_t start_ = 0;
  size_t filled_ = 0;
};

}  // namespace qx
