// TqxKernel: the front of the index engine. The search interface calls it and nothing else of the
// engine: it creates and deletes databases, indexes the documents of a data source into a
// database, answers queries, reads a document's current fields, removes a document and lists the
// engine's objects.
//
// The kernel owns three registries: the installed data servers, the user's databases and the
// installed data sources (engine/data_server_adapter.h, data_base_adapter.h,
// data_source_adapter.h). Every operation opens the database it needs and closes it again, and
// releases the data source object it used; the one exception is PrepareSources, whose opened data
// source is kept for the IndexData that follows it on the same zone texts.
//
// One operation at a time: operations pump window events (IndexData between documents, data
// sources and callbacks while they walk a zone), so a window may call back in while one runs.
// Every entry point that opens a database or uses or releases a data source then refuses with
// `Status` QX_BUSY (262) and changes nothing; `Busy` is set while an operation runs, and the
// running operation sets its own code in `Status` when it ends.
//
// Result codes in `Status` (engine/result_codes.h); those of databases, storage and data servers
// pass through: 1 success; 128 the kernel was made without a data source folder or registry root
// (then no registry exists and every operation fails with 128); 144 a query term names a field the
// schema lacks or holds a second ":"; 146 every query word was rejected; 147 query syntax error;
// 256 no such database or data source, or a database that no data source has fed yet; 257 the
// database exists already; 258 it cannot be created; 262 busy. The only message shown by the
// kernel itself is "Missing DataSource name : " + name, titled "Quarrix Error".
// Single thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_source_interface.h"
#include "common/rec_block.h"
#include "engine/data_base.h"
#include "engine/data_base_adapter.h"
#include "engine/data_provider_info.h"
#include "engine/data_server_adapter.h"
#include "engine/data_source_adapter.h"
#include "engine/query_translation.h"
#include "engine/result_codes.h"
#include "engine/stored_documents.h"

namespace qx {

// What Enumerate lists ("what" bits); kInfoConverters (0x8000) asks a data source for copies of
// its converter records.
inline constexpr int32_t kEnumerateServers = 0x01;
inline constexpr int32_t kEnumerateSources = 0x02;
inline constexpr int32_t kEnumerateDatabases = 0x04;

// The folder beside the databases in which a rebuild makes the new index: a zone name never
// starts with a dot, so it is nobody's database folder.
inline constexpr std::string_view kRebuildFolder = ".rebuild";

// The answer of Enumerate; one member is set. Servers and databases stay owned by their
// registries; the copies belong to the caller.
struct EnumeratedObject {
  TAbstractDataServer* Server = nullptr;
  TDataBase* Database = nullptr;
  std::vector<TConverterInfo> Converters;  // a data source's converter records
  std::optional<TDataSourceInfo> SourceInfo;  // a data source's information record
  std::optional<TRecBlock> Schema;            // a data source's schema (names, numbers, flags)
};

class TqxKernel : public TDataProviderInfo {
 public:
  // The name is the product name ("Quarrix"); the data source folder holds the data sources'
  // settings files; the registry root is the settings key in both hives; the translator is the
  // query language that Search uses (without one every query fails with 147).
  TqxKernel(std::string_view name, std::string_view source_dir, std::string_view registry_root,
            QueryTranslator translator);
  // Destroys the database registry, then the data source registry, then the data servers.
  ~TqxKernel();
  TqxKernel(const TqxKernel&) = delete;
  TqxKernel& operator=(const TqxKernel&) = delete;

  // 1 when the database was created (with its title and data server), else 0 with `Status` 257 when
  // it exists already (also when another program listed it meanwhile), 262 while another program
  // writes its folder and 258 when it cannot be created.
  ResultCode CreateDataBase(std::string_view name, std::string_view title,
                            std::string_view server_name);
  // The database registry's DeleteDatabase: 1, 256 unknown, 262 busy.
  ResultCode DeleteDataBase(std::string_view name);
  // Reads the user's stored database list again (engine/data_base_adapter.h, Refresh), so that
  // databases another program created or deleted count here: 1, or 0 while an operation runs.
  ResultCode RefreshDatabases();

  // Opens the data source on each zone text in order, calling the callback with the data source's
  // two progress figures after each text that opened (the data source itself calls it while it
  // walks). When the stop flag ends the walk the data source is released; otherwise it stays
  // opened for the IndexData on the same data source and zone texts. 1 when the data source
  // exists, else 0.
  ResultCode PrepareSources(std::string_view source_name, const std::vector<std::string>& zones,
                            TProgressCallback callback, const int32_t* stop_flag);

