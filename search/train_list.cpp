#include "search/train_list.h"

#include <algorithm>
#include <utility>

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
  DbPath = RegReadString(RegRoot::CurrentUser, SettingsKey, "DBPath");
  std::vector<std::string> folders;
  RegReadList(RegRoot::CurrentUser, SettingsKey + "\\DataBases", folders);
  for (std::string& folder : folders) {
    auto train = std::make_unique<TTrain>(std::move(folder));
    if (train->Status == kZoneNotLoadable) continue;
    AddName(train->Name);
    Trains.push_back(std::move(train));
  }
  if (!current_base.empty()) {
    Select(current_base);
  } else if (!Names.empty()) {
    Select(Names.front());
  }
  Loaded = true;
}

TTrainList::~TTrainList() { Save(); }

std::string TTrainList::CommonKey() const { return SettingsKey + "\\Config\\Common"; }

void TTrainList::AddName(const std::string& name) {
  const auto place = std::lower_bound(Names.begin(), Names.end(), name, NameBefore);
  if (place == Names.end() || *place != name) Names.insert(place, name);
}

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
  if (train->Status == kZoneNotLoadable) return nullptr;
  TTrain* added = train.get();
  AddName(added->Name);
  Trains.push_back(std::move(train));
  if (!Current) Current = added;
  return added;
}

void TTrainList::SetZoneLists(std::string_view name, std::string file_types, std::string dirs,
                              std::string dirs_exclude) {
  TTrain* train = Find(name);
  if (!train) return;
  train->FileTypes = std::move(file_types);
  train->Dirs = std::move(dirs);
  train->DirsExclude = std::move(dirs_exclude);
}

void TTrainList::SetStatus(std::string_view name, int32_t status) {
  if (TTrain* train = Find(name)) train->Status = status;
}

int32_t TTrainList::GetStatus(std::string_view name) const {
  const TTrain* train = Find(name);
  return train ? train->Status : kZoneUnknown;
}

int32_t TTrainList::CurrentStatus() const { return Current ? Current->Status : kZoneUnknown; }

void TTrainList::MarkUpdated(std::string_view name) {
  if (TTrain* train = Find(name)) train->LastUpdate = TodayDayNumber();
}

void TTrainList::SetCurrentShedule(int32_t shedule) {
  if (!Current) return;
  Current->Shedule = shedule;
  Save();
}

void TTrainList::Delete(std::string_view name) {
  const auto listed = std::find(Names.begin(), Names.end(), name);
  if (listed == Names.end()) return;
  Names.erase(listed);
  std::erase_if(Trains, [&](const std::unique_ptr<TTrain>& train) { return train->Name == name; });
  Current = Names.empty() ? nullptr : Find(Names.front());
}

bool TTrainList::VerifyStatus() const {
  return std::all_of(Trains.begin(), Trains.end(),
                     [](const auto& train) { return train->Status == kZoneReady; });
}

std::string TTrainList::DueZone(int32_t today) const {
  for (const auto& train : Trains) {
    if (train->IsDue(today)) return train->Name;
  }
  return {};
}

std::string TTrainList::DueZone() const { return DueZone(TodayDayNumber()); }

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
    default:
      return {};
  }
}

bool TTrainList::Save() const {
  bool saved = RegWriteStr(RegRoot::CurrentUser, CommonKey(), kCurrentBaseName, CurrentName());
  for (const auto& train : Trains) saved = train->Store() && saved;
  return saved;
}

}  // namespace qx
