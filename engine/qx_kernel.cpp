#include "engine/qx_kernel.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/descriptor.h"
#include "engine/abstract_data_server.h"
#include "engine/words_adapter.h"
#include "platform/codepage.h"
#include "platform/file_write_lock.h"
#include "platform/files.h"
#include "platform/line_list.h"
#include "platform/messages.h"

namespace qx {
namespace {

// Null when the source has no schema to give. The block is not owned here: Enumerate copies it
// before its lease may release the source.
const TRecBlock* SchemaOf(TAbstractDataSource& source) {
  void* out = nullptr;
  return source.GetInfo(0, kInfoSchema, &out) != 0 ? static_cast<const TRecBlock*>(out) : nullptr;
}

const TDataSourceInfo* InfoOf(TAbstractDataSource& source) {
  void* out = nullptr;
  return source.GetInfo(0, kInfoRecord, &out) != 0 ? static_cast<const TDataSourceInfo*>(out)
                                                    : nullptr;
}

// A source that gives no information record counts as not opened, so it is opened without being
// closed first.
bool IsOpened(TAbstractDataSource& source) {
  const TDataSourceInfo* info = InfoOf(source);
  return info && info->Opened;
}

// A copy of a schema that keeps each field's name, number, group and flags.
TRecBlock CopySchema(const TRecBlock& schema) {
  TRecBlock copy;
  for (const auto& field : schema.Items) {
    // Empty places in the schema are skipped, so positions in the copy may differ from those in
    // the original.
    if (field) copy.Add(std::make_unique<TRecString>(*field, field->Attribute, field->Value));
  }
  return copy;
}

}  // namespace

// Marks the kernel busy for one operation; refuses (Status 262) while another runs, and (Status
// 128) when the kernel has no registries.
class TqxKernel::Operation {
 public:
  // The registries are checked before `Busy`, so a kernel without them reports 128 and not 262.
  // `Status` is reset to QX_OK only on entry; a refused operation overwrites it with the reason
  // for its refusal, even while another one runs.
  explicit Operation(TqxKernel& kernel) : kernel_(kernel) {
    if (!kernel_.ServerRegistry) {
      kernel_.Status = QX_KERNEL_NOT_CONFIGURED;
    } else if (kernel_.Busy) {
      kernel_.Status = QX_BUSY;
    } else {
      entered_ = true;
      kernel_.Busy = true;
      kernel_.Status = QX_OK;
    }
  }
  ~Operation() {
    // A refused operation must leave the mark alone, since it belongs to the one still running.
    if (entered_) kernel_.Busy = false;
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  explicit operator bool() const { return entered_; }

 private:
  TqxKernel& kernel_;
  bool entered_ = false;
};

// The data source object of one operation, released when the operation ends: always, or only when
// this operation made it (an object that PrepareSources left opened is kept for its IndexData).
class TqxKernel::SourceLease {
 public:
  enum class Release { Always, IfMadeHere };

  SourceLease(TqxKernel& kernel, std::string_view name, Release release)
      : kernel_(kernel), name_(name) {
    // Must be asked before GetDataSource, which may make the object; afterwards it would seem to
    // have existed every time.
    const bool existed = kernel_.SourceRegistry->FindCreated(name_) != nullptr;
    source_ = kernel_.GetDataSource(name_);
    // Stays false when no source was found, so the destructor deletes nothing then.
    release_ = source_ && (release == Release::Always || !existed);
  }
  ~SourceLease() {
    if (release_) kernel_.SourceRegistry->Delete(name_);
  }
  SourceLease(const SourceLease&) = delete;
  SourceLease& operator=(const SourceLease&) = delete;

  TAbstractDataSource* Get() const { return source_; }
  // Keeps the source beyond the lease: true when the lease would have released it.
  bool Keep() { return std::exchange(release_, false); }

