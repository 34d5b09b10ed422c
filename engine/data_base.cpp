#include "engine/data_base.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/block_list.h"
#include "engine/delete_files.h"
#include "engine/path_component.h"
#include "engine/result_codes.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/ini_list.h"
#include "platform/messages.h"

namespace qx {
namespace {

constexpr std::string_view kDataBaseSection = "DataBase";
constexpr std::string_view kDataSourcesSection = "DataSources";

// The files a database owns in its folder: settings, storage and word index blocks.
constexpr std::string_view kOwnedMasks[] = {kDatabaseIniName,
                                            "index",
                                            "Stor_*.CNK",
                                            "Block_*.IND",
                                            "Block_*.CNK",
                                            "Block_*.JNL",
                                            DatabaseLock::kFileName,
                                            kDatabaseIniLockName};
constexpr std::string_view kDirtyKey = "Dirty";

// Database folders are private to their user, like the index folder they live in.
constexpr unsigned kFolderMode = 0700;

void ShowError(const std::string& text) { ShowMessageBox(text, kEngineErrorTitle); }

// A value as one line of "database.ini": a line break inside it would start a line of its own.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

// Whether the folder holds nothing, or nothing but a database's write lock (another program
// creating a database there has not written its settings yet).
bool FolderIsEmpty(const std::string& path) {
  std::error_code error;
  for (std::filesystem::directory_iterator entries(path, error), end; !error && entries != end;
       entries.increment(error)) {
    if (entries->path().filename() != DatabaseLock::kFileName) return false;
  }
  return !error;
}

// Whether the folder holds the settings file of a database (one with a section "DataBase").
bool HoldsDatabaseSettings(const std::string& folder) {
  const std::string path = JoinPath(folder, kDatabaseIniName);
  if (!FileExists(path)) return false;
  IniFile ini(path);
  return ini.Load() && ini.SectionExists(kDataBaseSection);
}

// With `keep_lock` the write lock's file stays: a holder's lock must stay on the file that the next
// writer opens.
bool DeleteOwnedFiles(const std::string& folder, bool keep_lock = false) {
  bool deleted = true;
  for (const std::string_view mask : kOwnedMasks) {
    if (keep_lock && mask == DatabaseLock::kFileName) continue;
    if (DeleteFiles(folder, mask) != QX_OK) deleted = false;
  }
  return deleted;
}

}  // namespace

TDataBase::TDataBase(std::string_view database_root, std::string_view name, std::string_view title,
                     std::string_view server_name) {
  Name = name;
  Title = title;
  ServerName = server_name;
  Status = QX_DATABASE_NOT_CREATED;
  if (!IsSafePathComponent(name) || database_root.empty() || database_root.front() != '/') return;
  DatabaseDir = JoinPath(database_root, name);
  IniPath = JoinPath(DatabaseDir, kDatabaseIniName);
  if (!PrepareFolder() || !WriteSettings(title, server_name)) return;
  Storage = std::make_unique<TStorage>(DatabaseDir);
  if (Storage->Status == QX_OK) Status = QX_OK;
}

TDataBase::TDataBase(std::string_view directory)
    : IniPath(JoinPath(directory, kDatabaseIniName)), DatabaseDir(directory) {
  IniFile ini(IniPath);
  if (ini.Load()) Name = ini.ReadString(kDataBaseSection, "Name");
  if (Name.empty()) {
    Status = QX_DATABASE_NOT_OPENED;
    return;
  }
  Title = ini.ReadString(kDataBaseSection, "Title");
  ServerName = ini.ReadString(kDataBaseSection, "Server");
  DataSources = ReadIniList(ini, kDataSourcesSection);
  Storage = std::make_unique<TStorage>(DatabaseDir);
  Status = Storage->Status == QX_OK ? QX_OK : QX_DATABASE_NOT_OPENED;
}

bool TDataBase::PrepareFolder() {
  if (!DirectoryExists(DatabaseDir) && !MakeDirectories(DatabaseDir, kFolderMode)) return false;
  // A folder with a write lock may be one that another program is creating right now, its
  // settings not written yet: its lock decides first.
  if (FileExists(JoinPath(DatabaseDir, DatabaseLock::kFileName))) {
    const LockOutcome locked = write_lock_.Acquire(DatabaseDir);
    if (locked != LockOutcome::Held) {
      IgnoreResult(RefuseWriter(locked));  // the refusal stays in `Status` for the constructor
      return false;
    }
  }
  // Only a folder that is ours or empty is taken: creating must never clear someone's files, nor an
  // index that another program is writing.
  if (!HoldsDatabaseSettings(DatabaseDir) && !FolderIsEmpty(DatabaseDir)) return false;
  const LockOutcome locked = write_lock_.Acquire(DatabaseDir);
  if (locked != LockOutcome::Held) {
    IgnoreResult(RefuseWriter(locked));  // the refusal stays in `Status` for the constructor
    return false;
  }
  return DeleteOwnedFiles(DatabaseDir, true);
}

bool TDataBase::WriteSettings(std::string_view title, std::string_view server_name) const {
  const std::string text = "[DataBase]\r\nName = " + Name + "\r\nTitle = " + OneLine(title) +
                           "\r\nServer = " + OneLine(server_name) +
                           "\r\nStorage = " + OneLine(DatabaseDir) +
                           "\r\n[Base]\r\n\r\n[Storage]\r\n";
  return ReplaceFileAtomically(IniPath, text);
}

ResultCode TDataBase::Open(int32_t mode) {
  Status = QX_OK;
  removal_refusal_ = LockOutcome::Held;
  if (!Server || !Storage) {
    Status = QX_SERVER_NOT_INSTALLED;
    return Status;
  }
  const bool writing = (mode & (kOpenCreate | kOpenIndex)) != 0;
  if (writing) {
    const LockOutcome locked = write_lock_.Acquire(DatabaseDir);
    if (locked != LockOutcome::Held) return RefuseWriter(locked);
    // Set before the first write: a crash from here on leaves the mark behind.
    if (!MarkDirty(true)) {
      write_lock_.Release();
      Status = QX_DATABASE_NOT_OPENED;
      ShowError("DataServer: can't open database !");
      return Status;
    }
  } else if (!write_lock_.Held() && IsDirty() && !RepairAfterCrash()) {
    return Status;
  }
  const bool server_opened = Server->Open(DatabaseDir, mode) == QX_OK;
  const bool storage_opened = server_opened && Storage->Open(mode) == QX_OK;
  if (storage_opened) {
    uncommitted_documents_ = 0;
    last_commit_ = std::chrono::steady_clock::now();
    return QX_OK;
  }
  Status = QX_DATABASE_NOT_OPENED;
  ShowError("DataServer: can't open database !");
  // What was open before this call belongs to someone else's operation and stays open. The
  // failure to open is what the caller hears, whatever closing answers.
  if (server_opened) IgnoreResult(Server->Close());
  // "Dirty" stays: whatever this call changed is checked again by the next opening.
  write_lock_.Release();
  return Status;
}

ResultCode TDataBase::RefuseWriter(LockOutcome outcome, bool told_already) {
  Status = outcome == LockOutcome::InUse ? QX_BUSY : QX_DATABASE_NOT_OPENED;
  if (told_already) return Status;
  switch (outcome) {
    case LockOutcome::InUse:
      ShowError("Database is in use by another program:\n" + DatabaseDir);
      break;
    case LockOutcome::FolderMissing:
      ShowError("Database folder not found:\n" + DatabaseDir);
      break;
    default:
      ShowError("Database folder cannot be written:\n" + DatabaseDir);
      break;
  }
  return Status;
}

bool TDataBase::IsDirty() const {
  IniFile ini(IniPath);
  return ini.Load() && ini.ReadInteger(kDataBaseSection, kDirtyKey, 0) != 0;
}

bool TDataBase::MarkDirty(bool dirty) const {
  return EditIniFile(IniPath, [&](IniFile& ini) {
    if (dirty) {
      ini.WriteInteger(kDataBaseSection, kDirtyKey, 1);
    } else {
      ini.DeleteKey(kDataBaseSection, kDirtyKey);
    }
    return true;
  });
}

bool TDataBase::RepairAfterCrash() {
  // Another program writing the database holds the lock, and its files hold its last commit.
  if (write_lock_.Acquire(DatabaseDir) != LockOutcome::Held) return true;
  // Opening the word index for indexing finishes or discards the commit the crash interrupted.
  bool repaired = Server->Open(DatabaseDir, kOpenIndex) == QX_OK;
  if (repaired) repaired = Server->Close() == QX_OK && Server->Status == QX_OK;
  repaired = repaired && MarkDirty(false);
  write_lock_.Release();
  if (!repaired) {
    Status = QX_DATABASE_NOT_OPENED;
    ShowError("Database was not closed properly and cannot be repaired:\n" + DatabaseDir);
  }
  return repaired;
}

ResultCode TDataBase::Close() {
  const bool writing = write_lock_.Held();
  const bool committed = !writing || Commit() == QX_OK;
  const bool server_closed = !Server || Server->Close() == QX_OK;
  const bool storage_closed = !Storage || Storage->Close() == QX_OK;
  if (server_closed && storage_closed) {
    if (writing) {
      // A failed commit leaves "Dirty": the next opening repairs the word index.
      if (committed) MarkDirty(false);
      write_lock_.Release();
    }
    return committed ? QX_OK : QX_CHUNK_IO_ERROR;
  }
  Status = QX_BUSY;
  return Status;
}

ResultCode TDataBase::Commit() {
  uncommitted_documents_ = 0;
  last_commit_ = std::chrono::steady_clock::now();
  // Storage first: the word index must never name a document that is not on disk.
  if (Storage && Storage->Sync() == QX_OK && (!Server || Server->Commit() == QX_OK)) return QX_OK;
  Status = QX_CHUNK_IO_ERROR;
  return Status;
}

bool TDataBase::CommitDue() {
  ++uncommitted_documents_;
  return uncommitted_documents_ >= kCommitEveryDocuments ||
         std::chrono::steady_clock::now() - last_commit_ >= kCommitInterval ||
         (Server && Server->UncommittedBytes() >= kCommitBytes);
}

uint32_t TDataBase::AddDocument(const std::string& descriptor, const TRecBlock& block) {
  const TRecString* descriptor_field = block.FindByFlags(DESCRIPTOR_FIELD);
  if (!descriptor_field || !Storage) return 0;
  TRecBlock stored;
  stored.Add(std::make_unique<TRecString>(*descriptor_field, std::string(), descriptor));
  const uint32_t id = Storage->StoreDocument(stored);
  if (id == 0) {
    Status = Storage->Status != QX_OK ? Storage->Status : QX_FAILED;
    return 0;
  }
  if (Server && Server->AddDocument(block, static_cast<int32_t>(id)) != QX_OK) {
    // A stored but unindexed document could never be found, and every update would take it for
    // indexed: it is marked removed, so the next update adds it again. The refusal is what the
    // caller hears; a mark that fails leaves a document that no search finds.
    Status = Server->Status != QX_OK ? Server->Status : QX_BLOCK_NOT_ADDED;
    IgnoreResult(Storage->MarkRemoved(id));
    return 0;
  }
  Status = QX_OK;
  if (write_lock_.Held() && CommitDue() && Commit() != QX_OK) return 0;
  return id;
}

ResultCode TDataBase::Search(const TRecString& field, TIDList& list) {
  return Server ? Server->Search(field, list) : QX_FAILED;
}

ResultCode TDataBase::ReadDocument(uint32_t id, TRecBlock& block) {
  return Storage ? Storage->ReadDocument(id, block) : QX_FAILED;
}

ResultCode TDataBase::ReadDescriptor(uint32_t id, std::string& descriptor) {
  return Storage ? Storage->ReadDescriptor(id, descriptor) : QX_FAILED;
}

ResultCode TDataBase::RemoveDocument(uint32_t id) {
  uint32_t removed = 0;
  return RemoveDocuments({id}, removed) == QX_OK && removed == 1 ? QX_OK : QX_FAILED;
}

ResultCode TDataBase::RemoveDocuments(const std::vector<uint32_t>& ids, uint32_t& removed) {
  removed = 0;
  if (!Storage) return QX_FAILED;
  const bool held = write_lock_.Held();
  const LockOutcome locked = write_lock_.Acquire(DatabaseDir);
  if (locked != LockOutcome::Held) {
    // Each vanished hit of a page asks for its removal: the user hears the reason once.
    const ResultCode refused = RefuseWriter(locked, locked == removal_refusal_);
    removal_refusal_ = locked;
    return refused;
  }
  removal_refusal_ = LockOutcome::Held;
  for (const uint32_t id : ids) {
    if (Storage->MarkRemoved(id) == QX_OK) ++removed;
  }
  Status = QX_OK;
  if (Storage->Sync() != QX_OK) {
    Status = QX_CHUNK_IO_ERROR;
    removed = 0;
  }
  if (!held) write_lock_.Release();
  return Status;
}

ResultCode TDataBase::LockFolder() {
  Status = QX_OK;
  const LockOutcome locked = write_lock_.Acquire(DatabaseDir);
  return locked == LockOutcome::Held ? QX_OK : RefuseWriter(locked);
}

ResultCode TDataBase::RelocateSettings(const std::string& folder) const {
  // The storage and the word index name their folder and files by full path.
  const bool written = EditIniFile(IniPath, [&](IniFile& ini) {
    for (const std::string& section : ini.ReadSectionNames()) {
      for (const std::string& key : ini.ReadSectionKeys(section)) {
        const std::string value = ini.ReadString(section, key);
        if (value.starts_with('/') && IsAtOrBelow(value, DatabaseDir)) {
          ini.WriteString(section, key, folder + value.substr(DatabaseDir.size()));
        }
      }
    }
    return true;
  });
  return written ? QX_OK : QX_FAILED;
}

ResultCode TDataBase::CopyOtherSettings(const std::string& folder) const {
  constexpr std::string_view kOwnKeys[] = {"Name", "Title", "Server", "Storage", kDirtyKey};
  IniFile own(IniPath);
  if (!own.Load()) return QX_FAILED;
  const bool written = EditIniFile(JoinPath(folder, kDatabaseIniName), [&](IniFile& ini) {
    for (const std::string& key : own.ReadSectionKeys(kDataBaseSection)) {
      const bool owned =
          std::any_of(std::begin(kOwnKeys), std::end(kOwnKeys),
                      [&](std::string_view own_key) { return AnsiSameText(key, own_key); });
      if (!owned) ini.WriteString(kDataBaseSection, key, own.ReadString(kDataBaseSection, key));
    }
    return true;
  });
  return written ? QX_OK : QX_FAILED;
}

ResultCode TDataBase::AddDataSource(std::string_view name) {
  if (std::find(DataSources.begin(), DataSources.end(), name) != DataSources.end()) return QX_OK;
  // The file's own count places the entry: skipped empty entries still hold their numbers.
  const bool written = EditIniFile(
      IniPath, [&](IniFile& ini) { return AppendToIniList(ini, kDataSourcesSection, name); });
  if (!written) return QX_FAILED;
  DataSources.emplace_back(name);
  return QX_OK;
}

ResultCode TDataBase::Delete() {
  const LockOutcome locked =
      DirectoryExists(DatabaseDir) ? write_lock_.Acquire(DatabaseDir) : LockOutcome::Held;
  if (locked == LockOutcome::NotWritable) return RefuseWriter(locked);
  if ((Storage && Storage->Busy) || (Server && Server->Busy) || locked != LockOutcome::Held) {
    Status = QX_BUSY;
    ShowError("BASE_IS_BUSY");
    return Status;
  }
  Status = QX_OK;
  // Storage is not busy (checked above): closing it succeeds.
  if (Storage) IgnoreResult(Storage->Close());
  DeleteOwnedFiles(DatabaseDir);
  write_lock_.Release();
  if (rmdir(DatabaseDir.c_str()) != 0 && errno != ENOENT)
    ShowError("Can't remove Data Base directory " + DatabaseDir);
  return Status;
}

}  // namespace qx
