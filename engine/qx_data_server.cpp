#include "engine/qx_data_server.h"

#include <algorithm>

#include "engine/block_list.h"
#include "engine/result_codes.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace qx {
namespace {

// Chunk file sizes below MaxChunkCacheSize at which a block counts as full: for opening with
// "Flags" bit 0x08, and for starting a new block while indexing with open mode 0x08.
constexpr int64_t kFullBlockMargin = 100000;
constexpr int64_t kNewBlockMargin = 1000000;
// Single terms are taken at most this long, as the words adapter takes them.
constexpr size_t kLongestSingleTerm = TWordsAdapter::kMaxCollected;

uint16_t FieldKey(const TRecString& field) {
  return static_cast<uint16_t>((field.Group << 8) + field.Id);
}

// A word as the block can store it: cut to the longest word its records hold.
std::string_view FitToBlock(std::string_view word, const BlockGeometry& geometry) {
  return word.substr(0, geometry.LongestWord());
}

// A term with its field key in front (two bytes, high first): one set tells terms of different
// fields apart, and a batch keeps them in one list.
std::string KeyedWord(uint16_t key, std::string_view word) {
  std::string keyed(2 + word.size(), '\0');
  keyed[0] = static_cast<char>(key >> 8);
  keyed[1] = static_cast<char>(key & 0xFF);
  word.copy(keyed.data() + 2, word.size());
  return keyed;
}

uint16_t KeyOf(std::string_view keyed) {
  return static_cast<uint16_t>((static_cast<unsigned char>(keyed[0]) << 8) |
                               static_cast<unsigned char>(keyed[1]));
}

std::string_view TermOf(std::string_view keyed) { return keyed.substr(2); }

std::string SingleTerm(const std::string& value) {
  return AnsiUpperCase(std::string_view(value).substr(0, kLongestSingleTerm));
}

// The term to look up in a single-term field: the value up to its first wildcard, as a prefix,
// or the whole value.
std::string SingleQueryTerm(const std::string& value, const std::string& wildcard, bool& prefix) {
  const size_t at = wildcard.empty() ? std::string::npos : value.find(wildcard);
  prefix = at != std::string::npos;
  return SingleTerm(prefix ? value.substr(0, at) : value);
}

}  // namespace

TqxDataServer::TqxDataServer(std::string_view registry_root)
    : TqxDataServer(registry_root, ReadDataServerSettings(registry_root)) {}

TqxDataServer::TqxDataServer(std::string_view registry_root, const DataServerSettings& settings)
    : settings_(settings), registry_key_(DataServerRegistryKey(registry_root)) {
  BusyScope busy(Busy);
  Name = std::string(kDataServerName);
  Title = "QX Data Server v.1b";
  Flags = settings_.Flags;
  words_ = std::make_unique<TWordsAdapter>(settings_.Dictionary);
  Words = words_.get();
  geometry_.MaxWordLen = words_->MaxWordLen();
  geometry_.RecordSize = RecordSizeFor(settings_.ChunkSize, geometry_.MaxWordLen);
  Status = QX_OK;
}

TqxDataServer::~TqxDataServer() {
  Busy = false;
  IgnoreResult(Close());  // nobody is left to hear a failed last commit
}

std::string TqxDataServer::IniPath() const { return JoinPath(database_dir_, kDatabaseIniName); }

ResultCode TqxDataServer::Create() {
  if (Opened) {
    Status = QX_ALREADY_OPEN;
    return Status;
  }
  BusyScope busy(Busy);
  blocks_.clear();
  Status = ClearBlockList(IniPath()) ? QX_OK : QX_FAILED;
  return Status;
}

ResultCode TqxDataServer::Open(const std::string& database_dir, int32_t mode) {
  if (Opened) {
    Status = QX_ALREADY_OPEN;
    return QX_FAILED;
  }
  BusyScope busy(Busy);
  open_mode_ = mode;
  database_dir_ = database_dir;
  CloseBlock();
  if ((mode & kOpenCreate) != 0) {
    const ResultCode created = Create();
    if (created != QX_OK) return created;
  }
  blocks_ = ReadBlockList(IniPath());
  if ((mode & kOpenIndex) != 0) {
    for (const std::string& base_path : blocks_) {
      if (!IndexBlock::ReplayJournal(base_path)) {
        Status = QX_FAILED;
        return QX_FAILED;
      }
    }
    bool opened = false;
    for (const std::string& base_path : blocks_) {
      if (OpenBlock(base_path) == OB_OPENED) {
        opened = true;
        break;
      }
    }
    // Full, unreadable or no blocks at all: indexing goes on in a new block.
    if (!opened && AddBlock() != QX_OK) {
      Status = QX_BLOCK_NOT_ADDED;
      return QX_FAILED;
    }
  }
  Opened = true;
  Status = QX_OK;
  return QX_OK;
}

