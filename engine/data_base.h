// TDataBase: the index of one search zone, a folder that ties a word index (its data server) and a
// document storage together.
//
// The folder holds "database.ini", the storage ("index", "Stor_<n>.CNK") and the server's blocks
// ("Block_<n>.IND", ".CNK"); these are the files a database owns. "database.ini" is written anew
// on creation, CR LF and spaces around "=" (on-disk format):
//   [DataBase] / Name = <name> / Title = <title> / Server = <server> / Storage = <folder> /
//   [Base] / (empty line) / [Storage]
// The server and storage later fill "Base" and "Storage", and section "DataSources" lists the data
// sources that fed the database ("Count", "Data0", ...).
//
// Adding a document stores its descriptor (which yields the identifier) and then indexes its
// fields under that identifier; searching asks the server; reading and removing go to storage.
// The database owns its storage and its data source list, never its server (borrowed from the
// data server registry, which outlives it).
//
// Writers and crashes. Opening for indexing or creation, removing a document and deleting take
// the folder's write lock (engine/database_lock.h); a second writer, in this or another program,
// is refused with 262 and the box "Database is in use by another program:\n" + folder. While
// open for writing, "database.ini" carries "Dirty = 1" in section "DataBase"; everything indexed
// is committed (storage flushed first, then the word index, whose files always hold their last
// commit) every kCommitEveryDocuments documents, every kCommitInterval, when the uncommitted
// changes grow past kCommitBytes, on Commit and on Close; a clean Close removes "Dirty". A
// database found dirty with nobody holding its lock was left by a crash: opening it repairs it
// (the word index goes back to its last commit; documents stored after it are in no index and
// are indexed again by the next update) or, when that fails, refuses with 259 and the box
// "Database was not closed properly and cannot be repaired:\n" + folder. It is never searched
// in a half-written state.
//
// Result codes in `Status` (engine/result_codes.h): 258 the name, folder, "database.ini" or
// storage cannot be made; 259 "database.ini" without "Name", or a failed Open (box "DataServer:
// can't open database !"); 262 close or delete while busy ("BASE_IS_BUSY" on delete), or another
// writer holds the lock; 264 no server; 513 a commit could not be written (after the word index's
// "Disk full ?" message). Boxes are titled "Quarrix Error". Single thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/id_list.h"
#include "common/rec_block.h"
#include "engine/abstract_data_server.h"
#include "engine/data_provider_info.h"
#include "engine/database_lock.h"
#include "engine/result_codes.h"
#include "engine/storage.h"

namespace qx {

class TDataBase : public TDataProviderInfo {
 public:
  // How often an indexing run commits what it has indexed.
  static constexpr int32_t kCommitEveryDocuments = 5000;
  static constexpr std::chrono::seconds kCommitInterval{10};
  static constexpr int64_t kCommitBytes = int64_t{32} << 20;

  // Creates the database `name` in the folder <database_root>/<name>. The name must be one safe
  // path component (engine/path_component.h) and the root an absolute path. A folder that exists
  // already is taken only when it is empty or holds a "database.ini" with a section "DataBase"; its
  // database files are deleted first. Anything else, or any failure, gives `Status` 258; a refused
  // name or folder changes nothing on disk.
  TDataBase(std::string_view database_root, std::string_view name, std::string_view title,
            std::string_view server_name);
  // Loads the database of a folder from its "database.ini": `Status` 1, or 259 when the file gives
  // no "Name".
  explicit TDataBase(std::string_view directory);
  TDataBase(const TDataBase&) = delete;
  TDataBase& operator=(const TDataBase&) = delete;

  // Opens the server and the storage with the same mode bits (kOpenCreate, kOpenIndex,
  // kOpenSearch): 1; 264 without a server; 262 when another writer holds the lock (writing
  // modes); 259 after a box when either fails or a crashed database cannot be repaired, having
  // closed again only what this call opened.
  ResultCode Open(int32_t mode);
  // Commits (when open for writing), closes the server, then the storage: 1; 513 when closed but
  // the commit failed (the database keeps its last commit and stays "Dirty"); 262 when either
  // refuses (busy). "Dirty" is removed once everything was committed; the lock is released.
  ResultCode Close();
  // Makes everything added so far durable: storage flushed, then the word index committed. 1, or
  // 513 when a write failed (the database keeps its last commit).
  ResultCode Commit();
  // Whether "database.ini" says the database is open for writing or was left so by a crash.
  bool IsDirty() const;
  // Whether this object has the database open or holds its write lock.
  bool IsOpen() const { return write_lock_.Held() || (Storage && Storage->Opened); }

