#include "search/zone_watcher.h"

#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/files.h"

namespace qx {
namespace {

// Everything that changes a file's content or presence, and what ends a folder's watch.
constexpr uint32_t kWatchMask = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::pair<uint64_t, uint64_t> IdentityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// The identity of the folder at `path`; {0, 0} when no folder is there.
std::pair<uint64_t, uint64_t> FolderIdentity(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {0, 0};
  return IdentityOf(info);
}

// The path with its links resolved; the path itself when it cannot be resolved (it is missing).
std::string Resolved(const std::string& path) {
  // With a null buffer realpath allocates the result with malloc, hence free as the deleter.
  const std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), free);
  return resolved ? std::string(resolved.get()) : path;
}

}  // namespace

ZoneWatcher::ZoneWatcher(std::vector<std::string> folders, std::vector<std::string> excluded,
                         std::chrono::milliseconds quiet_time)
    : folders_(std::move(folders)), excluded_(std::move(excluded)), quiet_time_(quiet_time) {}

ZoneWatcher::~ZoneWatcher() {
  if (fd_ >= 0) close(fd_);
}

bool ZoneWatcher::Start() {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  // Folders named through a link are watched, and reported, under their resolved paths, as the
  // zone walk finds them.
  for (std::string& folder : folders_) folder = Resolved(folder);
  for (std::string& folder : excluded_) {
    folder = Resolved(folder);
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) excluded_ids_.push_back(IdentityOf(info));
  }
  folder_ids_.assign(folders_.size(), Identity{0, 0});
  for (size_t i = 0; i < folders_.size(); ++i) WatchZoneFolder(i);
  return true;
}

void ZoneWatcher::WatchZoneFolder(size_t i) {
  const std::string& folder = folders_[i];
  folder_ids_[i] = IsLeftOut(folder) ? Identity{0, 0} : FolderIdentity(folder);
  if (folder_ids_[i] != Identity{0, 0}) WatchTree(folder, false);
}

void ZoneWatcher::LookAtZoneFolders() {
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (IsLeftOut(folders_[i])) continue;
    // A folder missing at the start was kept as named: it may resolve now.
    const std::string resolved = Resolved(folders_[i]);
    const Identity now = FolderIdentity(resolved);
    if (now == folder_ids_[i]) continue;
    if (now == Identity{0, 0}) {
      folder_ids_[i] = now;  // gone: whatever comes there later is watched
      continue;
    }
    DropTree(folders_[i]);
    folders_[i] = resolved;
    WatchZoneFolder(i);
    returned_ = true;
  }
}

bool ZoneWatcher::IsLeftOut(const std::string& path) const {
  return std::any_of(excluded_.begin(), excluded_.end(),
                     [&](const std::string& folder) { return IsAtOrBelow(path, folder); });
}

bool ZoneWatcher::AddWatch(const std::string& folder) {
  const int watch = inotify_add_watch(fd_, folder.c_str(), kWatchMask);
  if (watch < 0) {
    // Nothing clears limited_ again. Other failures, such as a folder that has just vanished, only
    // leave that folder unwatched.
    if (errno == ENOSPC) limited_ = true;
    return false;
  }
  // The kernel hands out one watch per folder (inode): a folder seen under a second path, after a
  // move, keeps only its newest path.
  const auto old = folder_of_.find(watch);
  if (old != folder_of_.end()) watch_of_.erase(old->second);
  folder_of_[watch] = folder;
  watch_of_[folder] = watch;
  return true;
}

void ZoneWatcher::WatchTree(const std::string& top, bool report_files) {
  struct stat top_info {};
  if (lstat(top.c_str(), &top_info) != 0 || !S_ISDIR(top_info.st_mode)) return;
  std::vector<std::string> stack{top};
  while (!stack.empty()) {
    const std::string folder = std::move(stack.back());
    stack.pop_back();
    // The watch comes before the listing, so a file made in between is heard of, not lost.
    if (!AddWatch(folder)) continue;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) continue;
    while (const dirent* entry = readdir(dir.get())) {
      const std::string_view name = entry->d_name;
      if (IsHiddenName(name)) continue;
      const std::string path = JoinPath(folder, name);
      struct stat info {};
      if (lstat(path.c_str(), &info) != 0) continue;
      if (S_ISREG(info.st_mode)) {
        if (report_files) Changed(path);
      } else if (S_ISDIR(info.st_mode) && info.st_dev == top_info.st_dev && !IsLeftOut(path) &&
                 std::find(excluded_ids_.begin(), excluded_ids_.end(), IdentityOf(info)) ==
                     excluded_ids_.end()) {
        stack.push_back(path);
      }
    }
  }
}

