// TTrain: one search zone — an index database together with what it covers (document types,
// folders to scan, folders to leave out), its update schedule and the day of its last update.
//
// A zone's settings live in section "DataBase" of "database.ini" in its database folder, next to
// the database's own keys; "Name" is written by the database and only read here. Lists are held
// with CR LF between entries and stored with "|" between entries. The file is shared by every
// Quarrix process: each change writes only the keys it changes, in a locked read-modify-write
// (platform/ini_file.h, EditIniFile), so one process never writes back another's older values.
// `Status` is never stored: a job cut short by a crash leaves no trace in the file. Single thread;
// the zone list (search/train_list.h) owns every TTrain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx {

// Zone statuses.
inline constexpr int32_t kZoneReady = 0;
inline constexpr int32_t kZoneCreating = 1;
inline constexpr int32_t kZoneUpdating = 2;      // being updated or extended
inline constexpr int32_t kZoneUnknown = 3;       // only as the answer for a zone that is missing
inline constexpr int32_t kZoneCounting = 4;      // "Make statistic"
inline constexpr int32_t kZoneNotLoadable = 5;   // never kept in the zone list
inline constexpr int32_t kZoneUnavailable = 6;   // its folder is missing (a disk not mounted)

// Whether a zone job of this process is running on a zone of that status.
bool IsJobStatus(int32_t status);

// Schedule codes, in the order the schedule dialog offers them.
inline constexpr int32_t kEveryDay = 0;
inline constexpr int32_t kEveryWeek = 1;
inline constexpr int32_t kEveryMonth = 2;
inline constexpr int32_t kNever = 3;
// Kept up to date as files change while `quarrix-cli watch` runs; never due for the scheduled
// update. Stored as 4: programs that know only 0..3 read it as kNever.
inline constexpr int32_t kLive = 4;

// "LastUpdate" of a file that has none: 6 December 1999, so a scheduled zone is due at once.
inline constexpr int32_t kDefaultLastUpdate = 36500;

// The text the zone data source walks: file types, folders and excluded folders, each in its
// CR LF separated form, joined by "|".
std::string ZoneSourceText(std::string_view file_types, std::string_view dirs,
                           std::string_view dirs_exclude);

class TTrain {
 public:
  // Loads the zone of a database folder (Load).
  explicit TTrain(std::string dir);
  // A new zone over a database that has just been created (its "Name" is written already): loads
  // it, then takes the three lists, `LastUpdate` today, `Shedule` kEveryWeek and `Status`
  // kZoneCreating; kZoneNotLoadable when the folder does not load.
  TTrain(std::string dir, std::string file_types, std::string dirs, std::string dirs_exclude);

  // Reads the zone's stored settings again: `Status` kZoneReady when "database.ini" gives a name;
  // kZoneUnavailable when the folder does not exist (the name is then the folder's); else
  // kZoneNotLoadable. "Shedule" that is not a number reads as kEveryWeek, a number outside 0..4 as
  // kNever.
  void Load();

  // Each writes its keys into "database.ini", keeping every other key: the three lists
  // ("FileTypes", "Dirs", "DirsExclude"), "Shedule", "LastUpdate". False when the file is missing
  // (a deleted zone is never recreated as a nameless file) or cannot be written.
  bool StoreLists() const;
  bool StoreShedule() const;
  bool StoreLastUpdate() const;

  // Whether the schedule asks for an update on the given day (a day number, search/day_number.h):
  // never for kNever and kLive; otherwise when at least 1, 7 or 30 whole days have passed since LastUpdate.
  bool IsDue(int32_t today) const;

  // ZoneSourceText of the zone's own lists.
  std::string SourceText() const;

  std::string Dir;
  std::string Name;
  int32_t Status = kZoneNotLoadable;
  std::string FileTypes;
  std::string Dirs;
  std::string DirsExclude;
  int32_t Shedule = kEveryWeek;
  int32_t LastUpdate = kDefaultLastUpdate;  // day number

 private:
  std::string IniPath() const;
  bool StoreKeys(const std::vector<std::pair<std::string_view, std::string>>& values) const;
};

}  // namespace qx
