// TStorage: the stored fields of every document of one database, and the identifiers.
//
// Storing a record block writes its RF_STORED fields into chunk files "Stor_<n>.CNK" (engine/
// chunk.h) and appends a 6-byte entry (u16 chunk number, u32 offset of the document's first
// record) to the storage index file "index" after its 256-byte "HZ" header; the entry's position is
// the document identifier: 1, 2, 3, ... in storing order, never reused. Section "Storage" of the
// database's "database.ini" names the storage ("Alias", "Default") and lists the chunk files
// ("Count", "Data0", ...) in number order. All of this is on-disk format.
//
// A store either completes or leaves the files as they were: data is written before the index
// entry that points at it, and a failed write cuts every file back, hands out no identifier and
// sets `Status` QX_CHUNK_IO_ERROR. Identifiers outside the index are refused (QX_UNKNOWN_CHUNK).
//
// Result codes in `Status` (engine/result_codes.h); failures the user must see are shown through
// the message hook titled "Quarrix Error". Single thread; `Busy` is set while an operation runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/rec_block.h"
#include "engine/chunk.h"
#include "engine/data_provider_info.h"
#include "engine/hz_header.h"
#include "engine/read_window.h"
#include "engine/result_codes.h"
#include "platform/file_handle.h"

namespace qx {

class TStorage : public TDataProviderInfo {
 public:
  // Open mode bits (shared with the database and the data server).
  static constexpr int kOpenCreate = 0x01;    // Open passes the call to Create
  static constexpr int kOpenRecreate = 0x02;  // chunks are made anew; Create may overwrite

  // Sets the paths below the storage folder; opens nothing. chunk_limit stands in for the
  // format's chunk size limit (tests lower it).
  explicit TStorage(std::string storage_dir, uint32_t chunk_limit = TChunk::kSizeLimit);
  ~TStorage();
  TStorage(const TStorage&) = delete;
  TStorage& operator=(const TStorage&) = delete;

  // Makes a new, empty storage: section "Storage", a fresh index file, old chunks deleted.
  // 1 or 0 (QX_ALREADY_OPEN, QX_STORAGE_EXISTS, QX_SETTINGS_FILE_ERROR,
  // QX_STORAGE_INDEX_NOT_CREATED).
  ResultCode Create(int mode);
  // Opens the index file and every chunk (or creates, with kOpenCreate). 1 or 0; on failure
  // everything this call opened is closed again.
  ResultCode Open(int mode);
  // 1, or 0 with QX_BUSY while an operation runs.
  ResultCode Close();

  // The new document's identifier, or 0 (QX_FAILED for a block with no stored field, else the
  // failure's code).
  uint32_t StoreDocument(TRecBlock& block);
  // Appends the document's stored fields to block. 1 or 0.
  ResultCode ReadDocument(uint32_t id, TRecBlock& block);
  // The value of the document's first stored field whose flag word is exactly DESCRIPTOR_FIELD
  // (a removed document's is not), as ReadDocument would give it, without reading its other
  // fields: 1 with `descriptor` set, 0 when the document cannot be read or has no such field.
  ResultCode ReadDescriptor(uint32_t id, std::string& descriptor);
  // Changes the flag word of the document's descriptor record from DESCRIPTOR_FIELD to
  // DESCRIPTOR_FIELD | RF_DELETED. 1 or 0.
  ResultCode MarkRemoved(uint32_t id);

  // Flushes every chunk, then the index file, so that each entry on disk points at data on disk.
  // 1, or 0 with QX_CHUNK_IO_ERROR when a flush fails (also while closed: 1).
  ResultCode Sync();

  // The number of identifiers handed out (0 while closed).
  uint32_t DocumentCount() const;

  FileHandle IndexFile;
  std::vector<std::unique_ptr<TChunk>> Chunks;  // a chunk's position is its number
  int ChunkCount = 0;
  std::string Alias;
  std::string Default;
  std::string StorageDir;
  std::string IniPath;
  std::string IndexPath;
  HzHeader IndexHeader{};

 private:
  enum class ChainMode { Read, Remove, FindDescriptor };

  TChunk* ChooseChunk(int64_t estimate);
  TChunk* AddChunk();
  bool ReadIndexEntry(uint32_t id, uint16_t& chunk, uint32_t& offset);
  // Walks the document's records through every chunk: Read appends them to `block`, Remove marks
  // the descriptor removed, FindDescriptor sets `descriptor` (ReadDescriptor).
  ResultCode WalkDocument(uint32_t id, ChainMode mode, TRecBlock* block,
                          std::string* descriptor = nullptr);
  void CloseFiles();

  uint32_t chunk_limit_;
  int64_t index_end_ = 0;  // where the next index entry goes
  bool unsynced_ = false;  // written since the last Sync
  // Entries are read in identifier order when every document is read once: through a window.
  ReadWindow index_window_;
};

}  // namespace qx