  // Indexes every document of the zone texts that the database does not hold yet (the same
  // stored descriptor), calling the callback with (running count, documents found, descriptor)
  // and pumping window events after each document. The stop flag ends the run after the current
  // document; what was added stays. Once every zone text opened, the data source's walks were
  // complete and every document was taken, the documents the walks no longer deliver as they are
  // stored are removed (engine/stored_documents.h), except below zone folders that are missing;
  // a stopped or failed run removes nothing. `LastRun` tells what the run did, the identifier of
  // the last document added among it. Returns `Status`: 1 when the run took place (also when
  // stopped); otherwise the failure: 256 no database or data source, the database's Open result, 0
  // when no zone text opened (262 when another program is writing the database), or the storage
  // code of a document that could not be stored (which ends the run), or 513 when what was indexed
  // could not be committed to disk (after the "Disk full ?" message; the last commit stays).
  ResultCode IndexData(std::string_view database_name, std::string_view source_name,
                       const std::vector<std::string>& zones, TProgressCallback callback,
                       const int32_t* stop_flag);

  // Brings the documents at or below `paths` (changed files, or folders standing for everything
  // that was below them) up to date without walking the rest of the zone: removes every live
  // document at or below a path, whatever its descriptor, then indexes what the data source
  // delivers when opened on `zone` (a zone text whose folder list names those of the paths that
  // still exist) and commits. So a file changed twice within its stamp's two seconds is read
  // again all the same. The stop flag ends the indexing after the current document. `LastRun`
  // tells what the run did. Returns `Status`: 1, or the failure as for IndexData (262 when another
  // program writes the database).
  ResultCode UpdatePaths(std::string_view database_name, std::string_view source_name,
                         std::string_view zone, const std::vector<std::string>& paths,
                         const int32_t* stop_flag);

  // Builds the database anew from the zone texts in a folder beside it ("<index folder>/.rebuild/
  // <name>") and, when that walk saw every folder and was not stopped, puts it in the old one's
  // place in one step (platform/files.h, ExchangeFolders), then deletes the old files: the index
  // loses the dead weight of removed documents. The old database's write lock is held throughout.
  // A crash at any moment leaves the old or the new index whole in the zone's folder; what a
  // crashed rebuild left beside it is cleared by the next one. `LastRun` tells what the new index
  // holds. 1 when the new index took the old one's place; otherwise 0 with `Status`: 256 no such
  // database or data source, 262 busy or another writer, 258 the folder beside cannot be made or
  // the file system cannot swap folders, 0 when the walk was stopped or missed a folder (the old
  // index stays), or the failure of the indexing run.
  ResultCode RebuildDataBase(std::string_view database_name, std::string_view source_name,
                             const std::vector<std::string>& zones, TProgressCallback callback,
                             const int32_t* stop_flag);

  // Runs a query of the query language on the database. The term list receives the terms that
  // took part, each as field name, ":" and word (a term without a field gets the default field);
  // the result list gets the descriptor of each hit that is not removed, in hit order. Returns
  // `Status` (1, 144, 146, 147, 262), or 0 when the database, its data source, the schema or the
  // opening failed (`Status` tells which).
  ResultCode Search(std::string_view database_name, std::string_view query,
                    std::string_view default_field, std::vector<std::string>& terms,
                    std::vector<std::string>& results, const int32_t* stop_flag);

  // The document's fields, converted afresh by the database's data source, as a new block owned
  // by the caller (names, values and data only); null when it cannot be read.
  std::unique_ptr<TRecBlock> GetDocument(std::string_view database_name,
                                         std::string_view descriptor);

  // Makes the data source of the database and keeps it until ReleaseHeldSource, so that a run of
  // GetDocument calls (the hits of a page) converts with one data source and its converters
  // instead of making and releasing them for every call. 1 when the source exists now, else the
  // failure as GetDocument's `Status` tells it (256, 262). A source that existed already is left
  // as it was.
  ResultCode HoldDataSource(std::string_view database_name);
  // Releases the data source that HoldDataSource made, unless it is gone already.
  void ReleaseHeldSource();

  // Marks the document of that descriptor removed in the database: its identifier, or 0 when it
  // is not indexed or cannot be marked.
  uint32_t RemoveDocument(std::string_view database_name, std::string_view descriptor);

  // Lists the engine's objects: with kEnumerateServers the data server at that index, else with
  // kEnumerateDatabases the database at that index, else with kEnumerateSources the data source
  // registered at that index: with kInfoConverters copies of all its converter records, otherwise
  // a copy of its schema (kInfoSchema) or information record (kInfoRecord). 1 when `out` got an
  // answer, 0 otherwise. `out` is cleared first.
  ResultCode Enumerate(int32_t index, int32_t what, EnumeratedObject& out);

