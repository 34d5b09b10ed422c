// TTrainList: the search zones of the current user, which one is current, and their statuses and
// schedules.
//
// The user hive below the settings key holds the zone folders (subkey "DataBases", written by the
// database layer and only read here), the database folder ("DBPath") and the current zone
// ("Config\Common", value "CurrentBase"). Construction loads every listed folder that holds a
// named "database.ini" (others are skipped silently, not removed); new zones are created in
// DbPath/<name>. Names compare case-sensitively. `Names` is kept sorted for the zone selector:
// without regard to case first (code page order), exact bytes between names that differ only in
// case.
//
// The list owns its zones; `Current` points into `Trains` or is null. `Save` writes "CurrentBase"
// and the settings of every zone; destruction saves too. Operations that name a zone not in the
// list do nothing, or answer kZoneUnknown or null. Single thread.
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

  // Adds a zone over the database just created in DbPath/<name> (status kZoneCreating) and makes
  // it current when none is; null when the folder does not load as a zone.
  TTrain* AddZone(std::string_view name, std::string file_types, std::string dirs,
                  std::string dirs_exclude);
  void SetZoneLists(std::string_view name, std::string file_types, std::string dirs,
                    std::string dirs_exclude);
  void SetStatus(std::string_view name, int32_t status);
  int32_t GetStatus(std::string_view name) const;
  int32_t CurrentStatus() const;
  // Sets the zone's LastUpdate to today.
  void MarkUpdated(std::string_view name);
  // Sets the current zone's schedule and saves the list; nothing without a current zone.
  void SetCurrentShedule(int32_t shedule);
  // Removes the zone from `Names` and every zone of that name from `Trains`, then makes the
  // alphabetically first remaining zone current (null when none is left).
  void Delete(std::string_view name);

  // True when no zone job runs: every zone is kZoneReady.
  bool VerifyStatus() const;
  // The first zone, in `Trains` order, whose schedule is due on that day; "" when none is.
  std::string DueZone(int32_t today) const;
  std::string DueZone() const;

  // The status text of the current zone ("" without one), with the progress of a running job:
  // "Ready", "Creating  (p%)", "View  (p%)", "Unknown", "Make statistic", where
  // p = (done * 100 - 100) / max(total, done, 1), never below 0.
  std::string StatusText(uint32_t done, uint32_t total) const;

  // Writes "CurrentBase" and stores every zone; false when any write failed.
  bool Save() const;

  std::vector<std::unique_ptr<TTrain>> Trains;  // load (registry) order, new zones appended
  std::string SettingsKey;
  std::string DbPath;
  std::vector<std::string> Names;  // sorted
  TTrain* Current = nullptr;
  bool Loaded = false;

 private:
  void AddName(const std::string& name);
  std::string CommonKey() const;
};

}  // namespace qx
