/*
 * Keeps the zones in memory in step with the stored folder list and each folder's ini file.
 * ReadStoredState takes a fingerprint of the store, Refresh compares it with the last one, and
 * Load rebuilds Trains, Names and Current from it while reusing zone objects already there. Names
 * is derived from Trains, and Current points into Trains, so code that drops zones must also
 * settle both. Job statuses exist only in memory and protect a zone from being reloaded or dropped
 * by Load.
 */
#include "search/train_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "engine/block_list.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "search/day_number.h"
#include "search/settings_registry.h"

namespace qx {
namespace {

constexpr std::string_view kCurrentBaseName = "CurrentBase";

// The order of the zone selector: case-insensitive in code page order, then exact bytes, so names
// that differ only in case keep a fixed order and both stay listed.
bool NameBefore(const std::string& a, const std::string& b) {
  const int folded = AnsiCompareText(a, b);
  return folded != 0 ? folded < 0 : a < b;
}

// p = (done * 100 - 100) / total with total raised to done and to 1; a job that has not handled
// its first document yet shows 0, not a negative share.
int64_t ProgressPercent(uint32_t done, uint32_t total) {
  // With 50 of 200 done this gives (5000 - 100) / 200 = 24. Raising the divisor to done keeps the
  // share below 100 even when more documents turn up than were counted, and raising it to 1 avoids
  // a division by zero.
  const int64_t divisor = std::max<int64_t>({total, done, 1});
  return std::max<int64_t>((static_cast<int64_t>(done) * 100 - 100) / divisor, 0);
}

std::string WithProgress(std::string_view text, uint32_t done, uint32_t total) {
  return std::string(text) + "  (" + std::to_string(ProgressPercent(done, total)) + "%)";
}

}  // namespace

TTrainList::TTrainList(std::string settings_key) : SettingsKey(std::move(settings_key)) {
  const std::string current_base =
      RegReadString(RegRoot::CurrentUser, CommonKey(), kCurrentBaseName);
  // The fingerprint is taken before the ini files are read, so a change made in between still
  // differs at the next Refresh.
  loaded_state_ = ReadStoredState();
  Load(loaded_state_);
  if (!current_base.empty()) {
    Select(current_base);
  } else if (!Names.empty()) {
    Select(Names.front());
  }
  Loaded = true;
}

TTrainList::~TTrainList() { SaveCurrentZone(); }

TTrainList::StoredState TTrainList::ReadStoredState() const {
  StoredState state;
  RegReadList(RegRoot::CurrentUser, SettingsKey + "\\DataBases", state.Folders);
  for (const std::string& folder : state.Folders) {
    struct stat info {};
    if (::stat(JoinPath(folder, kDatabaseIniName).c_str(), &info) == 0) {
      // An existing ini file adds two stamps, time and size. A missing one adds a single negative
      // stamp that tells a folder without the file (-1) from a missing folder (-2), so a disk that
      // is mounted again counts as a change.
      state.Stamps.push_back(info.st_mtim.tv_sec * 1'000'000'000 + info.st_mtim.tv_nsec);
      state.Stamps.push_back(info.st_size);
    } else {
      state.Stamps.push_back(DirectoryExists(folder) ? -1 : -2);
    }
  }
  return state;
}

bool TTrainList::Refresh() {
  StoredState state = ReadStoredState();
  if (state == loaded_state_) return false;
  loaded_state_ = std::move(state);
  Load(loaded_state_);
  return true;
}

void TTrainList::Load(const StoredState& state) {
  DbPath = RegReadString(RegRoot::CurrentUser, SettingsKey, "DBPath");
  // The name is copied because Current may point to a zone that is freed when Trains is replaced
  // below.
  const std::string current = CurrentName();
  std::vector<std::unique_ptr<TTrain>> loaded;
  for (const std::string& folder : state.Folders) {
    const auto same_folder = [&](const std::unique_ptr<TTrain>& train) {
      // Zones moved out of Trains leave null entries behind, so the pointer is tested first.
      return train && train->Dir == folder;
    };
    // A folder listed twice yields one zone; its first place in the list counts.
    if (std::any_of(loaded.begin(), loaded.end(), same_folder)) continue;
    auto known = std::find_if(Trains.begin(), Trains.end(), same_folder);
    // Moving the known object over, instead of making a new one, keeps outside pointers to the
    // zone valid.
    std::unique_ptr<TTrain> train =
        known != Trains.end() ? std::move(*known) : std::make_unique<TTrain>(folder);
    // Load would overwrite the job status with kZoneReady or another stored-state result, so a
    // zone with a running job is left alone.
    if (!IsJobStatus(train->Status)) train->Load();
    if (train->Status == kZoneNotLoadable) continue;
    loaded.push_back(std::move(train));
  }
  // A zone whose job runs here stays listed until the job ends, whatever the store says now.
  for (std::unique_ptr<TTrain>& train : Trains) {
    if (train && IsJobStatus(train->Status)) loaded.push_back(std::move(train));
  }
  // Zones that were not moved over are freed here, and pointers to them end with them.
  Trains = std::move(loaded);
  RebuildNames();
  // A current zone that is gone gives way to the first one.
  Current = nullptr;
  // If no zone was current before, none is chosen here.
  if (!current.empty() && !Select(current) && !Names.empty()) Select(Names.front());
}

void TTrainList::RebuildNames() {
  Names.clear();
  for (const auto& train : Trains) {
    // Inserting at the lower bound keeps the list sorted: "b", "a", "A" end up as "A", "a", "b".
    // Two folders with the same name give one entry, and Find then answers with the first of them
    // in Trains.
    const auto place = std::lower_bound(Names.begin(), Names.end(), train->Name, NameBefore);
    if (place == Names.end() || *place != train->Name) Names.insert(place, train->Name);
  }
}

std::string TTrainList::CommonKey() const { return SettingsKey + "\\Config\\Common"; }

TTrain* TTrainList::Find(std::string_view name) const {
  for (const auto& train : Trains) {
    if (train->Name == name) return train.get();
  }
  return nullptr;
}

bool TTrainList::Select(std::string_view name) {
  TTrain* train = Find(name);
  if (!train) return false;
  Current = train;
  return true;
}

std::string TTrainList::CurrentName() const { return Current ? Current->Name : std::string(); }

TTrain* TTrainList::AddZone(std::string_view name, std::string file_types, std::string dirs,
                            std::string dirs_exclude) {
  auto train = std::make_unique<TTrain>(JoinPath(DbPath, name), std::move(file_types),
                                        std::move(dirs), std::move(dirs_exclude));
  // The constructor sets kZoneCreating only after the folder loaded with a name, so any other
  // status means failure.
  if (train->Status != kZoneCreating) return nullptr;
  train->StoreLists();
  train->StoreShedule();
  train->StoreLastUpdate();
  TTrain* added = train.get();
  // The name is saved first because the erase below may free the current zone, when it is the
  // older entry for this same folder. Current is then looked up again by name.
  const std::string current = CurrentName();
  std::erase_if(Trains, [&](const auto& listed) { return listed->Dir == added->Dir; });
  Trains.push_back(std::move(train));
  RebuildNames();
  Current = Find(current);
  if (!Current) Current = added;
  return added;
}

bool TTrainList::SetZoneLists(std::string_view name, std::string file_types, std::string dirs,
                              std::string dirs_exclude) {
  TTrain* train = Find(name);
  if (!train) return false;
  // The zone takes the new lists in memory even when storing them fails; the result tells only
  // about the file.
  train->FileTypes = std::move(file_types);
  train->Dirs = std::move(dirs);
  train->DirsExclude = std::move(dirs_exclude);
  return train->StoreLists();
}

void TTrainList::SetStatus(std::string_view name, int32_t status) {
  // Whoever sets a job status must set another one when the job ends, or Load will go on skipping
  // the zone.
  if (TTrain* train = Find(name)) train->Status = status;
}

int32_t TTrainList::GetStatus(std::string_view name) const {
  const TTrain* train = Find(name);
  return train ? train->Status : kZoneUnknown;
}

int32_t TTrainList::CurrentStatus() const { return Current ? Current->Status : kZoneUnknown; }

bool TTrainList::MarkUpdated(std::string_view name) {
  TTrain* train = Find(name);
  if (!train) return false;
  train->LastUpdate = TodayDayNumber();
  return train->StoreLastUpdate();
}

bool TTrainList::SetCurrentShedule(int32_t shedule) {
  if (!Current) return false;
  Current->Shedule = shedule;
  return Current->StoreShedule();
}

void TTrainList::Delete(std::string_view name) {
  // The name must not be a view into Names or into the zone itself, as both are erased while it is
  // still being compared.
  const auto listed = std::find(Names.begin(), Names.end(), name);
  if (listed == Names.end()) return;
  Names.erase(listed);
  std::erase_if(Trains, [&](const std::unique_ptr<TTrain>& train) { return train->Name == name; });
  // The first name becomes current even when the deleted zone was not the current one.
  Current = Names.empty() ? nullptr : Find(Names.front());
}

bool TTrainList::VerifyStatus() const {
  return std::none_of(Trains.begin(), Trains.end(),
                      [](const auto& train) { return IsJobStatus(train->Status); });
}

std::string TTrainList::DueZone(int32_t today) const {
  for (const auto& train : Trains) {
    // Zones with a running job and unavailable zones are passed over. Once MarkUpdated has set
    // today's date, the zone is no longer due, so the next call can reach the next one.
    if (train->Status == kZoneReady && train->IsDue(today)) return train->Name;
  }
  return {};
}

std::string TTrainList::DueZone() const { return DueZone(TodayDayNumber()); }

std::vector<std::string> TTrainList::LiveZoneNames() const {
  std::vector<std::string> names;
  for (const auto& train : Trains) {
    // An unavailable zone may still hold kLive from an earlier load, so the schedule alone is not
    // enough.
    if (train->Shedule == kLive && train->Status != kZoneUnavailable) names.push_back(train->Name);
  }
  return names;
}

std::string TTrainList::StatusText(uint32_t done, uint32_t total) const {
  if (!Current) return {};
  switch (Current->Status) {
    case kZoneReady:
      return "Ready";
    case kZoneCreating:
      return WithProgress("Creating", done, total);
    case kZoneUpdating:
      return WithProgress("View", done, total);
    case kZoneUnknown:
      return "Unknown";
    case kZoneCounting:
      return "Make statistic";
    case kZoneUnavailable:
      return "Unavailable";
    default:
      return {};
  }
}

bool TTrainList::SaveCurrentZone() const {
  // Without a current zone this writes "", which the constructor reads as no choice and answers
  // with the first name.
  return RegWriteStr(RegRoot::CurrentUser, CommonKey(), kCurrentBaseName, CurrentName());
}

}  // namespace qx