  // What the last IndexData did.
  struct IndexRunFigures {
    uint32_t Checked = 0;  // documents delivered by the data source and looked at
    uint32_t Added = 0;
    uint32_t LastAdded = 0;  // the identifier of the last document added, 0 when none was
    uint32_t Removed = 0;  // out-of-date documents removed after a complete walk
    bool Pruned = false;   // the walk was complete and the out-of-date documents were looked for
    std::vector<std::string> MissingFolders;  // zone folders that did not exist
    uint32_t Stored = 0;   // identifiers the database's storage has handed out, removed included
    uint32_t Live = 0;     // documents not removed
    bool Compacted = false;  // RebuildDataBase put a new index in the old one's place
    // The paths of delivered documents that the data source could not convert (refused by every
    // converter, over the size limit, unreadable), in walking order.
    std::vector<std::string> Unreadable;
    // UpdatePaths only, each in byte order: the paths indexed, and the paths whose documents were
    // removed and not indexed again (gone, out of the zone, or unreadable now).
    std::vector<std::string> IndexedPaths;
    std::vector<std::string> RemovedPaths;
  };
  IndexRunFigures LastRun;

  std::string SourceDir;
  std::string RegistryRoot;
  std::unique_ptr<TDataServerAdapter> ServerRegistry;
  std::unique_ptr<TDataBaseAdapter> DatabaseRegistry;
  std::unique_ptr<TDataSourceAdapter> SourceRegistry;
  const int32_t* StopFlag = nullptr;  // owned by the user interface; not 0 means "stop"

 private:
  class Operation;
  class SourceLease;

  // The zone texts a data source was opened on by PrepareSources and left open.
  struct PreparedSource {
    std::string Name;
    std::vector<std::string> Zones;
    bool EveryZoneOpened = false;
  };

  TDataBase* GetDatabase(std::string_view name);
  TAbstractDataSource* GetDataSource(std::string_view name);
  // The database of that name with the first data source that fed it in `lease`; null when either
  // is missing (`Status` 256, also for a database that no data source has fed yet).
  TDataBase* GetFedDatabase(std::string_view name, std::optional<SourceLease>& lease);
  // The database of that name opened for indexing from the data source, which `lease` holds and
  // the database lists; null when either is missing or the database does not open (`Status`).
  TDataBase* OpenForIndexing(std::string_view database_name, std::string_view source_name,
                             std::optional<SourceLease>& lease);
  // Takes the storage figure of the run, closes the database and gives the run's end state: what
  // was indexed counts only once it is on disk, so a failed last commit ends it with 513.
  ResultCode CloseAfterRun(TDataBase& database, ResultCode run);
  bool Stopped() const;

  // Indexes the zone texts into an opened database: from the prepared walk when there is one and
  // the data source is still open, else walking each text. `walked_whole` tells whether every
  // text opened, every walk was complete and nothing stopped it. 1, or the run's failure code.
  ResultCode IndexZones(TDataBase& database, TAbstractDataSource& source,
                        const std::vector<std::string>& zones,
                        const std::optional<PreparedSource>& prepared, StoredDocuments& stored,
                        TProgressCallback callback, uint32_t& last_added, bool& walked_whole);
  // Makes the new database of a rebuild in `side_root` and fills it; 1 when it is complete and its
  // settings name the old database's folder, ready to take its place.
  ResultCode BuildBeside(const TDataBase& database, const std::string& side_root,
                         std::string_view source_name, TAbstractDataSource& source,
                         const std::vector<std::string>& zones, TProgressCallback callback);
  // Takes documents from an opened data source until none is left or the stop flag is set, adds
  // those `stored` does not hold and tells it of each; `last_added` receives each new identifier.
  // 1, or the storage code that ended the run.
  ResultCode IndexDocuments(TDataBase& database, TAbstractDataSource& source,
                            StoredDocuments& stored, TProgressCallback callback,
                            uint32_t& last_added);
  // Adds the opened data source's walk report to `walk` (incomplete when it gives none).
  static void TakeWalkReport(TAbstractDataSource& source, TWalkReport& walk,
                             std::vector<std::string>& missing);
  // Removes what a complete walk found out of date: 1, or the database's failure code.
  ResultCode RemoveOutOfDate(TDataBase& database, const StoredDocuments& stored);
  // Whether the word index lists the stored document under its key (true when the schema has no
  // key or the document cannot be read: nothing to check it by).
  bool KeyFindsDocument(TDataBase& database, const TRecBlock* schema, uint32_t id);
  // The identifier of the live indexed document with that descriptor (removed ones skipped), or 0.
  uint32_t FindDocument(TDataBase& database, const TRecBlock* schema,
                        const std::string& descriptor);
  // The words to look up for a query word of the field (engine/words_adapter.h, QueryWordPieces).
  static std::vector<std::string> QueryWordPieces(const TDataBase& database,
                                                  const TRecString& field, const std::string& word);
  // Looks the query terms up and combines their lists into `results`: 1, 144 or 146.
  ResultCode LookUpTerms(TDataBase& database, const TRecBlock& schema,
                         const TQueryTranslation& query, std::string_view default_field,
                         std::vector<std::string>& terms, std::vector<std::string>& results);

  QueryTranslator translator_;
  std::optional<PreparedSource> prepared_;
  // The data source that HoldDataSource made and keeps: its name and object.
  std::string held_name_;
  TAbstractDataSource* held_ = nullptr;
};

}  // namespace qx
