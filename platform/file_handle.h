// FileHandle: an open file descriptor with positioned, complete reads and writes.
//
// The engine's binary files (storage index, chunks, index blocks) are read and written through it.
// Every read and write is whole or reported as failed (a short write on a full disk is a
// failure, never a silent partial record); offsets are 64-bit. The descriptor is closed when the
// handle dies. Not copyable; movable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qx {

class FileHandle {
 public:
  enum class Mode {
    ReadWrite,       // an existing file, for reading and writing
    CreateTruncate,  // made anew (emptied when it exists), for reading and writing
    ReadOnly,
  };

  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Opens a file (regular files only); false on failure, with errno set.
  bool Open(const std::string& path, Mode mode);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Reads exactly size bytes at offset; false when fewer are there or the read fails.
  bool ReadAt(int64_t offset, void* buffer, size_t size) const;
  // Writes exactly size bytes at offset; false on any failure (the file may then hold a part:
  // the caller truncates back to where it was).
  bool WriteAt(int64_t offset, const void* buffer, size_t size);
  // The current file length, -1 on failure.
  int64_t Size() const;
  bool Truncate(int64_t size);
  bool Sync();

 private:
  int fd_ = -1;
};

}  // namespace qx
