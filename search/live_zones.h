// LiveZones: watches a set of search zones (search/zone_watcher.h, one watcher per zone) and says
// when each needs an update, for a front that runs the updates (quarrix-cli watch).
//
// A zone is due once changed paths in it have been quiet for the quiet time; after an overflow of
// the event queue, or when a zone folder came (back: a disk mounted later), the whole zone, once;
// every `full_interval` while some of its folders go unwatched for the watch limit; and, after an
// update that did not finish (`Finished` with false, for example while another program writes the
// zone), again after `retry_interval`. Each due zone is handed out once per cause; changes that
// come while the front updates it make it due again.
//
// Owns its watchers. The front waits (Wait, or its own loop over the watchers' descriptors), takes
// what is due (TakeDue) and reports each update's end (Finished). Single thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/train.h"
#include "search/zone_watcher.h"

namespace qx {

class LiveZones {
 public:
  using Clock = ZoneWatcher::Clock;

  // One zone to update now.
  struct Due {
    std::string Zone;
    std::vector<std::string> Paths;  // the changed paths that became quiet, in byte order
    bool Full = false;               // the whole zone: events lost, some unwatched, a folder came
    bool Overflowed = false;         // the event queue overflowed (Full is set)
    bool WatchLimitReached = false;  // the watch limit was met for the first time in this zone
  };

  explicit LiveZones(std::chrono::milliseconds quiet_time = std::chrono::seconds(1),
                     std::chrono::milliseconds full_interval = std::chrono::minutes(10),
                     std::chrono::milliseconds retry_interval = std::chrono::seconds(5));

  // Starts watching the zone's folders, leaving out its excluded folders and `index_folder`
  // (the folder of the indexes, which every update writes). False when inotify cannot be had.
  bool Watch(const TTrain& zone, const std::string& index_folder);
  // Whether the zone is watched over the folders and excluded folders it has now (a zone whose
  // lists changed is to be watched again).
  bool WatchesAsIs(const TTrain& zone) const;
  // Stops watching the zone; nothing when it is not watched.
  void Unwatch(std::string_view zone);
  // The names of the zones watched, in the order they were watched.
  std::vector<std::string> Zones() const;

  // Waits until a watcher has events, a changed path becomes quiet or `longest` has passed, reads
  // the events that are there and looks whether a missing zone folder came. An interrupting signal
  // ends the wait early.
  void Wait(std::chrono::milliseconds longest);

  // The zones due at `now`, in the order they were watched.
  std::vector<Due> TakeDue(Clock::time_point now = Clock::now());

  // How the update of a zone handed out by TakeDue ended; one that did not finish is due again
  // (in full) after the retry interval.
  void Finished(const std::string& zone, bool done, Clock::time_point now = Clock::now());

  size_t Count() const { return zones_.size(); }

 private:
  struct Watched {
    std::string Zone;
    std::string Dirs;          // the zone's folder lists as they were watched
    std::string DirsExclude;
    std::unique_ptr<ZoneWatcher> Watcher;
    Clock::time_point NextFull;   // of a zone whose watcher is limited
    Clock::time_point RetryAt;    // of a zone whose last update did not finish
    bool Retry = false;
  };

  std::chrono::milliseconds quiet_time_;
  std::chrono::milliseconds full_interval_;
  std::chrono::milliseconds retry_interval_;
  std::vector<Watched> zones_;
};

}  // namespace qx
