// DatabaseLock: the advisory lock that one writer holds on a database folder.
//
// Indexing, removing documents and deleting a database write its files; two programs (the window
// program and quarrix-cli) doing so at once would corrupt them. A writer takes an exclusive flock
// on "database.lock" in the folder without waiting and keeps it until it closes the database; a
// second writer is refused (the database answers 262). Searching takes no lock. The lock ends with
// the holding process, so a crash never leaves a database locked. Not copyable.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// What taking the lock came to; the refusals say why, so the user hears what is wrong.
enum class LockOutcome {
  Held,           // this object holds the lock now (also when it held it already)
  InUse,          // another holder has it
  FolderMissing,  // the database folder does not exist
  NotWritable,    // the lock file cannot be made (a read-only folder, a full disk)
};

class DatabaseLock {
 public:
  static constexpr std::string_view kFileName = "database.lock";

  DatabaseLock() = default;
  ~DatabaseLock() { Release(); }
  DatabaseLock(const DatabaseLock&) = delete;
  DatabaseLock& operator=(const DatabaseLock&) = delete;

  // Takes the lock of the folder without waiting.
  LockOutcome Acquire(const std::string& folder);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace qx
