/*
 * Holds an flock on a separate lock file for the object's lifetime; closing the descriptor gives
 * the lock up, while the lock file stays in place.
 */
#include "platform/file_write_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace qx {

FileWriteLock::FileWriteLock(const std::string& file_path, Wait wait)
    : fd_(open(LockPathOf(file_path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
  if (fd_ < 0) return;
  const int operation = wait == Wait::Yes ? LOCK_EX : LOCK_EX | LOCK_NB;
  while (flock(fd_, operation) != 0) {
    if (errno == EINTR) continue;
    close(fd_);
    fd_ = -1;
    return;
  }
}

FileWriteLock::~FileWriteLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace qx
