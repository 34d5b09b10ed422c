// IndexBlock: one open block of the word index, and the only way to its nodes and records.
//
// The block owns its two files ("<base>.IND", "<base>.CNK", see engine/index_format.h) and, while
// it is open for indexing, the caches of their starts (engine/file_cache.h). The trie
// (engine/word_trie.h) reads and writes nodes and records only through the functions below, which
// check every offset before use: an offset that is not the start of a whole node or record inside
// its file is refused with one message per operation ("Error : Read Index " or "Bad chunk offset "
// followed by the offset), so a damaged file can never make the block read or write outside a
// node or record. New nodes and records are appended; no offset is handed out past the block's
// offset limit (2^31 - 1 unless a smaller one is given), and an append that would pass it fails.
//
// While the block is open for indexing nothing is written to its files between commits: changed
// and new nodes and records live in the caches, or (outside them) as pending items
// (engine/pending_items.h). Commit first appends the new items to the files (nothing on disk
// points at them yet) and flushes, then changes the committed items through the block's journal
// (engine/block_journal.h) and flushes, so the files on disk always hold the block as of its last
// commit, whatever moment a crash comes; Close commits. A failed write shows "... Disk full ?" and
// keeps the changes in memory (a later commit tries again); on disk the block keeps its last
// commit, or, when the journal was whole, the next opening for indexing finishes the new one
// (ReplayJournal). Single-threaded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/block_journal.h"
#include "engine/file_cache.h"
#include "engine/index_format.h"
#include "engine/pending_items.h"
#include "engine/word_record.h"
#include "platform/file_handle.h"
#include "platform/messages.h"

namespace qx {

// The messages of one operation on the word index: each is shown at most once per operation.
struct IndexMessages {
  MessageOnce bad_node;       // "Error : Read Index " + offset
  MessageOnce bad_record;     // "Bad chunk offset " + offset
  MessageOnce bad_link;       // "[1] Bad chunk Offset : " + offset, word, record's word
  MessageOnce index_write;    // "qxDataServer::SaveCacheIndex : Can't write index file. Disk full ?"
  MessageOnce chunk_write;    // "qxDataServer::SaveCacheChunk : Can't write chunk file. Disk full ?"
  MessageOnce split_failed;   // "Reindex: PostIndex"
};

using NodeSlots = std::array<int32_t, kNodeSlots>;

class IndexBlock {
 public:
  enum class Access { Search, Indexing };

  // The block reports through `messages`, which must outlive it.
  explicit IndexBlock(IndexMessages& messages, int64_t offset_limit = kMaxBlockOffset);
  ~IndexBlock();
  IndexBlock(const IndexBlock&) = delete;
  IndexBlock& operator=(const IndexBlock&) = delete;

  // Makes the two files of a new, empty block anew: each a header recording `geometry`, the index
  // file followed by the 96 empty first-level nodes. False when either cannot be written.
  static bool CreateFiles(const std::string& base_path, const BlockGeometry& geometry);

  // Opens the files of a block, read-only for searching, read-write for indexing. The block's
  // geometry is the one its headers record, else `current`. False when a file cannot be opened or
  // read, the headers disagree or record impossible sizes, or a file is too short or too long to be
  // a block. The logical file sizes are cut down to whole nodes and records.
  bool Open(const std::string& base_path, Access access, const BlockGeometry& current);
  // Loads the caches for indexing: up to `index_cache_size` bytes of the index file, and the chunk
  // file up to `max_chunk_cache` bytes with room for three more records (growing by 320 KB steps up
  // to `max_chunk_cache` as records are added). A size of 0 leaves that cache out.
  void LoadCaches(int64_t index_cache_size, int64_t max_chunk_cache);
  // Writes every change since the last commit to the files through the journal and flushes them:
  // true when the files now hold them (also when there was nothing to write). False after the
  // "Disk full ?" message when a write failed; the changes stay in memory.
  bool Commit();
  // Commits (when open for indexing) and closes both files. False when the commit failed.
  bool Close();
  // Bytes of changes waiting for the next commit.
  int64_t UncommittedBytes() const;

  // Finishes an interrupted commit of the block at `base_path`: a complete journal is written to
  // the files and emptied, a damaged one is emptied. False when the files cannot be written.
  static bool ReplayJournal(const std::string& base_path);

  bool IsOpen() const { return index_file_.IsOpen(); }
  const std::string& BasePath() const { return base_path_; }
  const BlockGeometry& Geometry() const { return geometry_; }
  IndexMessages& Messages() { return messages_; }

  // Current logical lengths of the files, including what is only in the caches.
  int64_t IndexFileSize() const { return index_file_size_; }
  int64_t ChunkFileSize() const { return chunk_file_size_; }
  // The most records the chunk file can hold: a bound for every walk along links.
  int64_t RecordCapacity() const;
  // Whether `nodes` more nodes and `records` more records fit under the offset limit.
  bool HasRoom(int nodes, int records) const;

  // Nodes. A node offset is valid when it is the start of a whole node of the index file.
  bool LoadNode(int32_t offset, NodeSlots& out);
  bool ReadSlot(int32_t node, int slot, int32_t& value);
  bool SaveSlot(int32_t node, int slot, int32_t value);
  bool SaveNode(int32_t offset, const NodeSlots& slots);
  // Appends a zero node; its offset, or 0 when the block has no room or the write failed.
  int32_t NewNode();

  // Records. A record offset is valid when it is the start of a whole record of the chunk file.
  bool RecordOffsetValid(int32_t offset) const;
  bool LoadRecord(int32_t offset, WordRecord& out);
  bool SaveRecord(int32_t offset, const WordRecord& record);
  // Appends a record with the given content; its offset, or 0 when the block has no room or the
  // write failed.
  int32_t NewRecord(const WordRecord& content);

 private:
  bool NodeOffsetValid(int32_t offset) const;
  bool ReadIndex(int64_t offset, void* out, int64_t size);
  bool WriteIndex(int64_t offset, const void* in, int64_t size);
  bool ReadChunk(int64_t offset, void* out, int64_t size);
  bool WriteChunk(int64_t offset, const void* in, int64_t size);
  bool WriteEntries(const std::vector<JournalEntry>& entries);
  bool SyncFiles();
  void ReportIndexWriteFailure();
  void ReportChunkWriteFailure();

  IndexMessages& messages_;
  int64_t offset_limit_;
  std::string base_path_;
  Access access_ = Access::Search;
  BlockGeometry geometry_;
  FileHandle index_file_;
  FileHandle chunk_file_;
  int64_t index_file_size_ = 0;
  int64_t chunk_file_size_ = 0;
  int64_t committed_index_size_ = 0;  // the lengths the files had at the last commit
  int64_t committed_chunk_size_ = 0;
  FileCache index_cache_;
  FileCache chunk_cache_;
  PendingItems index_pending_;
  PendingItems chunk_pending_;
  int64_t max_chunk_cache_ = 0;
};

}  // namespace qx