ResultCode TqxDataServer::Close() {
  if (Busy) {
    Status = QX_BUSY;
    ShowMessageBox("Can't close BUSY DataServer !", kEngineErrorTitle);
    return QX_FAILED;
  }
  messages_ = IndexMessages{};
  const bool committed = CloseBlock();
  Opened = false;
  if (!committed) Status = QX_FAILED;
  return QX_OK;
}

ResultCode TqxDataServer::Commit() {
  if (!block_) return QX_OK;
  if (!FlushBatch()) return QX_FAILED;
  if (block_->Commit()) return QX_OK;
  Status = QX_FAILED;
  return QX_FAILED;
}

int64_t TqxDataServer::UncommittedBytes() const {
  const auto batch_bytes = static_cast<int64_t>(batch_ids_ * sizeof(int32_t));
  return block_ ? block_->UncommittedBytes() + batch_bytes : 0;
}

TqxDataServer::OpenBlockResult TqxDataServer::OpenBlock(const std::string& base_path) {
  if (block_) return OB_OPENED;
  const bool indexing = (open_mode_ & kOpenIndex) != 0;
  auto block = std::make_unique<IndexBlock>(messages_, settings_.OffsetLimit);
  if (!block->Open(base_path, indexing ? IndexBlock::Access::Indexing : IndexBlock::Access::Search,
                   geometry_)) {
    return OB_FAILED;
  }
  if (indexing) {
    if ((settings_.Flags & kSkipFullBlocks) != 0 &&
        block->ChunkFileSize() >= settings_.MaxChunkCacheSize - kFullBlockMargin) {
      return OB_CHUNKFULL;
    }
  }
  block_ = std::move(block);
  caches_loaded_ = false;
  return OB_OPENED;
}

void TqxDataServer::LoadCachesOnce() {
  if (caches_loaded_) return;
  block_->LoadCaches(settings_.IndexCacheSize,
                     settings_.ChunkCacheSize != 0 ? settings_.MaxChunkCacheSize : 0);
  caches_loaded_ = true;
}

bool TqxDataServer::CloseBlock() {
  if (!block_) return true;
  const bool flushed = FlushBatch();
  // A batch that found no block to take it leaves none open.
  const bool committed = block_ && block_->Close();
  block_.reset();
  return flushed && committed;
}

bool TqxDataServer::ReplaceFullBlock() {
  const bool committed = block_->Close();
  block_.reset();
  if (!committed || AddBlock() != QX_OK) return false;
  LoadCachesOnce();
  return true;
}

ResultCode TqxDataServer::AddBlock() {
  // A list with skipped entries may already hold the next number: never reuse a listed block.
  size_t number = blocks_.size();
  std::string base_path = JoinPath(database_dir_, "Block_" + std::to_string(number));
  while (std::find(blocks_.begin(), blocks_.end(), base_path) != blocks_.end()) {
    base_path = JoinPath(database_dir_, "Block_" + std::to_string(++number));
  }
  if (!IndexBlock::CreateFiles(base_path, geometry_) || !AppendToBlockList(IniPath(), base_path)) {
    return QX_FAILED;
  }
  blocks_.push_back(base_path);
  return OpenBlock(base_path) == OB_OPENED ? QX_OK : QX_FAILED;
}

ResultCode TqxDataServer::AddDocument(const TRecBlock& block, int32_t id) {
  BusyScope busy(Busy);
  messages_ = IndexMessages{};
  if (!block_ || (open_mode_ & kOpenIndex) == 0 || id <= 0) {
    Status = QX_FAILED;
    return QX_FAILED;
  }
  if ((open_mode_ & kOpenNewBlocks) != 0 &&
      block_->ChunkFileSize() >= settings_.MaxChunkCacheSize - kNewBlockMargin) {
    const bool committed = CloseBlock();
    ShowMessageBox("Add block ! " + std::to_string(blocks_.size()));
    if (!committed || AddBlock() != QX_OK) {
      Status = QX_BLOCK_NOT_ADDED;
      ShowMessageBox("qxDataServer: Can't add BaseBlock !", kEngineErrorTitle);
      return QX_FAILED;
    }
  }
  CollectTerms(block);
  if (BatchFits()) {
    AddToBatch(id);
    Status = QX_OK;
    return batch_ids_ < kBatchIds || FlushBatch() ? QX_OK : QX_FAILED;
  }
  if (!FlushBatch()) return QX_FAILED;
  if (AddTerms(id) == WordTrie::AddResult::NoRoom) {
    // The block has reached the largest offset it can address: the document goes to a new block
    // (what the full block already took of it stays there; searches merge the blocks).
    if (!ReplaceFullBlock() || AddTerms(id) == WordTrie::AddResult::NoRoom) {
      Status = QX_BLOCK_NOT_ADDED;
      return QX_FAILED;
    }
  }
  Status = QX_OK;
  return QX_OK;
}