void ZoneWatcher::DropTree(const std::string& top) {
  for (auto it = watch_of_.begin(); it != watch_of_.end();) {
    if (IsAtOrBelow(it->first, top)) {
      // The kernel answers a removed watch with IN_IGNORED; by then the descriptor is out of
      // folder_of_, so Handle passes over that event.
      inotify_rm_watch(fd_, it->second);
      folder_of_.erase(it->second);
      it = watch_of_.erase(it);
    } else {
      ++it;
    }
  }
}

// Each event overwrites the stamp and so restarts the quiet time: with 1000 ms, events at 0, 400
// and 900 ms make the path ready at 1900 ms.
void ZoneWatcher::Changed(const std::string& path) { pending_[path] = Clock::now(); }

void ZoneWatcher::Handle(int watch, uint32_t mask, const std::string& name) {
  if (mask & IN_Q_OVERFLOW) {
    overflowed_ = true;
    return;
  }
  const auto found = folder_of_.find(watch);
  if (found == folder_of_.end()) return;  // a watch already dropped
  const std::string folder = found->second;
  if (mask & IN_UNMOUNT) {
    // The zone folder keeps the identity of what is left at its place (an empty mount point), so
    // only a file system mounted there again, or another folder, is watched anew.
    const auto zone_folder = std::find(folders_.begin(), folders_.end(), folder);
    if (zone_folder != folders_.end()) {
      folder_ids_[zone_folder - folders_.begin()] = FolderIdentity(folder);
    }
    return;  // IN_IGNORED follows and drops the watch
  }
  if (mask & IN_IGNORED) {
    watch_of_.erase(folder);
    folder_of_.erase(found);
    return;
  }
  if (mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
    // Only a zone folder itself is heard of this way: its parent is not watched.
    if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) {
      DropTree(folder);
      Changed(folder);
    }
    return;
  }
  if (name.empty() || IsHiddenName(name)) return;
  const std::string path = JoinPath(folder, name);
  if (IsLeftOut(path)) return;
  if (!(mask & IN_ISDIR)) {
    Changed(path);
  } else if (mask & (IN_CREATE | IN_MOVED_TO)) {
    WatchTree(path, true);
  } else if (mask & (IN_DELETE | IN_MOVED_FROM)) {
    DropTree(path);
    Changed(path);
  }
}

void ZoneWatcher::ReadEvents() {
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) return;  // EAGAIN: nothing more is there
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const ssize_t name_at = at + static_cast<ssize_t>(sizeof event);
      if (name_at + static_cast<ssize_t>(event.len) > got) return;
      // The name is padded with NUL bytes up to its length.
      const std::string name(buffer + name_at, strnlen(buffer + name_at, event.len));
      Handle(event.wd, event.mask, name);
      // An event for "keeper.txt" has a 16-byte header and a name padded from 10 to 16 bytes, so
      // the next one starts 32 bytes on.
      at = name_at + event.len;
    }
  }
}

std::chrono::milliseconds ZoneWatcher::UntilQuiet(std::chrono::milliseconds longest) const {
  auto wait = std::max(longest, std::chrono::milliseconds(0));
  const Clock::time_point now = Clock::now();
  for (const auto& [path, last] : pending_) {
    // Rounded up, so that a wait does not end a fraction of a millisecond before the path is
    // quiet. With a longest wait of 5000 ms and an event 300 ms ago, 700 ms remain of 1000.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(last + quiet_time_ - now);
    wait = std::clamp(left, std::chrono::milliseconds(0), wait);
  }
  return wait;
}

void ZoneWatcher::Wait(std::chrono::milliseconds longest) {
  pollfd waiting{fd_, POLLIN, 0};
  if (poll(&waiting, 1, static_cast<int>(UntilQuiet(longest).count())) > 0) ReadEvents();
}

ZoneWatcher::Changes ZoneWatcher::Take(Clock::time_point now) {
  Changes changes;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (now - it->second >= quiet_time_) {
      changes.Paths.push_back(it->first);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(changes.Paths.begin(), changes.Paths.end());
  changes.NeedsFullUpdate = std::exchange(overflowed_, false);
  changes.FolderReturned = std::exchange(returned_, false);
  changes.WatchLimitReached = limited_ && !limit_told_;
  limit_told_ = limited_;
  return changes;
}

}  // namespace qx
