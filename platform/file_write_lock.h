// FileWriteLock: the exclusive advisory lock (flock) on "<file>.lock" that serialises every
// read-modify-write of one settings file (a registry hive, a zone's "database.ini") across all
// Quarrix processes. The file itself is replaced whole by rename, so the lock lives on a file of
// its own beside it. Construction waits for the lock; it is held until destruction, and ends with
// the process, so a crash never leaves it taken. With `Wait::No` construction does not wait: the
// lock is held only when nobody else held it. Not copyable.
#pragma once

#include <string>

namespace qx {

class FileWriteLock {
 public:
  enum class Wait { Yes, No };

  explicit FileWriteLock(const std::string& file_path, Wait wait = Wait::Yes);
  ~FileWriteLock();
  FileWriteLock(const FileWriteLock&) = delete;
  FileWriteLock& operator=(const FileWriteLock&) = delete;

  // False when the lock file cannot be made or locked (a missing or read-only folder), or, without
  // waiting, when another holder has it.
  bool Held() const { return fd_ >= 0; }

  static std::string LockPathOf(const std::string& file_path) { return file_path + ".lock"; }

 private:
  int fd_ = -1;
};

}  // namespace qx
