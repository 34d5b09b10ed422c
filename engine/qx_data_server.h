// TqxDataServer: the word index of one database — its settings, its list of blocks and the two
// operations a database calls, adding a document and searching a term.
//
// The server is named "QXDataServer", titled "QX Data Server v.1b", and reads its settings from
// the machine hive when it is made (engine/data_server_settings.h); it owns its words adapter
// (`Words`), which others may borrow for the server's lifetime. A database's index is a list of
// blocks (engine/block_list.h): "Block_" n files in the database folder, each a trie of words
// (engine/word_trie.h) over an index file and a chunk file (engine/index_block.h).
//
// Open modes: kOpenIndex first finishes any commit a crash interrupted in a listed block (its
// journal, engine/block_journal.h), then opens one block for appending (the first block of the list
// that opens and is not full, else a new block), whose caches the first document loads, so that a
// run that adds nothing never reads the block; kOpenSearch opens nothing until a search. While
// indexing, changes stay in memory until Commit (or Close) writes them; the block files on disk
// always hold the index as of the last commit.
//
// Results and `Status` (engine/result_codes.h): Open and Create while opened give 263; Close while
// busy gives 262 with the box "Can't close BUSY DataServer !"; a block that cannot be added gives
// 265; a rejected query word gives 145. `Busy` is set during Create, Open, AddDocument and Search.
// Damaged block files never crash a call: their messages are shown once per call.
// Single-threaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/abstract_data_server.h"
#include "engine/data_server_settings.h"
#include "engine/index_block.h"
#include "engine/seen_words.h"
#include "engine/word_trie.h"
#include "engine/words_adapter.h"

namespace qx {

class TqxDataServer : public TAbstractDataServer {
 public:
  // What OpenBlock answers: the block is open, it cannot be opened, or it is too full to be opened
  // for indexing.
  enum [[nodiscard]] OpenBlockResult : int32_t { OB_FAILED = 0, OB_OPENED = 1, OB_CHUNKFULL = 2 };

  // Reads the settings under "<registry root>\QXDataServer" and builds the words adapter.
  explicit TqxDataServer(std::string_view registry_root);
  // The same with settings given by the caller.
  TqxDataServer(std::string_view registry_root, const DataServerSettings& settings);
  ~TqxDataServer() override;
  TqxDataServer(const TqxDataServer&) = delete;
  TqxDataServer& operator=(const TqxDataServer&) = delete;

  ResultCode Open(const std::string& database_dir, int32_t mode) override;
  ResultCode Create() override;
  ResultCode Close() override;
  // Indexes the words of every field flagged RF_INDEXED under `id` (a positive document
  // identifier, higher than every one added before) and the key Group * 256 + Id. Fields flagged
  // RF_SINGLE_TERM are one term, upper-cased but not normalised. The terms may wait in the batch
  // until the next Commit, Search or Close. 1 when done; 0 when no block is open for indexing, the
  // identifier is not positive, or (Status 265) no block could take the document or the batch.
  ResultCode AddDocument(const TRecBlock& block, int32_t id) override;
  // Appends to `list` (each identifier once, after those it holds) the documents of the query
  // field's term in every block: an exact word, a prefix (a query word with the wildcard), or for
  // a field flagged RF_SINGLE_TERM the whole upper-cased value exactly, or the values that start
  // with what comes before its first wildcard ("2001.06*"). A field key whose low byte
  // is 0 matches the whole group. 1, also when nothing is found; 145 (nothing appended) when the
  // words adapter rejects the word.
  ResultCode Search(const TRecString& field, TIDList& list) override;
  // Writes the open block's changes to disk (engine/index_block.h): 1, or 0 after the
  // "Disk full ?" message (`Status` QX_FAILED; the changes stay for the next try).
  ResultCode Commit() override;
  int64_t UncommittedBytes() const override;

  // Opens a block for the current mode: OB_OPENED, OB_FAILED when it cannot be opened,
  // OB_CHUNKFULL when "Flags" bit 0x08 is set and its chunk file is within 100,000 bytes of
  // MaxChunkCacheSize. OB_OPENED at once when a block is open already.
  OpenBlockResult OpenBlock(const std::string& base_path);
  // Commits and closes the open block, if any. False when the commit failed.
  bool CloseBlock();
  // Makes "Block_" n (n the number of listed blocks), lists it in "database.ini" and opens it: 1,
  // or 0 when any step fails.
  ResultCode AddBlock();

  const std::string& RegistryKey() const { return registry_key_; }
  const std::string& DatabaseDir() const { return database_dir_; }
  int32_t OpenMode() const { return open_mode_; }
  bool BlockOpen() const { return block_ != nullptr; }
  const std::vector<std::string>& Blocks() const { return blocks_; }
  const DataServerSettings& Settings() const { return settings_; }
  int32_t MaxWordLen() const { return geometry_.MaxWordLen; }
  int32_t RecordSize() const { return geometry_.RecordSize; }
  int32_t SlotsPerContinuation() const { return geometry_.SlotsPerContinuation(); }
  // The open block, null when none is open.
  IndexBlock* CurrentBlock() { return block_.get(); }

 private:
  std::string IniPath() const;
  // Loads the open block's caches before its first change (they must mirror the files).
  void LoadCachesOnce();
  // Commits and closes the full open block and opens a new one: false when that fails.
  bool ReplaceFullBlock();
  // Collects the document's terms into `terms_`, each once, with its field key in front.
  void CollectTerms(const TRecBlock& block);
  // Adds `terms_` under `id` to the open block; NoRoom as WordTrie::AddWord.
  WordTrie::AddResult AddTerms(int32_t id);
  // Whether the block has room for the batch with `terms_` whatever they add, and may batch.
  bool BatchFits() const;
  void AddToBatch(int32_t id);
  // Adds the batch to the open block, going on in a new block when it fills: false (Status 265)
  // when no block could take the rest. The batch is empty afterwards.
  bool FlushBatch();
  void SearchBlock(IndexBlock& block, uint16_t key, const std::string& term, bool prefix,
                   IdCollector& ids);

  DataServerSettings settings_;
  std::unique_ptr<TWordsAdapter> words_;
  BlockGeometry geometry_;  // of new blocks, and of blocks that do not record their own
  std::string registry_key_;
  std::string database_dir_;
  int32_t open_mode_ = 0;
  std::vector<std::string> blocks_;
  IndexMessages messages_;
  std::unique_ptr<IndexBlock> block_;
  bool caches_loaded_ = false;  // of block_
  // The document being indexed: the words of the current field as found, and its terms, each with
  // its field key in front, in order of first occurrence (two words may give one term); kept
  // between documents so that their room is reused.
  SeenWords seen_words_;
  std::vector<std::string> terms_;
  // Documents are indexed in batches: each term with the documents that hold it, in the order the
  // terms first occurred, so that a term common to many documents is looked up once per batch.
  // The batch goes to the block when it holds kBatchIds identifiers, before a commit, a search or
  // closing, and before a document that might not fit the block.
  static constexpr size_t kBatchIds = size_t{1} << 16;
  struct BatchTerm {
    const std::string* Keyed;  // the key of its entry in batch_positions_
    std::vector<int32_t> Ids;  // increasing
  };
  std::vector<BatchTerm> batch_;
  std::unordered_map<std::string, size_t> batch_positions_;  // keyed term -> its place in batch_
  size_t batch_ids_ = 0;
};

}  // namespace qx
