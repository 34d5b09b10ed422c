/*
 * Wraps one descriptor, with -1 meaning closed. Moving and closing swap in -1, so a descriptor has
 * one owner and is closed once; Open first closes what the handle held, even if the new open then
 * fails. Reads and writes take explicit offsets through pread and pwrite and leave the file
 * position alone.
 */
#include "platform/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qx {

FileHandle::~FileHandle() { Close(); }

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool FileHandle::Open(const std::string& path, Mode mode) {
  Close();
  // A read-only open of a FIFO without a writer would block; with O_NONBLOCK it returns, and fstat
  // can refuse it.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::CreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case Mode::ReadOnly: flags |= O_RDONLY; break;
  }
  const int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) return false;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // O_NONBLOCK only guarded the open
  fd_ = fd;
  return true;
}

void FileHandle::Close() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
}

bool FileHandle::ReadAt(int64_t offset, void* buffer, size_t size) const {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = pread(fd_, out, size, offset);
    if (n < 0 && errno == EINTR) continue;
    // For pread, 0 is the end of the file, a failure while bytes are still wanted.
    if (n <= 0) return false;
    out += n;
    offset += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool FileHandle::WriteAt(int64_t offset, const void* buffer, size_t size) {
  const auto* in = static_cast<const char*>(buffer);
  while (size > 0) {
    const ssize_t n = pwrite(fd_, in, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in += n;
    offset += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int64_t FileHandle::Size() const {
  struct stat st{};
  return fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool FileHandle::Truncate(int64_t size) { return ftruncate(fd_, size) == 0; }

bool FileHandle::Sync() { return fdatasync(fd_) == 0; }

}  // namespace qx