 private:
  TqxKernel& kernel_;
  // An own copy, because the destructor needs the name after the caller's view may have ended.
  std::string name_;
  TAbstractDataSource* source_ = nullptr;
  bool release_ = false;
};

TqxKernel::TqxKernel(std::string_view name, std::string_view source_dir,
                     std::string_view registry_root, QueryTranslator translator)
    : SourceDir(source_dir), RegistryRoot(registry_root), translator_(std::move(translator)) {
  Name = name;
  Status = QX_OK;
  // Leaves all three registries null, which is what Operation later tests to refuse with 128.
  if (SourceDir.empty() || RegistryRoot.empty()) {
    Status = QX_KERNEL_NOT_CONFIGURED;
    return;
  }
  ServerRegistry = std::make_unique<TDataServerAdapter>(RegistryRoot);
  // Takes a reference to the server registry, so that one has to be made first.
  DatabaseRegistry = std::make_unique<TDataBaseAdapter>(RegistryRoot, *ServerRegistry);
  SourceRegistry = std::make_unique<TDataSourceAdapter>(RegistryRoot, SourceDir);
}

TqxKernel::~TqxKernel() {
  // The database registry was given a reference to the server registry, so it goes before it.
  DatabaseRegistry.reset();
  SourceRegistry.reset();
  ServerRegistry.reset();
}

// Reads the caller's flag anew on each call, so it can be raised in the middle of a run. A null
// pointer means the run cannot be stopped.
bool TqxKernel::Stopped() const { return StopFlag && *StopFlag != 0; }

// Sets `Status` either way, so callers can return at once on null without setting it themselves.
TDataBase* TqxKernel::GetDatabase(std::string_view name) {
  Status = QX_OK;
  TDataBase* database = DatabaseRegistry->Find(name);
  if (!database) Status = QX_NOT_FOUND;
  return database;
}

// Unlike GetDatabase, a name that is not found is also shown to the user in a message box.
TAbstractDataSource* TqxKernel::GetDataSource(std::string_view name) {
  Status = QX_OK;
  TAbstractDataSource* source = SourceRegistry->GetSource(name);
  if (!source) {
    ShowMessageBox("Missing DataSource name : " + std::string(name), kEngineErrorTitle);
    Status = QX_NOT_FOUND;
  }
  return source;
}

// Finds a database together with the first data source that feeds it. The lease is placed in the
// caller's optional so that the source lives until the caller is done. It is taken with
// IfMadeHere, so a source that PrepareSources left open survives searches in between. A database
// without data sources gives QX_NOT_FOUND.
TDataBase* TqxKernel::GetFedDatabase(std::string_view name, std::optional<SourceLease>& lease) {
  TDataBase* database = GetDatabase(name);
  if (!database) return nullptr;
  if (database->DataSources.empty()) {
    Status = QX_NOT_FOUND;
    return nullptr;
  }
  lease.emplace(*this, database->DataSources.front(), SourceLease::Release::IfMadeHere);
  return lease->Get() ? database : nullptr;
}

ResultCode TqxKernel::CreateDataBase(std::string_view name, std::string_view title,
                                     std::string_view server_name) {
  const Operation operation(*this);
  if (!operation) return QX_FAILED;
  const ResultCode created = DatabaseRegistry->CreateDatabase(name, title, server_name);
  // A name taken meanwhile and a folder another program writes are told apart from a failure.
  Status = created == QX_OK || created == QX_DATABASE_EXISTS || created == QX_BUSY
               ? created
               : QX_DATABASE_NOT_CREATED;
  return created == QX_OK ? QX_OK : QX_FAILED;
}

ResultCode TqxKernel::DeleteDataBase(std::string_view name) {
  const Operation operation(*this);
  if (!operation) return Status;
  Status = DatabaseRegistry->DeleteDatabase(name);
  return Status;
}

ResultCode TqxKernel::RefreshDatabases() {
  const Operation operation(*this);
  if (!operation) return QX_FAILED;
  DatabaseRegistry->Refresh();
  return QX_OK;
}

ResultCode TqxKernel::PrepareSources(std::string_view source_name,
                                     const std::vector<std::string>& zones,
                                     TProgressCallback callback, const int32_t* stop_flag) {
  const Operation operation(*this);
  if (!operation) return QX_FAILED;
  StopFlag = stop_flag;
  prepared_.reset();
  SourceLease lease(*this, source_name, SourceLease::Release::Always);
  TAbstractDataSource* source = lease.Get();
  if (!source) return QX_FAILED;
  if (IsOpened(*source)) source->Close();
  bool every_zone_opened = true;
  for (const std::string& zone : zones) {
    if (source->Open(zone.c_str(), callback, StopFlag) == 0) {
      every_zone_opened = false;
    } else if (callback) {
      const TDataSourceInfo* info = InfoOf(*source);
      if (info) callback(info->DocumentCount, info->TotalSize, nullptr);
    }
    if (Stopped()) break;
  }
  if (Stopped()) {
    source->Close();
  } else {
    lease.Keep();
    prepared_ = PreparedSource{std::string(source_name), zones, every_zone_opened};
  }
  Status = QX_OK;
  return QX_OK;
}

ResultCode TqxKernel::IndexData(std::string_view database_name, std::string_view source_name,
                                const std::vector<std::string>& zones, TProgressCallback callback,
                                const int32_t* stop_flag) {
  const Operation operation(*this);
  if (!operation) return Status;
  StopFlag = stop_flag;
  LastRun = IndexRunFigures{};
  // A data source left opened by PrepareSources is used only for the zone texts it was opened on.
  std::optional<PreparedSource> prepared = std::move(prepared_);
  prepared_.reset();
  if (prepared && (prepared->Name != source_name || prepared->Zones != zones)) prepared.reset();
  std::optional<SourceLease> lease;
  TDataBase* database = OpenForIndexing(database_name, source_name, lease);
  if (!database) return Status;
  TAbstractDataSource* source = lease->Get();
  StoredDocuments stored(*database);
  const TRecBlock* schema = SchemaOf(*source);
  stored.ForgetUnindexedNewest(
      [&](uint32_t id) { return KeyFindsDocument(*database, schema, id); });
  bool walked_whole = false;
  ResultCode run = IndexZones(*database, *source, zones, prepared, stored, callback,
                              LastRun.LastAdded, walked_whole);
  // Only a walk that saw everything may take what it did not deliver for gone.
  if (run == QX_OK && walked_whole) run = RemoveOutOfDate(*database, stored);
  LastRun.Live = static_cast<uint32_t>(stored.Count()) + LastRun.Added - LastRun.Removed;
  Status = CloseAfterRun(*database, run);
  return Status;
}

TDataBase* TqxKernel::OpenForIndexing(std::string_view database_name,
                                      std::string_view source_name,
                                      std::optional<SourceLease>& lease) {
  TDataBase* database = GetDatabase(database_name);
  if (!database) return nullptr;
  lease.emplace(*this, source_name, SourceLease::Release::Always);
  if (!lease->Get()) return nullptr;
  // A source that cannot be recorded now is recorded by the next run; indexing goes on.
  IgnoreResult(database->AddDataSource(source_name));
  const ResultCode opened = database->Open(kOpenIndex);
  if (opened != QX_OK) {
    Status = opened;
    return nullptr;
  }
  return database;
}

ResultCode TqxKernel::CloseAfterRun(TDataBase& database, ResultCode run) {
  LastRun.Stored = database.Storage->DocumentCount();
  const ResultCode closed = database.Close();
  return run == QX_OK && closed == QX_CHUNK_IO_ERROR ? closed : run;
}

ResultCode TqxKernel::UpdatePaths(std::string_view database_name, std::string_view source_name,
                                  std::string_view zone, const std::vector<std::string>& paths,
                                  const int32_t* stop_flag) {
  const Operation operation(*this);
  if (!operation) return Status;
  StopFlag = stop_flag;
  LastRun = IndexRunFigures{};
  prepared_.reset();
  std::optional<SourceLease> lease;
  TDataBase* database = OpenForIndexing(database_name, source_name, lease);
  if (!database) return Status;
  TAbstractDataSource* source = lease->Get();
  ResultCode run = QX_OK;
  std::vector<uint32_t> old_ids;
  std::vector<std::string> old_paths;
  for (const StoredDocuments::Live& old : StoredDocuments(*database).AtOrBelow(paths)) {
    old_ids.push_back(old.Id);
    old_paths.push_back(ParseDescriptor(old.Descriptor).Path);
  }
  if (!old_ids.empty()) run = database->RemoveDocuments(old_ids, LastRun.Removed);
  if (run == QX_OK) {
    StoredDocuments stored(*database);  // read again: the documents just removed are not found
    bool walked_whole = false;
    run = IndexZones(*database, *source, {std::string(zone)}, std::nullopt, stored, nullptr,
                     LastRun.LastAdded, walked_whole);
    LastRun.Live = static_cast<uint32_t>(stored.Count()) + LastRun.Added;
    LastRun.IndexedPaths = stored.IndexedPaths();
  }
  std::sort(old_paths.begin(), old_paths.end());
  old_paths.erase(std::unique(old_paths.begin(), old_paths.end()), old_paths.end());
  std::set_difference(old_paths.begin(), old_paths.end(), LastRun.IndexedPaths.begin(),
                      LastRun.IndexedPaths.end(), std::back_inserter(LastRun.RemovedPaths));
  Status = CloseAfterRun(*database, run);
  return Status;
}

ResultCode TqxKernel::IndexZones(TDataBase& database, TAbstractDataSource& source,
                                 const std::vector<std::string>& zones,
                                 const std::optional<PreparedSource>& prepared,
                                 StoredDocuments& stored, TProgressCallback callback,
                                 uint32_t& last_added, bool& walked_whole) {
  ResultCode run = QX_FAILED;  // stays so when no zone text opens
  bool every_zone_opened = true;
  TWalkReport walk{.Complete = 1};
  // Each zone text ends with a commit: what it indexed survives a crash in the next one.
  const auto index_opened_source = [&] {
    TakeWalkReport(source, walk, LastRun.MissingFolders);
    run = IndexDocuments(database, source, stored, callback, last_added);
    if (run == QX_OK) run = database.Commit();
    source.Close();
  };
  if (prepared && IsOpened(source)) {
    every_zone_opened = prepared->EveryZoneOpened;
    index_opened_source();
  } else {
    if (IsOpened(source)) source.Close();
    for (const std::string& zone : zones) {
      if (source.Open(zone.c_str(), nullptr, StopFlag) != 0) {
        index_opened_source();
        if (run != QX_OK) break;
      } else {
        every_zone_opened = false;
      }
      if (Stopped()) break;
    }
  }
  walked_whole = run == QX_OK && every_zone_opened && walk.Complete != 0 && !Stopped();
  LastRun.Pruned = walked_whole;
  return run;
}

ResultCode TqxKernel::RebuildDataBase(std::string_view database_name, std::string_view source_name,
                                      const std::vector<std::string>& zones,
                                      TProgressCallback callback, const int32_t* stop_flag) {
  const Operation operation(*this);
  if (!operation) return QX_FAILED;
  StopFlag = stop_flag;
  LastRun = IndexRunFigures{};
  prepared_.reset();
  TDataBase* database = GetDatabase(database_name);
  if (!database) return QX_FAILED;
  SourceLease lease(*this, source_name, SourceLease::Release::Always);
  TAbstractDataSource* source = lease.Get();
  if (!source) return QX_FAILED;
  // Held until the new index has taken the old one's place: no other writer meanwhile.
  if (database->LockFolder() != QX_OK) {
    Status = database->Status;
    return QX_FAILED;
  }
  const std::string side_root = JoinPath(FileFolderPart(database->DatabaseDir), kRebuildFolder);
  const std::string side = JoinPath(side_root, database->Name);
  std::error_code ignored;
  std::filesystem::remove_all(side, ignored);  // what a crashed rebuild left
  Status = BuildBeside(*database, side_root, source_name, *source, zones, callback);
  if (Status == QX_OK) {
    // The zone's settings go with the new index; nobody changes them until it is in place.
    const FileWriteLock settings(database->IniPath);
    // From here on the zone's folder names the new index; the old one waits beside it.
    if (!settings.Held() || database->CopyOtherSettings(side) != QX_OK ||
        !ExchangeFolders(side, database->DatabaseDir)) {
      Status = QX_DATABASE_NOT_CREATED;
    }
  }
  LastRun.Compacted = Status == QX_OK;
  database->UnlockFolder();
  std::filesystem::remove_all(side, ignored);
  std::filesystem::remove(side_root, ignored);  // only when empty
  return Status == QX_OK ? QX_OK : QX_FAILED;
}

ResultCode TqxKernel::BuildBeside(const TDataBase& database, const std::string& side_root,
                                  std::string_view source_name, TAbstractDataSource& source,
                                  const std::vector<std::string>& zones,
                                  TProgressCallback callback) {
  if (!MakeDirectories(side_root, 0700)) return QX_DATABASE_NOT_CREATED;
  TDataBase fresh(side_root, database.Name, database.Title, database.ServerName);
  if (fresh.Status != QX_OK) return QX_DATABASE_NOT_CREATED;
  fresh.Server = database.Server;
  // A file that cannot take the sources cannot be opened below either: Open marks it dirty there.
  for (const std::string& name : database.DataSources) IgnoreResult(fresh.AddDataSource(name));
  IgnoreResult(fresh.AddDataSource(source_name));
  ResultCode opened = fresh.Open(kOpenCreate);
  if (opened == QX_OK) opened = fresh.Close();
  if (opened == QX_OK) opened = fresh.Open(kOpenIndex);
  if (opened != QX_OK) return opened;
  StoredDocuments stored(fresh);
  uint32_t last_added = 0;
  bool walked_whole = false;
  ResultCode run =
      IndexZones(fresh, source, zones, std::nullopt, stored, callback, last_added, walked_whole);
  LastRun.Stored = LastRun.Live = LastRun.Added;
  const ResultCode closed = fresh.Close();
  if (run == QX_OK && closed != QX_OK) run = closed;
  if (run != QX_OK) return run;
  // A walk that missed anything would drop documents the old index still finds: keep the old one.
  if (!walked_whole || !LastRun.MissingFolders.empty()) return QX_FAILED;
  return fresh.RelocateSettings(database.DatabaseDir) == QX_OK ? QX_OK : QX_DATABASE_NOT_CREATED;
}

// Adds one zone's report to the run's. A source that gives no report counts as an incomplete walk,
// since nothing shows that it saw everything; missing folders are collected across the zones.
void TqxKernel::TakeWalkReport(TAbstractDataSource& source, TWalkReport& walk,
                               std::vector<std::string>& missing) {
  void* out = nullptr;
  const auto* report = source.GetInfo(0, kInfoWalk, &out) != 0
                           ? static_cast<const TWalkReport*>(out)
                           : nullptr;
  if (!report || report->Complete == 0) walk.Complete = 0;
  if (!report || !report->MissingFolders) return;
  for (std::string& folder : SplitLineList(report->MissingFolders)) {
    missing.push_back(std::move(folder));
  }
}

ResultCode TqxKernel::RemoveOutOfDate(TDataBase& database, const StoredDocuments& stored) {
  const std::vector<uint32_t> out_of_date = stored.OutOfDate(LastRun.MissingFolders);
  if (out_of_date.empty()) return QX_OK;
  return database.RemoveDocuments(out_of_date, LastRun.Removed);
}

ResultCode TqxKernel::IndexDocuments(TDataBase& database, TAbstractDataSource& source,
                                     StoredDocuments& stored, TProgressCallback callback,
                                     uint32_t& last_added) {
  const TDataSourceInfo* info = InfoOf(source);
  while (!Stopped()) {
    const char* next = nullptr;
    if (source.Next(&next) == kNoMoreDocuments || !next) break;
    const std::string descriptor = next;
    ++LastRun.Checked;
    if (callback) callback(LastRun.Checked, info ? info->DocumentCount : 0, descriptor.c_str());
    ProcessMessages();
    const uint32_t found = stored.Find(descriptor);
    if (found != 0) {
      stored.Delivered(descriptor, found);
      continue;
    }
    TRecBlock* block = nullptr;
    source.GetData(descriptor.c_str(), &block);
    // A document that cannot be read is skipped; an older version of it is out of date all the
    // same, since it no longer holds the file's words.
    if (!block) {
      stored.Delivered(descriptor, 0);
      LastRun.Unreadable.push_back(ParseDescriptor(descriptor).Path);
      continue;
    }
    // A block without a descriptor field is the data source's fault for one document; any other
    // refusal is storage or the word index failing, which would fail every later document too.
    const bool storable = block->FindByFlags(DESCRIPTOR_FIELD) != nullptr;
    const uint32_t id = storable ? database.AddDocument(descriptor, *block) : 0;
    source.FreeData(&block);
    stored.Delivered(descriptor, id);
    if (id != 0) {
      last_added = id;
      ++LastRun.Added;
    } else if (storable) {
      return database.Status != QX_OK ? database.Status : QX_FAILED;
    }
  }
  return QX_OK;
}

bool TqxKernel::KeyFindsDocument(TDataBase& database, const TRecBlock* schema, uint32_t id) {
  const TRecString* key_field = schema ? schema->FindByFlags(KEY_FIELD) : nullptr;
  TRecBlock stored;
  if (!key_field || database.ReadDocument(id, stored) != QX_OK) return true;  // nothing to check by
  const TRecString* descriptor = stored.FindByFlags(DESCRIPTOR_FIELD);
  if (!descriptor) return true;
  TIDList candidates;
  // A key the words adapter rejects finds nothing: the document is then not listed under it.
  IgnoreResult(database.Search(
      TRecString(*key_field, std::string(), MakeDocumentKey(descriptor->Value)), candidates));
  return std::find(candidates.begin(), candidates.end(), id) != candidates.end();
}

uint32_t TqxKernel::FindDocument(TDataBase& database, const TRecBlock* schema,
                                 const std::string& descriptor) {
  const TRecString* key_field = schema ? schema->FindByFlags(KEY_FIELD) : nullptr;
  if (!key_field) return 0;
  const TRecString key(*key_field, std::string(), MakeDocumentKey(descriptor));
  TIDList candidates;
  IgnoreResult(database.Search(key, candidates));  // a rejected key finds no document
  const TRecString* descriptor_field = schema->FindByFlags(DESCRIPTOR_FIELD);
  if (candidates.Count() == 0 || !descriptor_field) return 0;
  TRecBlock stored;
  for (const uint32_t id : candidates) {
    stored.Clear();
    if (database.ReadDocument(id, stored) != QX_OK) continue;
    // A removed document keeps its descriptor with RF_DELETED set: it stands for nothing.
    const TRecString* field = stored.FindById(descriptor_field->Id);
    if (field && field->Flags == DESCRIPTOR_FIELD && field->Value == descriptor) return id;
  }
  return 0;
}

ResultCode TqxKernel::Search(std::string_view database_name, std::string_view query,
                             std::string_view default_field, std::vector<std::string>& terms,
                             std::vector<std::string>& results, const int32_t* stop_flag) {
  const Operation operation(*this);
  if (!operation) return Status == QX_BUSY ? QX_BUSY : QX_FAILED;
  StopFlag = stop_flag;
  std::optional<SourceLease> lease;
  TDataBase* database = GetFedDatabase(database_name, lease);
  if (!database) return QX_FAILED;
  const TRecBlock* schema = SchemaOf(*lease->Get());
  if (!schema) {
    Status = QX_FAILED;
    return QX_FAILED;
  }
  const ResultCode opened = database->Open(kOpenSearch);
  if (opened != QX_OK) {
    Status = opened;
    return QX_FAILED;
  }
  std::unique_ptr<TQueryTranslation> translation =
      translator_ ? translator_(query, terms) : nullptr;
  const ResultCode outcome =
      !translation || translation->ErrorCode() != 0
          ? QX_QUERY_SYNTAX
          : LookUpTerms(*database, *schema, *translation, default_field, terms, results);
  // Opened for searching, the database has nothing to commit: the query's code is the answer.
  IgnoreResult(database->Close());
  Status = outcome;
  return Status;
}

std::vector<std::string> TqxKernel::QueryWordPieces(const TDataBase& database,
                                                    const TRecString& field,
                                                    const std::string& word) {
  // A field indexed as one term is looked up as typed.
  const TWordsAdapter* words = database.Server ? database.Server->Words : nullptr;
  if ((field.Flags & RF_SINGLE_TERM) != 0 || words == nullptr) return {word};
  return words->QueryWordPieces(word);
}

ResultCode TqxKernel::LookUpTerms(TDataBase& database, const TRecBlock& schema,
                                  const TQueryTranslation& query, std::string_view default_field,
                                  std::vector<std::string>& terms,
                                  std::vector<std::string>& results) {
  // One entry per term as the translator produced it (null for a rejected word), so that the
  // indices of the translated expression still line up; `terms` keeps the survivors only.
  const std::vector<std::string> translated = std::move(terms);
  terms.clear();
  std::vector<std::unique_ptr<TIDList>> lists;
  bool any_accepted = false;
  for (const std::string& term : translated) {
    const std::string upper = AnsiUpperCase(term);
    const size_t colon = upper.find(':');
    const std::string field_name =
        colon == std::string::npos ? std::string(default_field) : upper.substr(0, colon);
    const std::string word = colon == std::string::npos ? upper : upper.substr(colon + 1);
    const TRecString* field = schema.FindByName(field_name);
    if (!field || word.find(':') != std::string::npos) return QX_UNKNOWN_FIELD;
    // A word typed with separators in it stands for the words the index holds around them: the
    // documents that hold all of them.
    std::unique_ptr<TIDList> list;
    for (const std::string& piece : QueryWordPieces(database, *field, word)) {
      auto found = std::make_unique<TIDList>();
      if (database.Search(TRecString(*field, std::string(), piece), *found) == QX_WORD_REJECTED) {
        continue;
      }
      terms.push_back(field_name + ":" + piece);
      if (list) {
        IDListIntersect(*list, *found);
      } else {
        list = std::move(found);
      }
    }
    if (list) any_accepted = true;
    lists.push_back(std::move(list));  // null for a rejected word
  }
  if (!any_accepted) return QX_ALL_WORDS_REJECTED;
  std::vector<const TIDList*> views;
  views.reserve(lists.size());
  for (const auto& list : lists) views.push_back(list.get());
  TIDList hits;
  query.Evaluate(views, hits);
  lists.clear();
  results.reserve(results.size() + hits.Count());
  std::string descriptor;
  for (const uint32_t id : hits) {
    // A removed document's descriptor no longer carries the descriptor's flag word: not a hit.
    if (database.ReadDescriptor(id, descriptor) == QX_OK) {
      results.push_back(std::move(descriptor));
    }
  }
  return QX_OK;
}

// Reads the document from the data source, not from the database's storage; the database only
// tells which source to ask. Null when either is not found or the source gives no block.
std::unique_ptr<TRecBlock> TqxKernel::GetDocument(std::string_view database_name,
                                                  std::string_view descriptor) {
  const Operation operation(*this);
  if (!operation) return nullptr;
  std::optional<SourceLease> lease;
  TDataBase* database = GetFedDatabase(database_name, lease);
  if (!database) return nullptr;
  TRecBlock* block = nullptr;
  lease->Get()->GetData(std::string(descriptor).c_str(), &block);
  if (!block) return nullptr;
  // The block goes back to the source on the next line, so the caller gets fields of its own.
  auto copy = std::make_unique<TRecBlock>(TRecBlock::CopyFields(block->Items));
  lease->Get()->FreeData(&block);
  Status = QX_OK;
  return copy;
}

ResultCode TqxKernel::HoldDataSource(std::string_view database_name) {
  const Operation operation(*this);
  if (!operation) return Status;
  std::optional<SourceLease> lease;
  const TDataBase* database = GetFedDatabase(database_name, lease);
  if (!database) return Status;
  if (lease->Keep()) {
    held_name_ = database->DataSources.front();
    held_ = lease->Get();
  }
  return QX_OK;
}

void TqxKernel::ReleaseHeldSource() {
  const Operation operation(*this);
  if (!operation || !held_) return;
  // An operation in between may have released it, and a later one made another of that name.
  if (SourceRegistry->FindCreated(held_name_) == held_) SourceRegistry->Delete(held_name_);
  held_ = nullptr;
  held_name_.clear();
}

uint32_t TqxKernel::RemoveDocument(std::string_view database_name, std::string_view descriptor) {
  const Operation operation(*this);
  if (!operation) return 0;
  std::optional<SourceLease> lease;
  TDataBase* database = GetFedDatabase(database_name, lease);
  if (!database) return 0;
  const ResultCode opened = database->Open(kOpenSearch);
  if (opened != QX_OK) {
    Status = opened;
    return 0;
  }
  uint32_t id = FindDocument(*database, SchemaOf(*lease->Get()), std::string(descriptor));
  Status = QX_OK;
  if (id != 0 && database->RemoveDocument(id) != QX_OK) {
    id = 0;
    if (database->Status == QX_BUSY) Status = QX_BUSY;  // another program is writing it
  }
  // Opened for searching, the database has nothing to commit; the removal was flushed already.
  IgnoreResult(database->Close());
  return id;
}

ResultCode TqxKernel::Enumerate(int32_t index, int32_t what, EnumeratedObject& out) {
  out = EnumeratedObject{};
  if (!ServerRegistry || index < 0) return QX_FAILED;
  const auto position = static_cast<size_t>(index);
  if ((what & kEnumerateServers) != 0) {
    if (position >= ServerRegistry->Servers.size()) return QX_FAILED;
    out.Server = ServerRegistry->Servers[position].get();
    return QX_OK;
  }
  if ((what & kEnumerateDatabases) != 0) {
    if (position >= DatabaseRegistry->Databases.size()) return QX_FAILED;
    out.Database = DatabaseRegistry->Databases[position].get();
    return QX_OK;
  }
  if ((what & kEnumerateSources) == 0) return QX_FAILED;
  const Operation operation(*this);
  if (!operation || position >= SourceRegistry->SourceNames.size()) return QX_FAILED;
  SourceLease lease(*this, SourceRegistry->SourceNames[position],
                    SourceLease::Release::IfMadeHere);
  TAbstractDataSource* source = lease.Get();
  if (!source) return QX_FAILED;
  // The data source gets its own request code, without the kernel's selector bits.
  const int32_t request = what & ~(kEnumerateServers | kEnumerateSources | kEnumerateDatabases);
  if ((request & kInfoConverters) != 0) {
    void* record = nullptr;
    for (int32_t k = 0; source->GetInfo(k, request, &record) != 0; ++k) {
      if (record) out.Converters.push_back(*static_cast<const TConverterInfo*>(record));
      record = nullptr;
    }
    return QX_OK;
  }
  if (request == kInfoSchema) {
    if (const TRecBlock* schema = SchemaOf(*source)) out.Schema = CopySchema(*schema);
  } else if (request == kInfoRecord) {
    if (const TDataSourceInfo* info = InfoOf(*source)) out.SourceInfo = *info;
  }
  return out.Schema || out.SourceInfo ? QX_OK : QX_FAILED;
}

}  // namespace qx