void TqxDataServer::CollectTerms(const TRecBlock& block) {
  const BlockGeometry& geometry = block_->Geometry();
  // A document enters a term's list once, so a repeated word would only walk the trie again to
  // find its identifier there: each word is normalised and taken the first time it occurs.
  terms_.clear();
  const auto take = [&](uint16_t key, std::string_view term) {
    terms_.push_back(KeyedWord(key, FitToBlock(term, geometry)));
  };
  for (const auto& field : block.Items) {
    if (!field || (field->Flags & RF_INDEXED) == 0) continue;
    const uint16_t key = FieldKey(*field);
    if ((field->Flags & RF_SINGLE_TERM) != 0) {
      const std::string term = SingleTerm(field->Value);
      if (!term.empty()) take(key, term);
      continue;
    }
    seen_words_.Clear();
    words_->SetText(field->Value);
    while (words_->NextWord(field->Flags) > 0) {
      const std::string_view found = words_->Word();
      if (!seen_words_.Insert(found)) continue;
      const std::string word = words_->Normalize(found);
      if (!word.empty()) take(key, word);
    }
  }
}

WordTrie::AddResult TqxDataServer::AddTerms(int32_t id) {
  LoadCachesOnce();
  WordTrie trie(*block_, settings_.CircuitLen);
  for (const std::string& keyed : terms_) {
    if (trie.AddWord(KeyOf(keyed), FitToBlock(TermOf(keyed), block_->Geometry()), id) ==
        WordTrie::AddResult::NoRoom) {
      return WordTrie::AddResult::NoRoom;
    }
  }
  return WordTrie::AddResult::Added;
}

bool TqxDataServer::BatchFits() const {
  // Each identifier of a term adds at most a word record, a continuation record and a node.
  const size_t ids = batch_ids_ + terms_.size();
  return (open_mode_ & kOpenNewBlocks) == 0 && ids <= 2 * kBatchIds &&
         block_->HasRoom(static_cast<int>(ids), static_cast<int>(2 * ids));
}

void TqxDataServer::AddToBatch(int32_t id) {
  for (std::string& keyed : terms_) {
    const auto [at, added] = batch_positions_.try_emplace(std::move(keyed), batch_.size());
    if (added) batch_.push_back({&at->first, {}});
    // Two words of the document that give one term add the document once.
    std::vector<int32_t>& ids = batch_[at->second].Ids;
    if (ids.empty() || ids.back() != id) ids.push_back(id);
  }
  batch_ids_ += terms_.size();
}

bool TqxDataServer::FlushBatch() {
  if (batch_.empty()) return true;
  LoadCachesOnce();
  bool placed = true;
  for (const BatchTerm& entry : batch_) {
    const auto add = [&] {
      WordTrie trie(*block_, settings_.CircuitLen);
      return trie.AddWordIds(KeyOf(*entry.Keyed),
                             FitToBlock(TermOf(*entry.Keyed), block_->Geometry()), entry.Ids);
    };
    // A full block hands the rest to a new one; a term it took in part is taken whole there.
    if (add() == WordTrie::AddResult::NoRoom &&
        (!ReplaceFullBlock() || add() == WordTrie::AddResult::NoRoom)) {
      placed = false;
      break;
    }
  }
  batch_.clear();
  batch_positions_.clear();
  batch_ids_ = 0;
  if (!placed) Status = QX_BLOCK_NOT_ADDED;
  return placed;
}

ResultCode TqxDataServer::Search(const TRecString& field, TIDList& list) {
  BusyScope busy(Busy);
  messages_ = IndexMessages{};
  bool prefix = false;
  const std::string term = (field.Flags & RF_SINGLE_TERM) != 0
                               ? SingleQueryTerm(field.Value, words_->WildChar(), prefix)
                               : words_->PrepareQueryWord(field.Value, prefix);
  if (term.empty()) {
    Status = QX_WORD_REJECTED;
    return QX_WORD_REJECTED;
  }
  // Documents still in the batch are found like every other.
  FlushBatch();
  const uint16_t key = FieldKey(field);
  IdCollector ids(list);
  for (const std::string& base_path : blocks_) {
    if (block_ && block_->BasePath() == base_path) {
      SearchBlock(*block_, key, term, prefix, ids);
      continue;
    }
    IndexBlock block(messages_, settings_.OffsetLimit);
    if (block.Open(base_path, IndexBlock::Access::Search, geometry_)) {
      SearchBlock(block, key, term, prefix, ids);
    }
  }
  Status = QX_OK;
  return QX_OK;
}

void TqxDataServer::SearchBlock(IndexBlock& block, uint16_t key, const std::string& term,
                                bool prefix, IdCollector& ids) {
  WordTrie trie(block, settings_.CircuitLen);
  trie.LookUp(key, FitToBlock(term, block.Geometry()), prefix, ids);
}

}  // namespace qx
