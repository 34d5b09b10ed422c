/*
 * Moves a zone's settings between memory and the "DataBase" section of its ini file. Both
 * constructors go through Load, which fills the fields and decides the status. The Store methods
 * turn fields back into text and hand them to StoreKeys, which does the writing. Changing a field
 * stores nothing by itself, so a caller sets the field first and then calls the matching Store
 * method.
 */
#include "search/train.h"

#include <optional>
#include <utility>

#include "engine/block_list.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/number.h"
#include "search/day_number.h"
#include "search/text_utilities.h"

namespace qx {
namespace {

constexpr std::string_view kSection = "DataBase";
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kStoredSeparator = "|";

// One key holds a whole list: the lines "C:\A" and "D:\B" become "C:\A|D:\B", and FromStoredList
// turns them back.
std::string ToStoredList(std::string_view lines) {
  return ReplaceAll(lines, kLineBreak, kStoredSeparator);
}

std::string FromStoredList(std::string_view stored) {
  return ReplaceAll(stored, kStoredSeparator, kLineBreak);
}

int32_t SheduleFromText(std::string_view text) {
  const std::optional<int32_t> code = ParseInt32(text);
  if (!code) return kEveryWeek;
  return *code >= kEveryDay && *code <= kLive ? *code : kNever;
}

}  // namespace

bool IsJobStatus(int32_t status) {
  return status == kZoneCreating || status == kZoneUpdating || status == kZoneCounting;
}

std::string ZoneSourceText(std::string_view file_types, std::string_view dirs,
                           std::string_view dirs_exclude) {
  std::string text(file_types);
  text += '|';
  text += dirs;
  text += '|';
  text += dirs_exclude;
  return text;
}

TTrain::TTrain(std::string dir) : Dir(std::move(dir)) { Load(); }

TTrain::TTrain(std::string dir, std::string file_types, std::string dirs, std::string dirs_exclude)
    : Dir(std::move(dir)) {
  Load();
  // When the folder did not load, the status stays as Load left it, which is how AddZone notices
  // the failure.
  if (Status != kZoneReady) return;
  FileTypes = std::move(file_types);
  Dirs = std::move(dirs);
  DirsExclude = std::move(dirs_exclude);
  LastUpdate = TodayDayNumber();
  Shedule = kEveryWeek;
  Status = kZoneCreating;
}

std::string TTrain::IniPath() const { return JoinPath(Dir, kDatabaseIniName); }

void TTrain::Load() {
  if (!DirectoryExists(Dir)) {
    // Only name and status change here: a zone loaded earlier keeps its lists, schedule and last
    // update while its folder is away.
    Name = FileNamePart(Dir);
    Status = Name.empty() ? kZoneNotLoadable : kZoneUnavailable;
    return;
  }
  IniFile ini(IniPath());
  if (!ini.Load()) {
    Status = kZoneNotLoadable;
    return;
  }
  Name = ini.ReadString(kSection, "Name");
  FileTypes = FromStoredList(ini.ReadString(kSection, "FileTypes"));
  Dirs = FromStoredList(ini.ReadString(kSection, "Dirs"));
  DirsExclude = FromStoredList(ini.ReadString(kSection, "DirsExclude"));
  Shedule = SheduleFromText(ini.ReadString(kSection, "Shedule", "1"));
  LastUpdate = ini.ReadInteger(kSection, "LastUpdate", kDefaultLastUpdate);
  Status = Name.empty() ? kZoneNotLoadable : kZoneReady;
}

bool TTrain::StoreKeys(const std::vector<std::pair<std::string_view, std::string>>& values) const {
  const std::string path = IniPath();
  return EditIniFile(path, [&](IniFile& ini) {
    // Tested inside the locked edit, not before it, so a file deleted in the meantime is noticed.
    if (!FileExists(path)) return false;
    for (const auto& [key, value] : values) ini.WriteString(kSection, key, value);
    return true;
  });
}

bool TTrain::StoreLists() const {
  return StoreKeys({{"FileTypes", ToStoredList(FileTypes)},
                    {"Dirs", ToStoredList(Dirs)},
                    {"DirsExclude", ToStoredList(DirsExclude)}});
}

bool TTrain::StoreShedule() const { return StoreKeys({{"Shedule", std::to_string(Shedule)}}); }

bool TTrain::StoreLastUpdate() const {
  return StoreKeys({{"LastUpdate", std::to_string(LastUpdate)}});
}

bool TTrain::IsDue(int32_t today) const {
  constexpr int32_t kIntervalDays[] = {1, 7, 30};
  // This also keeps the index below within the table's three entries.
  if (Shedule < kEveryDay || Shedule >= kNever) return false;
  // A weekly zone last updated on day 45000 is due from day 45007 on. A LastUpdate later than
  // today gives a negative difference, so the zone is not due.
  return static_cast<int64_t>(today) - LastUpdate >= kIntervalDays[Shedule];
}

std::string TTrain::SourceText() const { return ZoneSourceText(FileTypes, Dirs, DirsExclude); }

}  // namespace qx
