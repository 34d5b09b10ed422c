// TTrainList: the search zones of the current user, which one is current, and their statuses and
// schedules.
//
// The user hive below the settings key holds the zone folders (subkey "DataBases", written by the
// database layer and only read here), the database folder ("DBPath") and the current zone
// ("Config\Common", value "CurrentBase"). Loading takes every listed folder
// that holds a named "database.ini" (others are skipped silently, not removed)
// and every listed folder that does not exist, as an unavailable zone named
// after its folder (a disk not mounted: it comes back with the folder); new
// zones are created in DbPath/<name>. Names compare case-sensitively. `Names`
// is kept sorted for the zone selector: without regard to case first (code page
// order), exact bytes between names that differ only in case.
//
// The stored state is the truth that every Quarrix process shares. Each change writes at once what
// it changes and nothing else (search/train.h); `Refresh` reads the stored state again when it
// changed, so zones that another process created, changed or deleted show here.
//
// The list owns its zones; `Current` points into `Trains` or is null. `SaveCurrentZone` writes
// "CurrentBase"; destruction does so too. Operations that name a zone not in the list do nothing,
// or answer kZoneUnknown or null. Single thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/train.h"

namespace qx {

class TTrainList {
 public:
  explicit TTrainList(std::string settings_key);
  ~TTrainList();
  TTrainList(const TTrainList&) = delete;
  TTrainList& operator=(const TTrainList&) = delete;

  TTrain* Find(std::string_view name) const;
  // Makes the zone current; false (and `Current` unchanged) when there is no such zone.
  bool Select(std::string_view name);
  std::string CurrentName() const;

  // Reads the stored zones again when the user hive, a listed "database.ini" or a zone folder's
  // presence changed since the last reading: every zone takes its stored settings in place (so
  // pointers to zones that stay remain valid), new ones are added and zones no longer listed are
  // dropped, except the zones of a job this process runs, which keep their status. `Current` keeps
  // its name when it can, else becomes the first name. True when anything was read.
  bool Refresh();

  // Adds a zone over the database just created in DbPath/<name> (status kZoneCreating), stores its
  // settings and makes it current when none is; null when the folder does not load as a zone.
  TTrain* AddZone(std::string_view name, std::string file_types, std::string dirs,
                  std::string dirs_exclude);
  // Each sets and stores its value of the zone (false when it cannot be stored or there is no such
  // zone): the three lists, LastUpdate (today), the current zone's schedule.
  bool SetZoneLists(std::string_view name, std::string file_types, std::string dirs,
                    std::string dirs_exclude);
  bool MarkUpdated(std::string_view name);
  bool SetCurrentShedule(int32_t shedule);
  void SetStatus(std::string_view name, int32_t status);
  int32_t GetStatus(std::string_view name) const;
  int32_t CurrentStatus() const;
  // Removes the zone from `Names` and every zone of that name from `Trains`, then makes the
  // alphabetically first remaining zone current (null when none is left).
  void Delete(std::string_view name);

  // True when no zone job runs (no zone has a job status).
  bool VerifyStatus() const;
  // The first ready zone, in `Trains` order, whose schedule is due on that day; "" when none is.
  std::string DueZone(int32_t today) const;
  std::string DueZone() const;
  // The names of the zones whose schedule is live, in `Trains` order, but for unavailable ones.
  std::vector<std::string> LiveZoneNames() const;

  // The status text of the current zone ("" without one), with the progress of a running job:
  // "Ready", "Creating  (p%)", "View  (p%)", "Unknown", "Make statistic", "Unavailable", where p =
  // (done * 100 - 100) / max(total, done, 1), never below 0.
  std::string StatusText(uint32_t done, uint32_t total) const;

  // Writes "CurrentBase"; false when it cannot be written.
  bool SaveCurrentZone() const;

  std::vector<std::unique_ptr<TTrain>> Trains;  // load (registry) order, new zones appended
  std::string SettingsKey;
  std::string DbPath;
  std::vector<std::string> Names;  // sorted
  TTrain* Current = nullptr;
  bool Loaded = false;

 private:
  // What Refresh compares: the listed folders and, per folder, whether it exists and the
  // modification time and size of its "database.ini".
  struct StoredState {
    std::vector<std::string> Folders;
    std::vector<int64_t> Stamps;
    bool operator==(const StoredState&) const = default;
  };
  StoredState ReadStoredState() const;
  void Load(const StoredState& state);
  void RebuildNames();
  std::string CommonKey() const;

  StoredState loaded_state_;
};

}  // namespace qx
