#include "search/si_qx.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "common/descriptor.h"
#include "platform/line_list.h"
#include "platform/messages.h"
#include "search/ql_translation.h"
#include "search/trace.h"
#include "search/zone_status_hook.h"

namespace qx {
namespace {

// The interface whose zone job is running: the data source's callbacks carry no context, so they
// report to it.
TSI_QX* running_job = nullptr;

// Counting: one more document found.
int32_t CountingCallback(int64_t, int64_t, const char*) {
  if (running_job) ++running_job->TotalDocs;
  return 1;
}

// Indexing: one more document handled; the status display shows its path.
int32_t IndexingCallback(int64_t, int64_t, const char* descriptor) {
  if (running_job) ++running_job->DoneDocs;
  ShowZoneStatus("", ParseDescriptor(descriptor ? descriptor : "").Path);
  return 1;
}

std::string JobTrace(std::string_view job, std::string_view zone, std::string_view file_types,
                     std::string_view dirs) {
  std::string text = "SI_QX::";
  text += job;
  text += ' ';
  text += zone;
  text += '|';
  text += file_types;
  text += '|';
  text += dirs;
  return text;
}

}  // namespace

// One operation on the stack at a time: a second entry point refuses while this one runs.
class TSI_QX::Operation {
 public:
  // entered_ records whether this object set the flag, so the destructor of a refused Operation
  // does not clear the flag of the one still running.
  explicit Operation(TSI_QX& si) : si_(si), entered_(!si.in_operation_) {
    if (entered_) si_.in_operation_ = true;
  }
  ~Operation() {
    if (entered_) si_.in_operation_ = false;
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  explicit operator bool() const { return entered_; }

 private:
  TSI_QX& si_;
  bool entered_;
};

// A zone job: an operation during which `Busy` is set and the callbacks report to this interface.
class TSI_QX::Job {
 public:
  explicit Job(TSI_QX& si) : operation_(si), si_(si) {
    if (!operation_) return;
    si_.Busy = 1;
    // If a job of another TSI_QX is already running, its pointer is kept and put back afterwards,
    // so its callbacks report to it again. The global has no lock, so jobs must nest on one
    // thread.
    previous_ = std::exchange(running_job, &si_);
  }
  ~Job() {
    if (!operation_) return;
    running_job = previous_;
    si_.Busy = 0;
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  explicit operator bool() const { return static_cast<bool>(operation_); }

 private:
  // Declared first and therefore destroyed last: ~Job resets running_job and Busy while
  // in_operation_ still keeps other entry points out.
  Operation operation_;
  TSI_QX& si_;
  TSI_QX* previous_ = nullptr;
};

TSI_QX::TSI_QX(std::string program_path, std::string settings_key, int32_t& stop_requested)
    : ProgramPath(std::move(program_path)),
      SettingsKey(std::move(settings_key)),
      StopRequested(stop_requested) {
  Busy = 1;
  Kernel = MakeKernel();
  // Keeps the status of this first kernel; RecreateKernel returns the later one and leaves
  // StartStatus alone.
  StartStatus = Kernel->Status;
  TrainList = std::make_unique<TTrainList>(SettingsKey);
  Busy = 0;
}

// Resetting by hand fixes the order whatever the member declarations say: the kernel goes while
// TrainList still exists.
TSI_QX::~TSI_QX() {
  Kernel.reset();
  TrainList.reset();
  Converters.clear();
}

std::unique_ptr<TqxKernel> TSI_QX::MakeKernel() const {
  return std::make_unique<TqxKernel>(kProductName, ProgramPath, SettingsKey, TranslateQuery);
}

ResultCode TSI_QX::RecreateKernel() {
  const Operation operation(*this);
  if (!operation) return QX_BUSY;
  Kernel.reset();
  Kernel = MakeKernel();
  return Kernel->Status;
}

ResultCode TSI_QX::Search(std::string_view zone, std::string_view query,
                          std::vector<std::string>& words, std::vector<std::string>& hits) {
  const Operation operation(*this);
  if (!operation) return QX_BUSY;
  SearchZone = zone;
  return Kernel->Search(zone, query, kDefaultSearchField, words, hits, &StopRequested);
}

TWordsAdapter* TSI_QX::WordsAdapter() {
  EnumeratedObject first;
  if (Kernel->Enumerate(0, kEnumerateServers, first) != QX_OK || !first.Server) return nullptr;
  return first.Server->Words;
}

std::unique_ptr<TRecBlock> TSI_QX::GetDocumentFields(std::string_view descriptor) {
  const Operation operation(*this);
  if (!operation) return nullptr;
  return Kernel->GetDocument(SearchZone, descriptor);
}

uint32_t TSI_QX::RemoveDocument(std::string_view descriptor) {
  const Operation operation(*this);
  if (!operation) return 0;
  return Kernel->RemoveDocument(SearchZone, descriptor);
}

bool TSI_QX::SelectZone(std::string_view zone) { return TrainList->Select(zone); }

bool TSI_QX::RefreshZones() {
  const Operation operation(*this);
  if (!operation) return false;
  return ReadStoredZones();
}

bool TSI_QX::ReadStoredZones() {
  // Refused only while a kernel operation runs, which then holds the databases it uses.
  IgnoreResult(Kernel->RefreshDatabases());
  return TrainList->Refresh();
}

ResultCode TSI_QX::RefuseUnavailable(std::string_view zone) const {
  const TTrain* train = TrainList->Find(zone);
  if (!train || train->Status != kZoneUnavailable) return QX_OK;
  ShowMessageBox("The folder of the Search Zone cannot be found:\n" + train->Dir);
  return QX_DATABASE_NOT_OPENED;
}

std::string TSI_QX::StatusText() const {
  // The constructor makes the kernel before TrainList, so a request for the text in between finds
  // a null pointer.
  if (!TrainList || !TrainList->Loaded) return {};
  return TrainList->StatusText(DoneDocs, TotalDocs);
}

ResultCode TSI_QX::CountDocuments(std::string_view zone, std::string_view file_types,
                                  std::string_view dirs, std::string_view dirs_exclude,
                                  TProgressCallback callback) {
  const Job job(*this);
  if (!job) return QX_BUSY;
  return CountZone(file_types, dirs, dirs_exclude, callback);
}

ResultCode TSI_QX::CountZone(std::string_view file_types, std::string_view dirs,
                             std::string_view dirs_exclude, TProgressCallback callback) {
  return Kernel->PrepareSources(kZoneDataSource, {ZoneSourceText(file_types, dirs, dirs_exclude)},
                                callback, &StopRequested);
}

ResultCode TSI_QX::CreateBase(std::string_view zone, std::string_view file_types,
                              std::string_view dirs, std::string_view dirs_exclude) {
  const Job job(*this);
  if (!job) return QX_BUSY;
  ReadStoredZones();
  Trace(JobTrace("CreateBase", zone, file_types, dirs));
  if (Kernel->CreateDataBase(zone, zone, kZoneDataServer) != QX_OK) return Kernel->Status;
  // Listed and stored before indexing starts: a run that never ends (the process killed) leaves a
  // zone the user can update or delete, never a database that no zone names.
  TrainList->AddZone(zone, std::string(file_types), std::string(dirs), std::string(dirs_exclude));
  TrainList->SaveCurrentZone();
  // The zone exists now whatever the indexing gives: its status and `LastRun` tell how it went.
  IgnoreResult(IndexZone(zone, file_types, dirs, dirs_exclude));
  return QX_OK;
}

ResultCode TSI_QX::AppendBase(std::string_view zone, std::string_view file_types,
                              std::string_view dirs, std::string_view dirs_exclude) {
  const Job job(*this);
  if (!job) return QX_BUSY;
  ReadStoredZones();
  if (const ResultCode refused = RefuseUnavailable(zone); refused != QX_OK) return refused;
  return IndexZone(zone, file_types, dirs, dirs_exclude);
}

ResultCode TSI_QX::IndexZone(std::string_view zone, std::string_view file_types,
                             std::string_view dirs, std::string_view dirs_exclude) {
  Trace(JobTrace("AppendBase", zone, file_types, dirs));
  DoneDocs = 0;
  TrainList->SetZoneLists(zone, std::string(file_types), std::string(dirs),
                          std::string(dirs_exclude));
  if (TrainList->GetStatus(zone) != kZoneCreating) TrainList->SetStatus(zone, kZoneUpdating);
  const ResultCode state =
      Kernel->IndexData(zone, kZoneDataSource, {ZoneSourceText(file_types, dirs, dirs_exclude)},
                        IndexingCallback, &StopRequested);
  TakeRunFigures();
  TrainList->SetStatus(zone, kZoneReady);
  // A run that took place counts as an update, also when the user stopped it; a database or data
  // source that could not be opened does not.
  if (state == QX_OK) TrainList->MarkUpdated(zone);
  return state;
}

void TSI_QX::TakeRunFigures() {
  LastRun = Kernel->LastRun;
  // Nothing below a missing folder was taken for gone; the user hears why it was not searched.
  for (const std::string& folder : LastRun.MissingFolders) {
    ShowMessageBox("Path not found: " + folder);
  }
}

ResultCode TSI_QX::UpdateZone(std::string_view zone) {
  const Job job(*this);
  if (!job) return QX_BUSY;
  ReadStoredZones();
  const TTrain* train = TrainList->Find(zone);
  if (!train) return QX_NOT_FOUND;
  if (const ResultCode refused = RefuseUnavailable(zone); refused != QX_OK) return refused;
  const std::string file_types = train->FileTypes;
  const std::string dirs = train->Dirs;
  const std::string dirs_exclude = train->DirsExclude;
  TotalDocs = 0;
  DoneDocs = 0;
  TrainList->SetStatus(zone, kZoneCounting);
  ShowZoneStatus(zone, "");
  // The count only feeds the progress figures: indexing walks the zone again all the same.
  IgnoreResult(CountZone(file_types, dirs, dirs_exclude, CountingCallback));
  TrainList->SetStatus(zone, kZoneReady);
  ShowZoneStatus(zone, "");
  ShowZoneStatus(zone, kZoneStatusOn);
  if (StopRequested == 0 && IndexZone(zone, file_types, dirs, dirs_exclude) == QX_OK) {
    // Removed documents still take room in the index; once they outnumber the live ones, the
    // zone is built anew.
    const TqxKernel::IndexRunFigures update = LastRun;
    const uint32_t removed = update.Stored - std::min(update.Live, update.Stored);
    if (StopRequested == 0 && update.Pruned && update.MissingFolders.empty() &&
        removed > update.Live) {
      // The update stands either way; `Compacted` below tells whether the rebuild took place.
      IgnoreResult(RebuildZone(*TrainList->Find(zone)));
      // The closing figures stay the update's; the new index's size comes with them.
      const TqxKernel::IndexRunFigures rebuild = LastRun;
      LastRun = update;
      LastRun.Compacted = rebuild.Compacted;
      if (rebuild.Compacted) LastRun.Stored = rebuild.Stored;
    }
  }
  ShowZoneStatus(zone, kZoneStatusOff);
  return QX_OK;
}

ResultCode TSI_QX::UpdatePaths(std::string_view zone, const std::vector<std::string>& paths) {
  const Job job(*this);
  if (!job) return QX_BUSY;
  ReadStoredZones();
  const TTrain* train = TrainList->Find(zone);
  if (!train) return QX_NOT_FOUND;
  if (const ResultCode refused = RefuseUnavailable(zone); refused != QX_OK) return refused;
  // The data source walks the paths that are still there; the others are only taken out.
  std::vector<std::string> present;
  for (const std::string& path : paths) {
    if (std::filesystem::exists(std::filesystem::symlink_status(path))) present.push_back(path);
  }
  const std::string source =
      ZoneSourceText(train->FileTypes, JoinLineList(present), train->DirsExclude);
  TrainList->SetStatus(zone, kZoneUpdating);
  const ResultCode state =
      Kernel->UpdatePaths(zone, kZoneDataSource, source, paths, &StopRequested);
  LastRun = Kernel->LastRun;
  TrainList->SetStatus(zone, kZoneReady);
  return state;
}

ResultCode TSI_QX::CompactZone(std::string_view zone) {
  const Job job(*this);
  if (!job) return QX_BUSY;
  ReadStoredZones();
  const TTrain* train = TrainList->Find(zone);
  if (!train) return QX_NOT_FOUND;
  if (const ResultCode refused = RefuseUnavailable(zone); refused != QX_OK) return refused;
  if (TrainList->GetStatus(zone) != kZoneReady) return QX_BUSY;
  TotalDocs = 0;
  ShowZoneStatus(zone, kZoneStatusOn);
  const ResultCode state = RebuildZone(*train);
  ShowZoneStatus(zone, kZoneStatusOff);
  return state;
}

ResultCode TSI_QX::RebuildZone(const TTrain& train) {
  const std::string zone = train.Name;
  DoneDocs = 0;
  TrainList->SetStatus(zone, kZoneUpdating);
  const ResultCode rebuilt = Kernel->RebuildDataBase(
      zone, kZoneDataSource, {ZoneSourceText(train.FileTypes, train.Dirs, train.DirsExclude)},
      IndexingCallback, &StopRequested);
  const ResultCode state = rebuilt == QX_OK ? QX_OK : Kernel->Status;
  TakeRunFigures();
  TrainList->SetStatus(zone, kZoneReady);
  return state;
}

ResultCode TSI_QX::DeleteZone(std::string_view zone) {
  const Job job(*this);
  if (!job) return QX_BUSY;
  ReadStoredZones();
  const int32_t status = TrainList->GetStatus(zone);
  if (status == kZoneUnknown) return QX_NOT_FOUND;
  if (const ResultCode refused = RefuseUnavailable(zone); refused != QX_OK) return refused;
  if (status != kZoneReady) return QX_BUSY;
  const ResultCode deleted = Kernel->DeleteDataBase(zone);
  if (deleted != QX_OK) return deleted;
  TrainList->Delete(zone);
  TrainList->SaveCurrentZone();
  return QX_OK;
}

ResultCode TSI_QX::ReloadConverters() {
  const Operation operation(*this);
  if (!operation) return QX_BUSY;
  Converters.clear();
  EnumeratedObject converters;
  if (Kernel->Enumerate(0, kEnumerateSources | kInfoConverters, converters) == QX_OK) {
    for (const TConverterInfo& info : converters.Converters) {
      Converters.push_back(info.Name + "|" + info.Extensions);
    }
  }
  return QX_OK;
}

}  // namespace qx
