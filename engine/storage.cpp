/*
 * Spreads each document's stored fields over size-limited chunk files and finds them again from a
 * fixed-size index entry. StoreDocument picks a chunk, writes until it is full, links it to the
 * next one, and appends the index entry last. Reading and removing share WalkDocument, which
 * starts at that entry and follows the links from chunk to chunk. Both depend on index_end_ and
 * Chunks, which a successful Open sets up; Create only prepares the files and leaves the storage
 * closed.
 */
#include "engine/storage.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/coding.h"
#include "engine/result_codes.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/ini_list.h"
#include "platform/messages.h"

namespace qx {
namespace {

constexpr const char* kSection = "Storage";
constexpr int64_t kEntrySize = 6;
constexpr size_t kMaxChunks = 65535;  // chunk numbers are 16-bit

// The room a field may need in a chunk, counting its attribute.
int64_t EstimateSize(const TRecString& field) {
  const int64_t attribute =
      (field.Flags & RF_ATTRIBUTE) ? static_cast<int64_t>(field.Attribute.size()) + 1 : 0;
  const int64_t value = static_cast<int64_t>(field.Value.size());
  // An upper guess used only for choosing a chunk; WriteBlock still decides whether the field
  // fits. A 10-byte value without data counts as 266, and a 4-byte attribute raises that to 271.
  return attribute + (field.Data ? value + field.DataSize() + 258 : value + 256);
}

const TRecString* FirstStoredField(const TRecBlock& block) {
  // The search starts at the block's cursor, with a negative one taken as 0, and passes over null
  // items.
  for (size_t i = static_cast<size_t>(std::max(block.Cursor, 0)); i < block.Items.size(); ++i)
    if (block.Items[i] && (block.Items[i]->Flags & RF_STORED)) return block.Items[i].get();
  return nullptr;
}

void ShowError(const std::string& text) { ShowMessageBox(text, kEngineErrorTitle); }

}  // namespace

// The paths are built from the member StorageDir because the parameter has been moved from by
// then; this relies on StorageDir being declared before them.
TStorage::TStorage(std::string storage_dir, uint32_t chunk_limit)
    : StorageDir(std::move(storage_dir)),
      IniPath(JoinPath(StorageDir, "database.ini")),
      IndexPath(JoinPath(StorageDir, "index")),
      chunk_limit_(chunk_limit) {}

// Calls CloseFiles directly, as Close would refuse while Busy is set.
TStorage::~TStorage() { CloseFiles(); }

// Leaves Status alone, so a failing Open can report its own code after closing what it had opened.
void TStorage::CloseFiles() {
  IndexFile.Close();
  Chunks.clear();
  ChunkCount = 0;
  index_end_ = 0;
  Opened = false;
}

ResultCode TStorage::Create(int mode) {
  if (Opened) {
    Status = QX_ALREADY_OPEN;
    return QX_FAILED;
  }
  BusyScope busy(Busy);
  if (FileExists(IndexPath) && !(mode & kOpenRecreate)) {
    Status = QX_STORAGE_EXISTS;
    ShowError("Storage already exists:\n" + StorageDir);
    return QX_FAILED;
  }
  const bool written = EditIniFile(IniPath, [&](IniFile& ini) {
    // The section also holds the chunk list, so erasing it keeps the next Open from looking for
    // the old chunks deleted below.
    ini.EraseSection(kSection);
    ini.WriteString(kSection, "Alias", "Storage");
    ini.WriteString(kSection, "Default", StorageDir);
    return true;
  });
  if (!written) {
    Status = QX_SETTINGS_FILE_ERROR;
    return QX_FAILED;
  }
  FileHandle index;
  const HzHeader header = MakeHzHeader();
  if (!index.Open(IndexPath, FileHandle::Mode::CreateTruncate) ||
      !index.WriteAt(0, header.data(), header.size())) {
    Status = QX_STORAGE_INDEX_NOT_CREATED;
    ShowError("Can't create Storage index file\n" + IndexPath);
    return QX_FAILED;
  }
  // A file that cannot be deleted is reported but does not fail the call: the section no longer
  // lists it.
  std::string undeletable;
  if (DeleteFilesByMask(StorageDir, "Stor*.*", &undeletable) == DeleteResult::Failed)
    ShowError("Can't delete " + undeletable);
  Status = QX_OK;
  return QX_OK;
}

ResultCode TStorage::Open(int mode) {
  if (Opened) {
    Status = QX_ALREADY_OPEN;
    return QX_FAILED;
  }
  // Create does not set Opened, so after this path the storage needs another Open without
  // kOpenCreate before documents can be stored or read.
  if (mode & kOpenCreate) return Create(mode);
  BusyScope busy(Busy);
  if (!IndexFile.Open(IndexPath, FileHandle::Mode::ReadWrite)) {
    Status = QX_FILE_ERROR;
    ShowError("Can't open Storage index file\n" + IndexPath);
    return QX_FAILED;
  }
  if (!IndexFile.ReadAt(0, IndexHeader.data(), IndexHeader.size()) || !HasHzMagic(IndexHeader)) {
    CloseFiles();
    Status = QX_BAD_MAGIC;
    ShowError("STORAGE_ERR_MAGIC");
    return QX_FAILED;
  }
  IniFile ini(IniPath);
  if (!ini.Load()) {
    CloseFiles();
    Status = QX_SETTINGS_FILE_ERROR;
    ShowError("INIFILE_ERROR");
    return QX_FAILED;
  }
  Alias = ini.ReadString(kSection, "Alias");
  Default = ini.ReadString(kSection, "Default", StorageDir);
  const std::vector<std::string> paths = ReadIniList(ini, kSection);
  // List order gives each chunk its number, and index entries and links refer to chunks by that
  // number, so the entries must never be reordered.
  for (size_t i = 0; i < paths.size() && i < kMaxChunks; ++i) {
    auto chunk = std::make_unique<TChunk>(paths[i], static_cast<uint16_t>(i), mode, chunk_limit_);
    if (chunk->Status != QX_OK) {
      Status = chunk->Status;
      CloseFiles();  // a retry must not find half the chunks open
      return QX_FAILED;
    }
    Chunks.push_back(std::move(chunk));
  }
  ChunkCount = static_cast<int>(Chunks.size());
  // With the 256-byte header and a file of 269 bytes, 13 / 6 * 6 = 12, so index_end_ becomes 268
  // and two documents count.
  const int64_t size = IndexFile.Size();
  // A torn last entry (a crash mid-append) is not a document: the next store overwrites it.
  index_end_ = kHzHeaderSize + (size - kHzHeaderSize) / kEntrySize * kEntrySize;
  Opened = true;
  Status = QX_OK;
  return QX_OK;
}

ResultCode TStorage::Close() {
  // Closing a closed storage succeeds and leaves Status unchanged.
  if (!Opened) return QX_OK;
  if (Busy) {
    Status = QX_BUSY;
    ShowError("Can't close BUSY Storage !");
    return QX_FAILED;
  }
  CloseFiles();
  return QX_OK;
}

ResultCode TStorage::Sync() {
  if (!Opened || !unsynced_) return QX_OK;
  for (const auto& chunk : Chunks) {
    if (!chunk->File.Sync()) {
      Status = QX_CHUNK_IO_ERROR;
      return QX_FAILED;
    }
  }
  if (!IndexFile.Sync()) {
    Status = QX_CHUNK_IO_ERROR;
    return QX_FAILED;
  }
  // Cleared only after every flush succeeded, so a failed Sync is repeated in full by the next
  // call.
  unsynced_ = false;
  return QX_OK;
}

uint32_t TStorage::DocumentCount() const {
  return Opened ? static_cast<uint32_t>((index_end_ - kHzHeaderSize) / kEntrySize) : 0;
}

TChunk* TStorage::AddChunk() {
  if (Chunks.size() >= kMaxChunks) return nullptr;
  // The next number is the current chunk count, which keeps a chunk's position equal to its
  // number.
  const auto number = static_cast<uint16_t>(Chunks.size());
  const std::string path = JoinPath(StorageDir, "Stor_" + std::to_string(number) + ".CNK");
  auto chunk = std::make_unique<TChunk>(path, number, TChunk::kCreateAnew, chunk_limit_);
  if (chunk->Status != QX_OK) return nullptr;
  // The chunk only counts once "database.ini" lists it: a chunk that is not listed would be lost.
  if (!EditIniFile(IniPath, [&](IniFile& ini) { return AppendToIniList(ini, kSection, path); })) {
    // The chunk object is destroyed before its file is removed, since Windows normally refuses to
    // delete a file that is still open.
    chunk.reset();
    std::remove(path.c_str());
    return nullptr;
  }
  Chunks.push_back(std::move(chunk));
  ChunkCount = static_cast<int>(Chunks.size());
  return Chunks.back().get();
}

// Takes the first chunk with room, in number order. With a limit of 1000 and End at 700, an
// estimate of 299 fits, but 300 does not because the comparison is strict. Null means that no
// chunk could be added.
TChunk* TStorage::ChooseChunk(int64_t estimate) {
  for (const auto& chunk : Chunks)
    if (!chunk->IsFull() && chunk->End + estimate < chunk_limit_) return chunk.get();
  return AddChunk();
}

uint32_t TStorage::StoreDocument(TRecBlock& block) {
  const TRecString* first = FirstStoredField(block);
  if (block.Items.empty() || !first || !Opened) {
    // An identifier for a document without a stored record would point at the next document's.
    Status = QX_FAILED;
    return 0;
  }
  BusyScope busy(Busy);
  // Set before the first write, so even a store that fails and is cut back is flushed by the next
  // Sync.
  unsynced_ = true;
  struct Undo {
    TChunk* chunk;
    int64_t end;
  };
  std::vector<Undo> undo;
  // Cuts each touched chunk back to its noted length. A chunk added on the way stays listed and
  // can serve later documents.
  auto fail = [&](ResultCode status) -> uint32_t {
    for (const Undo& step : undo) step.chunk->TruncateTo(step.end);
    Status = status;
    return 0;
  };

  bool placed = false;
  uint16_t first_chunk = 0;
  uint32_t first_offset = 0;
  TChunk* previous = nullptr;  // the chunk holding the document's last written record
  TChunk* chunk = ChooseChunk(EstimateSize(*first));
  for (;;) {
    if (!chunk) return fail(QX_CHUNK_IO_ERROR);
    // Noted once per chunk and before writing, so the undo length is the one from before this
    // document.
    if (std::none_of(undo.begin(), undo.end(), [&](const Undo& u) { return u.chunk == chunk; }))
      undo.push_back({chunk, chunk->End});
    const int64_t before = chunk->End;
    const ResultCode written = chunk->WriteBlock(block);
    // A chunk may turn out full before it takes any record. If chunk 0 refuses at 900 and chunk 1
    // grows from 300 to 700, the index entry is (1, 300) and chunk 0 gets no link.
    if (chunk->End > before) {
      if (!placed) {
        placed = true;
        first_chunk = chunk->Number;
        first_offset = static_cast<uint32_t>(before);
      }
      previous = chunk;
    }
    if (written == QX_OK) break;
    if (chunk->Status != QX_CHUNK_FULL) return fail(chunk->Status);
    // A field too large for an empty chunk would otherwise make new chunks forever.
    if (chunk->End == before && before == TChunk::kHeaderSize) return fail(QX_CHUNK_FULL);
    // The item at the cursor is the one still to be written, so its size picks the next chunk. The
    // link holds that chunk's End, where its next record will begin. If that chunk takes nothing
    // either, previous stays and is linked again to the following choice.
    chunk = ChooseChunk(EstimateSize(*block.Items[block.Cursor]));
    if (chunk && previous && !previous->Link(chunk->Number, static_cast<uint32_t>(chunk->End)))
      return fail(QX_CHUNK_IO_ERROR);
  }

  char entry[kEntrySize];
  EncodeFixed16(entry, first_chunk);
  EncodeFixed32(entry + 2, first_offset);
  index_window_.Forget();
  // The document exists only once index_end_ moves past its entry, so every step that can fail
  // comes before that. A partly written entry is cut off here, then fail cuts the chunks.
  if (!IndexFile.WriteAt(index_end_, entry, sizeof entry)) {
    IndexFile.Truncate(index_end_);
    return fail(QX_CHUNK_IO_ERROR);
  }
  index_end_ += kEntrySize;
  Status = QX_OK;
  // Counted after the advance: when index_end_ goes from 262 to 268, the new identifier is 2.
  return DocumentCount();
}

bool TStorage::ReadIndexEntry(uint32_t id, uint16_t& chunk, uint32_t& offset) {
  // DocumentCount is 0 while closed, so this also refuses every identifier then, and WalkDocument
  // needs no test of Opened. Identifier 3 lies at 256 + 6 * 2 = 268.
  if (id == 0 || id > DocumentCount()) return false;
  const char* entry = index_window_.View(
      IndexFile, kHzHeaderSize + kEntrySize * (static_cast<int64_t>(id) - 1), kEntrySize,
      index_end_);
  if (!entry) return false;
  chunk = DecodeFixed16(entry);
  offset = DecodeFixed32(entry + 2);
  return true;
}

ResultCode TStorage::WalkDocument(uint32_t id, ChainMode mode, TRecBlock* block,
                                  std::string* descriptor) {
  BusyScope busy(Busy);
  if (mode == ChainMode::Remove) unsynced_ = true;
  uint16_t chunk_number = 0;
  uint32_t offset = 0;
  if (!ReadIndexEntry(id, chunk_number, offset)) {
    Status = QX_UNKNOWN_CHUNK;
    return QX_FAILED;
  }
  bool found = false;  // FindDescriptor: the descriptor was read
  // A document never returns to a chunk it left (full chunks take no records), so a chain
  // visiting more chunks than there are is damaged.
  for (size_t hops = 0; hops <= Chunks.size(); ++hops) {
    // The number comes from disk, through the index entry or a link, so it is checked before it is
    // used as a position.
    if (chunk_number >= Chunks.size()) {
      Status = QX_UNKNOWN_CHUNK;
      return QX_FAILED;
    }
    TChunk& chunk = *Chunks[chunk_number];
    ResultCode done = QX_FAILED;
    switch (mode) {
      case ChainMode::Read: done = chunk.ReadChain(offset, *block); break;
      case ChainMode::Remove:
        done = chunk.ChangeFlags(offset, DESCRIPTOR_FIELD, DESCRIPTOR_FIELD | RF_DELETED);
        break;
      case ChainMode::FindDescriptor:
        done = chunk.FindValue(offset, DESCRIPTOR_FIELD, *descriptor, found);
        break;
    }
    if (done == QX_OK) {
      Status = QX_OK;
      // A chain that ends without a descriptor returns QX_FAILED while Status is QX_OK, so callers
      // must test the returned code.
      return mode == ChainMode::FindDescriptor && !found ? QX_FAILED : QX_OK;
    }
    if (chunk.Status != QX_CHAIN_CONTINUES) {
      Status = chunk.Status;
      return QX_FAILED;
    }
    // Replaces both chunk_number and offset, which the next pass starts from.
    if (!chunk.ReadLink(chunk_number, offset)) {
      Status = QX_CHUNK_IO_ERROR;
      return QX_FAILED;
    }
  }
  // Reached when Chunks.size() + 1 passes found no end, for example three passes with two chunks.
  Status = QX_CHUNK_IO_ERROR;
  return QX_FAILED;
}

ResultCode TStorage::ReadDocument(uint32_t id, TRecBlock& block) {
  // If a later chunk fails, the walk takes nothing back from block, which may then hold part of
  // the document.
  return WalkDocument(id, ChainMode::Read, &block);
}

ResultCode TStorage::ReadDescriptor(uint32_t id, std::string& descriptor) {
  return WalkDocument(id, ChainMode::FindDescriptor, nullptr, &descriptor);
}

ResultCode TStorage::MarkRemoved(uint32_t id) {
  // Null is allowed for block because only ChainMode::Read dereferences it.
  return WalkDocument(id, ChainMode::Remove, nullptr);
}

}  // namespace qx
