// ZoneWatcher: tells which paths of one search zone changed on disk, through Linux inotify.
//
// Start places a watch on every folder at and below the zone folders, leaving out what a zone walk
// leaves out: excluded folders (by path and by identity) with everything below them, names that
// start with ".", symbolic links and other file systems. A folder that appears later (made, or
// moved in) is watched at once and every file below it counts as changed; a folder that is deleted
// or moved away loses its watches and its own path is reported (it stands for everything that was
// below it).
//
// A changed path is reported once it has been quiet for the quiet time (no event on it since): a
// burst of writes to one file is reported once, and a file is not reported while it is still being
// written. A path reported and then changed again (also while its caller indexes it) is reported
// again after another quiet time. Paths are reported whether they still exist or not; the caller
// looks.
//
// A zone folder that is not there (a disk not mounted yet, a folder deleted or moved away) is
// looked at again by LookAtZoneFolders; once it is there, or another folder or file system took
// its place, it is watched, and Take asks for a full update once (`FolderReturned`): what it holds
// was not heard of. A zone folder whose file system was unmounted keeps its place until something
// else appears there, so the empty folder left behind is not taken for the zone's content.
//
// When the kernel's event queue overflowed, events were lost: Take says so once per overflow
// (`NeedsFullUpdate`). When the user's watch limit (fs.inotify.max_user_watches) stops a watch
// from being placed, the folders without one go unseen: Take says so once (`WatchLimitReached`)
// and `Limited` stays true, so the caller falls back to full updates.
//
// Owns its inotify descriptor (closed on destruction). No threads: the caller waits (Wait, or its
// own loop on Descriptor()) and then calls Take. Single thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qx {

class ZoneWatcher {
 public:
  using Clock = std::chrono::steady_clock;

  // What Take hands over.
  struct Changes {
    std::vector<std::string> Paths;  // quiet since the quiet time, in byte order
    bool NeedsFullUpdate = false;    // the event queue overflowed since the last Take
    bool FolderReturned = false;     // a zone folder came (back) since the last Take: update all
    bool WatchLimitReached = false;  // the watch limit was met for the first time
  };

  ZoneWatcher(std::vector<std::string> folders, std::vector<std::string> excluded,
              std::chrono::milliseconds quiet_time = std::chrono::milliseconds(1000));
  ~ZoneWatcher();
  ZoneWatcher(const ZoneWatcher&) = delete;
  ZoneWatcher& operator=(const ZoneWatcher&) = delete;

  // Makes the inotify instance and watches the zone's folders (a zone folder that does not exist
  // is skipped). False when inotify cannot be had at all (errno set); the watch limit is no
  // failure here (see `Limited`).
  bool Start();

  // The inotify descriptor (non-blocking), for a caller that waits on it with others; -1 before
  // Start.
  int Descriptor() const { return fd_; }

  // How long until the next pending path becomes quiet, at most `longest` (0 when one is quiet).
  std::chrono::milliseconds UntilQuiet(std::chrono::milliseconds longest) const;
  // Waits until an event arrives, a pending path becomes quiet or `longest` has passed, whichever
  // is first, and reads every event that is there.
  void Wait(std::chrono::milliseconds longest);
  // Reads every event that is there without waiting.
  void ReadEvents();
  // Watches each zone folder that is there now under another identity than the one it was last
  // watched under (it came back, or another folder or file system is there now). Costs one stat
  // a zone folder: callers that wait in a loop call it once a turn.
  void LookAtZoneFolders();

  // The paths quiet at `now` (taken out of the pending ones) and the notices not yet handed over.
  Changes Take(Clock::time_point now = Clock::now());

  // Whether some folder could not be watched for the watch limit.
  bool Limited() const { return limited_; }
  // How many folders are watched.
  size_t WatchCount() const { return folder_of_.size(); }

 private:
  using Identity = std::pair<uint64_t, uint64_t>;  // device and inode; {0, 0} for none

  // Watches `folder` and every walkable folder below it; with `report_files` every regular file
  // found counts as changed (a folder that appeared).
  void WatchTree(const std::string& folder, bool report_files);
  // Watches zone folder `i` as it is now (nothing when it is not there) and keeps its identity.
  void WatchZoneFolder(size_t i);
  bool AddWatch(const std::string& folder);
  // Drops the watches of `folder` and of every folder below it.
  void DropTree(const std::string& folder);
  bool IsLeftOut(const std::string& path) const;
  void Handle(int watch, uint32_t mask, const std::string& name);
  void Changed(const std::string& path);

  std::vector<std::string> folders_;
  std::vector<Identity> folder_ids_;  // of each zone folder as last watched; {0, 0}: not there
  std::vector<std::string> excluded_;
  std::vector<Identity> excluded_ids_;
  std::chrono::milliseconds quiet_time_;
  int fd_ = -1;
  std::unordered_map<int, std::string> folder_of_;     // watch -> folder
  std::unordered_map<std::string, int> watch_of_;      // folder -> watch
  std::unordered_map<std::string, Clock::time_point> pending_;  // path -> its last event
  bool overflowed_ = false;
  bool returned_ = false;
  bool limited_ = false;
  bool limit_told_ = false;
};

}  // namespace qx
