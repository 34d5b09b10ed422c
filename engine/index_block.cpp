/*
 * Keeps an open block's changes in memory and writes them to its two files in Commit. Open checks
 * the headers and sets the geometry used by later offset checks; it does not look at the journal,
 * so ReplayJournal comes before it. Reads try the cache, then the pending items, then the file;
 * writes go to the cache or else to the pending items. A new item takes the logical end of its
 * file as its offset and moves that end on, while the committed size stays behind until a commit
 * succeeds.
 */
#include "engine/index_block.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/coding.h"
#include "engine/block_journal.h"

namespace qx {
namespace {

constexpr std::string_view kIndexWriteFailed =
    "qxDataServer::SaveCacheIndex : Can't write index file. Disk full ?";
constexpr std::string_view kChunkWriteFailed =
    "qxDataServer::SaveCacheChunk : Can't write chunk file. Disk full ?";
// How much the chunk cache grows when it is about to run out of room.
constexpr int64_t kChunkCacheGrowth = 0x50000;

std::string IndexPath(const std::string& base_path) { return base_path + ".IND"; }
std::string ChunkPath(const std::string& base_path) { return base_path + ".CNK"; }

// The length of a file cut down to the header and whole items of `item_size`.
int64_t WholeItemLength(int64_t length, int32_t item_size) {
  // Integer division drops a partial item at the end: 37,028 bytes of 384-byte nodes give 64 + 96
  // * 384 = 36,928. The length must be at least the header's.
  return kBlockHeaderSize + (length - kBlockHeaderSize) / item_size * item_size;
}

bool ReadHeader(const FileHandle& file, std::string& header) {
  header.assign(kBlockHeaderSize, '\0');
  return file.ReadAt(0, header.data(), header.size());
}

}  // namespace

// The cap at kMaxBlockOffset keeps new offsets within int32_t, which the casts in NewNode and
// NewRecord rely on.
IndexBlock::IndexBlock(IndexMessages& messages, int64_t offset_limit)
    : messages_(messages), offset_limit_(std::min(offset_limit, kMaxBlockOffset)) {}

IndexBlock::~IndexBlock() { Close(); }

// The index file gets 64 + 36,864 = 36,928 bytes, the least that Open accepts; the chunk file gets
// the header alone. A false return can leave one or both files behind.
bool IndexBlock::CreateFiles(const std::string& base_path, const BlockGeometry& geometry) {
  const std::string header = MakeBlockHeader(geometry);
  FileHandle index;
  if (!index.Open(IndexPath(base_path), FileHandle::Mode::CreateTruncate)) return false;
  std::string index_start = header;
  index_start.append(kFirstLevelSize, '\0');
  if (!index.WriteAt(0, index_start.data(), index_start.size()) || !index.Sync()) return false;
  FileHandle chunk;
  if (!chunk.Open(ChunkPath(base_path), FileHandle::Mode::CreateTruncate)) return false;
  return chunk.WriteAt(0, header.data(), header.size()) && chunk.Sync();
}

bool IndexBlock::Open(const std::string& base_path, Access access, const BlockGeometry& current) {
  Close();
  const auto mode = access == Access::Indexing ? FileHandle::Mode::ReadWrite
                                               : FileHandle::Mode::ReadOnly;
  std::string index_header;
  std::string chunk_header;
  if (!index_file_.Open(IndexPath(base_path), mode) || !chunk_file_.Open(ChunkPath(base_path), mode) ||
      !ReadHeader(index_file_, index_header) || !ReadHeader(chunk_file_, chunk_header)) {
    Close();
    return false;
  }
  BlockGeometry index_geometry = current;
  BlockGeometry chunk_geometry = current;
  const HeaderGeometry index_kind = ReadHeaderGeometry(index_header, index_geometry);
  const HeaderGeometry chunk_kind = ReadHeaderGeometry(chunk_header, chunk_geometry);
  const int64_t index_size = index_file_.Size();
  const int64_t chunk_size = chunk_file_.Size();
  // The headers must agree in kind as well as in sizes, so one recorded and one blank header are
  // refused. IsValid also rules out a record size of zero, by which the code below and the offset
  // checks would divide.
  if (index_kind == HeaderGeometry::Damaged || index_kind != chunk_kind ||
      index_geometry.RecordSize != chunk_geometry.RecordSize ||
      index_geometry.MaxWordLen != chunk_geometry.MaxWordLen || !index_geometry.IsValid() ||
      index_size < kFirstChildNodeOffset || index_size > offset_limit_ ||
      chunk_size < kBlockHeaderSize || chunk_size > offset_limit_) {
    Close();
    return false;
  }
  base_path_ = base_path;
  access_ = access;
  geometry_ = index_geometry;
  index_pending_.Reset(kNodeSize);
  chunk_pending_.Reset(geometry_.RecordSize);
  index_file_size_ = WholeItemLength(index_size, kNodeSize);
  chunk_file_size_ = WholeItemLength(chunk_size, geometry_.RecordSize);
  // Bytes past these cut-down ends count as not committed: a partial item at the end is
  // overwritten by the next append.
  committed_index_size_ = index_file_size_;
  committed_chunk_size_ = chunk_file_size_;
  return true;
}

void IndexBlock::LoadCaches(int64_t index_cache_size, int64_t max_chunk_cache) {
  if (!IsOpen() || access_ != Access::Indexing) return;
  if (index_cache_size > 0) {
    index_cache_.Load(index_file_, index_file_size_, index_cache_size, kNodeSize);
  }
  max_chunk_cache_ = max_chunk_cache;
  if (max_chunk_cache > 0) {
    // With 40-byte records and a chunk file of 464 bytes the capacity is 464 + 120 = 584, or the
    // maximum if that is smaller.
    const int64_t capacity = chunk_file_size_ < max_chunk_cache
                                 ? std::min(chunk_file_size_ + 3 * geometry_.RecordSize, max_chunk_cache)
                                 : max_chunk_cache;
    chunk_cache_.Load(chunk_file_, chunk_file_size_, capacity, geometry_.RecordSize);
    chunk_cache_.ReserveRoom(max_chunk_cache);
  }
}

bool IndexBlock::Commit() {
  if (!IsOpen() || access_ != Access::Indexing) return true;
  // Items past the committed ends are new: nothing on disk points at them yet, so they are written
  // straight to the files. Changes of committed items go through the journal.
  std::vector<JournalEntry> appends;
  // The entries are views into the caches and pending items, so neither may change or be cleared
  // until the last WriteEntries is done.
  std::vector<JournalEntry> changes;
  auto add = [&appends, &changes](uint32_t file, int64_t committed_end) {
    return [&appends, &changes, file, committed_end](int64_t offset, const char* bytes,
                                                    int64_t size) {
      // A run can straddle the committed end. With that end at 464, a run of 120 bytes at 424 has
      // 40 bytes inside, which go to the journal, and 80 new ones, written at 464. A run wholly
      // past the end gives a negative difference, clamped to 0.
      const int64_t inside = std::clamp<int64_t>(committed_end - offset, 0, size);
      if (inside > 0) changes.push_back({file, offset, std::string_view(bytes, inside)});
      if (size > inside) {
        appends.push_back({file, offset + inside, std::string_view(bytes + inside, size - inside)});
      }
    };
  };
  index_cache_.ForEachDirtyRun(add(JournalEntry::kIndexFile, committed_index_size_));
  index_pending_.ForEachRun(add(JournalEntry::kIndexFile, committed_index_size_));
  chunk_cache_.ForEachDirtyRun(add(JournalEntry::kChunkFile, committed_chunk_size_));
  chunk_pending_.ForEachRun(add(JournalEntry::kChunkFile, committed_chunk_size_));
  if (appends.empty() && changes.empty()) return true;

  const std::string journal = BlockJournal::PathFor(base_path_);
  // The new items must be flushed before the changes are made: a replay redoes only the changes,
  // and changed slots and links may point at these items.
  if (!WriteEntries(appends) || !SyncFiles()) {
    // A full disk: the files go back to their last commit.
    index_file_.Truncate(committed_index_size_);
    // The committed sizes and the changes in memory stay as they were, so a later Commit can sort
    // them the same way again.
    chunk_file_.Truncate(committed_chunk_size_);
    return false;
  }
  if (!changes.empty()) {
    if (!BlockJournal::Write(journal, changes)) {
      BlockJournal::Clear(journal);
      index_file_.Truncate(committed_index_size_);
      chunk_file_.Truncate(committed_chunk_size_);
      ReportIndexWriteFailure();
      return false;
    }
    // From here a crash is finished by replaying the complete journal.
    if (!WriteEntries(changes) || !SyncFiles()) return false;
    // The journal may be emptied only after the flush. Until then it is the one full copy on disk
    // of changes that may be half written to the files.
    BlockJournal::Clear(journal);
  }
  // Moving the ends turns the new items into committed ones, so their next change goes through the
  // journal.
  committed_index_size_ = index_file_size_;
  committed_chunk_size_ = chunk_file_size_;
  index_cache_.ClearDirty();
  chunk_cache_.ClearDirty();
  index_pending_.Clear();
  chunk_pending_.Clear();
  return true;
}

bool IndexBlock::WriteEntries(const std::vector<JournalEntry>& entries) {
  for (const JournalEntry& entry : entries) {
    const bool index = entry.file == JournalEntry::kIndexFile;
    FileHandle& file = index ? index_file_ : chunk_file_;
    if (!file.WriteAt(entry.offset, entry.bytes.data(), entry.bytes.size())) {
      if (index) ReportIndexWriteFailure();
      else ReportChunkWriteFailure();
      return false;
    }
  }
  return true;
}

bool IndexBlock::SyncFiles() {
  if (!chunk_file_.Sync()) {
    ReportChunkWriteFailure();
    return false;
  }
  if (!index_file_.Sync()) {
    ReportIndexWriteFailure();
    return false;
  }
  return true;
}

int64_t IndexBlock::UncommittedBytes() const {
  return index_cache_.DirtyBytes() + chunk_cache_.DirtyBytes() + index_pending_.Bytes() +
         chunk_pending_.Bytes();
}

bool IndexBlock::Close() {
  // The commit needs the open files and the memory released below, so it comes first. If it fails,
  // the changes in memory are dropped all the same.
  const bool written = Commit();
  index_cache_.Release();
  chunk_cache_.Release();
  index_pending_.Clear();
  chunk_pending_.Clear();
  index_file_.Close();
  chunk_file_.Close();
  index_file_size_ = 0;
  chunk_file_size_ = 0;
  return written;
}

bool IndexBlock::ReplayJournal(const std::string& base_path) {
  const std::string journal = BlockJournal::PathFor(base_path);
  std::string buffer;
  std::vector<JournalEntry> entries;
  switch (BlockJournal::Read(journal, buffer, entries)) {
    case BlockJournal::State::Empty:
      return true;
    case BlockJournal::State::Damaged:
      // Cut short while it was written: the files were not touched by that commit.
      return BlockJournal::Clear(journal);
    case BlockJournal::State::Complete:
      break;
  }
  FileHandle index;
  FileHandle chunk;
  if (!index.Open(IndexPath(base_path), FileHandle::Mode::ReadWrite) ||
      !chunk.Open(ChunkPath(base_path), FileHandle::Mode::ReadWrite)) {
    return false;
  }
  // Entries carry fixed offsets and their bytes, so writing them twice gives the same files. A
  // replay that fails or is cut short keeps the journal, which is emptied only after both flushes,
  // and can be repeated.
  for (const JournalEntry& entry : entries) {
    FileHandle& file = entry.file == JournalEntry::kIndexFile ? index : chunk;
    if (!file.WriteAt(entry.offset, entry.bytes.data(), entry.bytes.size())) return false;
  }
  return chunk.Sync() && index.Sync() && BlockJournal::Clear(journal);
}

int64_t IndexBlock::RecordCapacity() const {
  // One more than the records held: 464 bytes with 40-byte records give 400 / 40 + 1 = 11, and a
  // walk over 11 records must have met one of the 10 twice.
  return (chunk_file_size_ - kBlockHeaderSize) / geometry_.RecordSize + 1;
}

bool IndexBlock::HasRoom(int nodes, int records) const {
  return index_file_size_ + int64_t{nodes} * kNodeSize <= offset_limit_ &&
         chunk_file_size_ + int64_t{records} * geometry_.RecordSize <= offset_limit_;
}

// ---- nodes ----------------------------------------------------------------------------------

bool IndexBlock::NodeOffsetValid(int32_t offset) const {
  // The lower bound also turns away 0 and negative values. With 36,928 bytes the last valid node
  // is at 36,544, since the whole node must lie within the logical size.
  return offset >= kBlockHeaderSize && (offset - kBlockHeaderSize) % kNodeSize == 0 &&
         offset <= index_file_size_ - kNodeSize;
}

// The order matters: the file may hold older bytes than the cache or the pending items, or none
// for a node just appended. The range must stay within one node, because the pending check looks
// only at the node holding `offset`.
bool IndexBlock::ReadIndex(int64_t offset, void* out, int64_t size) {
  if (index_cache_.Holds(offset, size)) {
    index_cache_.Read(offset, out, size);
    return true;
  }
  if (index_pending_.Holds(offset)) {
    index_pending_.Read(offset, out, size);
    return true;
  }
  return index_file_.ReadAt(offset, out, static_cast<size_t>(size));
}

bool IndexBlock::WriteIndex(int64_t offset, const void* in, int64_t size) {
  if (access_ != Access::Indexing) return false;
  if (index_cache_.Holds(offset, size)) {
    index_cache_.Write(offset, in, size);
    return true;
  }
  // A node changed outside the cache is first taken in whole from the file, so saving one 4-byte
  // slot keeps the other 95.
  return index_pending_.Write(offset, in, size, [this](int64_t start, char* item) {
    return index_file_.ReadAt(start, item, kNodeSize);
  });
}

bool IndexBlock::LoadNode(int32_t offset, NodeSlots& out) {
  char bytes[kNodeSize];
  if (!NodeOffsetValid(offset) || !ReadIndex(offset, bytes, kNodeSize)) {
    messages_.bad_node.Show("Error : Read Index " + std::to_string(offset));
    return false;
  }
  for (int slot = 0; slot < kNodeSlots; ++slot) {
    out[slot] = static_cast<int32_t>(DecodeFixed32(bytes + 4 * slot));
  }
  return true;
}

// A slot number out of range is reported like a bad node. Slot 33 of the node at 64 is read at 64
// + 132 = 196.
bool IndexBlock::ReadSlot(int32_t node, int slot, int32_t& value) {
  char bytes[4];
  if (slot < 0 || slot >= kNodeSlots || !NodeOffsetValid(node) ||
      !ReadIndex(int64_t{node} + 4 * slot, bytes, 4)) {
    messages_.bad_node.Show("Error : Read Index " + std::to_string(node));
    return false;
  }
  value = static_cast<int32_t>(DecodeFixed32(bytes));
  return true;
}

bool IndexBlock::SaveSlot(int32_t node, int slot, int32_t value) {
  if (slot < 0 || slot >= kNodeSlots || !NodeOffsetValid(node)) return false;
  char bytes[4];
  EncodeFixed32(bytes, static_cast<uint32_t>(value));
  return WriteIndex(int64_t{node} + 4 * slot, bytes, 4);
}

bool IndexBlock::SaveNode(int32_t offset, const NodeSlots& slots) {
  if (!NodeOffsetValid(offset)) return false;
  char bytes[kNodeSize];
  for (int slot = 0; slot < kNodeSlots; ++slot) {
    EncodeFixed32(bytes + 4 * slot, static_cast<uint32_t>(slots[slot]));
  }
  return WriteIndex(offset, bytes, kNodeSize);
}

int32_t IndexBlock::NewNode() {
  if (!IsOpen() || access_ != Access::Indexing || index_file_size_ + kNodeSize > offset_limit_) {
    return 0;
  }
  // The new node starts at the old end. That is never below 64, so 0 is free to mean failure.
  const auto offset = static_cast<int32_t>(index_file_size_);
  if (!index_cache_.TryAppend(index_file_size_, kNodeSize)) {
    const char zeros[kNodeSize] = {};
    index_pending_.Append(offset, zeros);
  }
  index_file_size_ += kNodeSize;
  return offset;
}

// ---- records --------------------------------------------------------------------------------

bool IndexBlock::RecordOffsetValid(int32_t offset) const {
  return offset >= kBlockHeaderSize && (offset - kBlockHeaderSize) % geometry_.RecordSize == 0 &&
         offset <= chunk_file_size_ - geometry_.RecordSize;
}

bool IndexBlock::ReadChunk(int64_t offset, void* out, int64_t size) {
  if (chunk_cache_.Holds(offset, size)) {
    chunk_cache_.Read(offset, out, size);
    return true;
  }
  if (chunk_pending_.Holds(offset)) {
    chunk_pending_.Read(offset, out, size);
    return true;
  }
  return chunk_file_.ReadAt(offset, out, static_cast<size_t>(size));
}

bool IndexBlock::WriteChunk(int64_t offset, const void* in, int64_t size) {
  if (access_ != Access::Indexing) return false;
  if (chunk_cache_.Holds(offset, size)) {
    chunk_cache_.Write(offset, in, size);
    return true;
  }
  const int32_t record_size = geometry_.RecordSize;
  return chunk_pending_.Write(offset, in, size, [this, record_size](int64_t start, char* item) {
    return chunk_file_.ReadAt(start, item, static_cast<size_t>(record_size));
  });
}

bool IndexBlock::LoadRecord(int32_t offset, WordRecord& out) {
  // `out` must already have the block's record size; another size is refused with the same
  // message, even when the offset is good.
  if (out.Size() != geometry_.RecordSize || !RecordOffsetValid(offset) ||
      !ReadChunk(offset, out.Data(), out.Size())) {
    messages_.bad_record.Show("Bad chunk offset " + std::to_string(offset));
    return false;
  }
  return true;
}

bool IndexBlock::SaveRecord(int32_t offset, const WordRecord& record) {
  if (record.Size() != geometry_.RecordSize || !RecordOffsetValid(offset)) return false;
  return WriteChunk(offset, record.Data(), record.Size());
}

int32_t IndexBlock::NewRecord(const WordRecord& content) {
  const int32_t size = geometry_.RecordSize;
  if (!IsOpen() || access_ != Access::Indexing || content.Size() != size ||
      chunk_file_size_ + size > offset_limit_) {
    return 0;
  }
  const auto offset = static_cast<int32_t>(chunk_file_size_);
  if (chunk_cache_.TryAppend(chunk_file_size_, size)) {
    // SaveRecord would refuse this offset, because chunk_file_size_ is raised only below.
    chunk_cache_.Write(offset, content.Data(), size);
    // The cache grows as soon as less than one more record fits, ahead of the next append. A step
    // adds 327,680 bytes, cut to the maximum: from 1,000,000 with a maximum of 1,200,000 it ends
    // at 1,200,000.
    if (chunk_cache_.Capacity() - chunk_cache_.Used() < size &&
        chunk_cache_.Capacity() < max_chunk_cache_) {
      chunk_cache_.GrowCapacity(std::min(chunk_cache_.Capacity() + kChunkCacheGrowth, max_chunk_cache_));
    }
  } else {
    chunk_pending_.Append(offset, content.Data());
  }
  chunk_file_size_ += size;
  return offset;
}

void IndexBlock::ReportIndexWriteFailure() { messages_.index_write.Show(kIndexWriteFailed); }
void IndexBlock::ReportChunkWriteFailure() { messages_.chunk_write.Show(kChunkWriteFailed); }

}  // namespace qx
