/*
 * Keeps a watcher for each live zone and tells which zones need updating. The owner loops: Wait
 * sleeps until something may be due and lets the watchers read their events, TakeDue collects the
 * work from them, and Finished reports how an update went, setting a retry after a failure.
 */
#include "search/live_zones.h"

#include <poll.h>

#include <algorithm>
#include <utility>

#include "platform/line_list.h"

namespace qx {

LiveZones::LiveZones(std::chrono::milliseconds quiet_time, std::chrono::milliseconds full_interval,
                     std::chrono::milliseconds retry_interval)
    : quiet_time_(quiet_time), full_interval_(full_interval), retry_interval_(retry_interval) {}

bool LiveZones::Watch(const TTrain& zone, const std::string& index_folder) {
  std::vector<std::string> excluded = SplitLineList(zone.DirsExclude);
  if (!index_folder.empty()) excluded.push_back(index_folder);
  auto watcher =
      std::make_unique<ZoneWatcher>(SplitLineList(zone.Dirs), std::move(excluded), quiet_time_);
  // The zone is added only once its watcher runs, so a failed start leaves the list as it was.
  if (!watcher->Start()) return false;
  zones_.push_back(Watched{zone.Name, zone.Dirs, zone.DirsExclude, std::move(watcher),
                           Clock::now() + full_interval_, {}, false});
  return true;
}

bool LiveZones::WatchesAsIs(const TTrain& zone) const {
  // The folder lists are compared as written, so the same folders in another order count as a
  // change.
  return std::any_of(zones_.begin(), zones_.end(), [&zone](const Watched& watched) {
    return watched.Zone == zone.Name && watched.Dirs == zone.Dirs &&
           watched.DirsExclude == zone.DirsExclude;
  });
}

void LiveZones::Unwatch(std::string_view zone) {
  std::erase_if(zones_, [zone](const Watched& watched) { return watched.Zone == zone; });
}

std::vector<std::string> LiveZones::Zones() const {
  std::vector<std::string> names;
  for (const Watched& watched : zones_) names.push_back(watched.Zone);
  return names;
}

void LiveZones::Wait(std::chrono::milliseconds longest) {
  std::vector<pollfd> descriptors;
  auto wait = longest;
  const Clock::time_point now = Clock::now();
  for (const Watched& zone : zones_) {
    descriptors.push_back(pollfd{zone.Watcher->Descriptor(), POLLIN, 0});
    wait = zone.Watcher->UntilQuiet(wait);
    if (zone.Retry) {
      // Rounded up, so that poll does not return just before RetryAt and spin on waits of 0; an
      // overdue retry gives 0. The wait passed in must not be negative, as clamp needs ordered
      // bounds and poll would block without limit.
      wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(zone.RetryAt - now),
                        std::chrono::milliseconds(0), wait);
    }
  }
  const bool events =
      poll(descriptors.data(), descriptors.size(), static_cast<int>(wait.count())) > 0;
  // The descriptors were added in the order of zones_, so one index fits both. A failed poll
  // leaves `events` false and no revents are looked at.
  for (size_t i = 0; i < zones_.size(); ++i) {
    if (events && descriptors[i].revents != 0) zones_[i].Watcher->ReadEvents();
    zones_[i].Watcher->LookAtZoneFolders();
  }
}

std::vector<LiveZones::Due> LiveZones::TakeDue(Clock::time_point now) {
  std::vector<Due> due;
  for (Watched& zone : zones_) {
    ZoneWatcher::Changes changes = zone.Watcher->Take(now);
    Due one{zone.Zone, std::move(changes.Paths),
            changes.NeedsFullUpdate || changes.FolderReturned, changes.NeedsFullUpdate,
            changes.WatchLimitReached};
    if (zone.Watcher->Limited() && now >= zone.NextFull) {
      one.Full = true;
      // Counted from now, so intervals missed meanwhile do not pile up.
      zone.NextFull = now + full_interval_;
    }
    if (zone.Retry && now >= zone.RetryAt) {
      one.Full = true;
      zone.Retry = false;
    }
    if (one.Full || !one.Paths.empty() || one.WatchLimitReached) due.push_back(std::move(one));
  }
  return due;
}

void LiveZones::Finished(const std::string& zone, bool done, Clock::time_point now) {
  for (Watched& watched : zones_) {
    if (watched.Zone != zone || done) continue;
    // The paths handed out by TakeDue are not kept here, so the retry is a full update.
    watched.Retry = true;
    watched.RetryAt = now + retry_interval_;
  }
}

}  // namespace qx