  // Stores the block's descriptor field (the one whose flag word is DESCRIPTOR_FIELD) with the
  // given descriptor as its value, then indexes the block under the new identifier. The new
  // identifier, or 0 when the block has no descriptor field, the store fails, or the word index
  // refuses the document (it is then stored marked removed); `Status` holds the failure's code.
  uint32_t AddDocument(const std::string& descriptor, const TRecBlock& block);
  // The server's Search: 1 with the hits appended to the list, 145 for a rejected word, 0 without
  // a server.
  ResultCode Search(const TRecString& field, TIDList& list);
  // Storage's ReadDocument and MarkRemoved: 1 or 0 (MarkRemoved takes the write lock for its
  // own duration when the database is not open for writing; 0 with `Status` 262 when refused).
  ResultCode ReadDocument(uint32_t id, TRecBlock& block);
  // Storage's ReadDescriptor: the live document's stored descriptor alone. 1 or 0.
  ResultCode ReadDescriptor(uint32_t id, std::string& descriptor);
  ResultCode RemoveDocument(uint32_t id);
  // Marks each document removed, then flushes storage once: 1 with the number marked in `removed`
  // (documents that cannot be marked are passed over); 262 when another writer holds the lock and
  // 513 when the flush fails, both with `removed` 0. Locks like RemoveDocument.
  ResultCode RemoveDocuments(const std::vector<uint32_t>& ids, uint32_t& removed);

  // Takes the write lock for work on the closed database's folder as a whole (a rebuild), as
  // opening for writing would: 1, or 262 after the box when another writer holds it. The lock is
  // held until UnlockFolder.
  ResultCode LockFolder();
  void UnlockFolder() { write_lock_.Release(); }

  // Rewrites every path in "database.ini" that lies in this database's folder (the storage folder
  // and chunks, the word index's blocks) to the same place in `folder`, where the files are about
  // to be moved as a whole. Only for a closed database. 1, or 0 when the file cannot be rewritten.
  ResultCode RelocateSettings(const std::string& folder) const;

  // Copies the keys of section "DataBase" that the database does not write itself (the zone
  // settings kept beside its own) into the "database.ini" in `folder`, where a rebuild made the
  // database anew. The caller holds this file's write lock (platform/file_write_lock.h), so that no
  // change of them is lost meanwhile. 1, or 0 when either file cannot be read or written.
  ResultCode CopyOtherSettings(const std::string& folder) const;

  // Records a data source name once, in `DataSources` and in the list of "database.ini": 1, also
  // when it was recorded already; 0 when the file cannot be written (nothing recorded then).
  ResultCode AddDataSource(std::string_view name);

  // Deletes the files the database owns, then its folder: 1 (also when the folder stays because it
  // holds other files: box "Can't remove Data Base directory <folder>"); 262 with the box
  // "BASE_IS_BUSY" while the server or storage is busy or another writer holds the lock,
  // deleting nothing.
  ResultCode Delete();

  std::string IniPath;
  std::string ServerName;
  std::string DatabaseDir;
  TAbstractDataServer* Server = nullptr;  // borrowed from the data server registry
  std::unique_ptr<TStorage> Storage;
  std::vector<std::string> DataSources;

 private:
  bool PrepareFolder();
  bool WriteSettings(std::string_view title, std::string_view server_name) const;
  bool MarkDirty(bool dirty) const;
  bool RepairAfterCrash();
  // Status and box for a lock that could not be taken: 262 when another writer holds it, 259 when
  // the folder is missing or cannot be written. No box when the user was told already.
  ResultCode RefuseWriter(LockOutcome outcome, bool told_already = false);
  bool CommitDue();

  DatabaseLock write_lock_;
  // Why the last removal was refused (Held when it was not): a page of vanished hits asks once per
  // hit, and the reason is told once until the next opening.
  LockOutcome removal_refusal_ = LockOutcome::Held;
  int32_t uncommitted_documents_ = 0;
  std::chrono::steady_clock::time_point last_commit_;
};

}  // namespace qx
