/*
 * Takes and drops an exclusive, non-blocking flock through one descriptor, whose value of -1 means
 * that no lock is held.
 */
#include "engine/database_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace qx {

LockOutcome DatabaseLock::Acquire(const std::string& folder) {
  if (Held()) return LockOutcome::Held;
  const std::string path = JoinPath(folder, kFileName);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return errno == ENOENT || errno == ENOTDIR ? LockOutcome::FolderMissing
                                               : LockOutcome::NotWritable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may overwrite errno, which tells a busy lock from other failures.
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? LockOutcome::InUse : LockOutcome::NotWritable;
  }
  fd_ = fd;
  return LockOutcome::Held;
}

void DatabaseLock::Release() {
  if (!Held()) return;
  flock(fd_, LOCK_UN);
  // The lock file itself stays in the folder.
  close(fd_);
  fd_ = -1;
}

}  // namespace qx
