// Fuzzes a whole database folder built from arbitrary bytes: it is opened for searching (a dirty
// one is repaired first, replaying its word index journal), searched for exact words and prefixes,
// its documents are read back by identifier, and then it is opened for indexing and given a
// document.
//
// Input: byte 0 holds flags (bit 0: "database.ini" says Dirty; bit 1: the journal is made of
// entries and sealed, so that replaying gets past its checksum), bytes 1-10 five little-endian u16
// lengths of the parts that follow: the storage index entries (after its "HZ" header), the first
// storage chunk (after its header), the word index file and chunk file of Block_0 (after their
// headers; the index file is padded to its 96 first-level nodes) and the journal. A sealed journal
// is read as entries of u8 file, u16 offset (from 64), u8 length and the bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/coding.h"
#include "common/id_list.h"
#include "common/rec_block.h"
#include "engine/block_journal.h"
#include "engine/data_base.h"
#include "engine/hz_header.h"
#include "engine/index_format.h"
#include "engine/qx_data_server.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace {

struct Workspace {
  std::string folder;
  std::string database;
  qx::DataServerSettings settings;
};

const Workspace& Space() {
  static const Workspace space = [] {
    char folder[] = "/dev/shm/fuzz_database.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    qx::SetMessageBoxHook([](std::string_view, std::string_view) {});
    Workspace made;
    made.folder = folder;
    made.database = qx::JoinPath(folder, "Zone");
    qx::MakeDirectories(qx::JoinPath(folder, "Dict"));
    qx::MakeDirectories(made.database);
    qx::ReplaceFileAtomically(qx::JoinPath(folder, "Dict/Dict.ini"),
                              "[Dictionary]\r\nMinWordLen=1\r\nMaxWordLen=20\r\n");
    qx::ReplaceFileAtomically(qx::JoinPath(folder, "Dict/wrdend.wrd"), "");
    made.settings.Dictionary = qx::JoinPath(folder, "Dict");
    made.settings.IndexCacheSize = qx::kFirstChildNodeOffset + 4 * qx::kNodeSize;
    made.settings.MaxChunkCacheSize = 2000;
    return made;
  }();
  return space;
}

qx::TqxDataServer* Server() {
  static qx::TqxDataServer server("SOFTWARE\\Fuzz", Space().settings);
  return &server;
}

std::unique_ptr<qx::TRecString> Field(uint16_t id, uint16_t flags, const char* name,
                                      std::string value) {
  auto field = std::make_unique<qx::TRecString>(name, std::move(value));
  field->SetIdentity(id, 0, flags, name);
  return field;
}

void Write(const std::string& name, const std::string& content) {
  qx::ReplaceFileAtomically(qx::JoinPath(Space().database, name), content);
}

// Journal entries from the bytes: u8 file, u16 offset above the header, u8 length, the bytes.
std::string SealedJournal(std::string_view bytes) {
  std::vector<qx::JournalEntry> entries;
  while (bytes.size() >= 4) {
    qx::JournalEntry entry;
    entry.file = static_cast<uint8_t>(bytes[0]) & 1;
    entry.offset = qx::kBlockHeaderSize + qx::DecodeFixed16(bytes.data() + 1);
    const size_t length = static_cast<uint8_t>(bytes[3]);
    bytes.remove_prefix(4);
    entry.bytes = bytes.substr(0, length);
    bytes.remove_prefix(entry.bytes.size());
    entries.push_back(entry);
  }
  const std::string path = qx::JoinPath(Space().database, "Block_0.JNL");
  qx::BlockJournal::Write(path, entries);
  std::string sealed;
  qx::FileHandle file;
  if (file.Open(path, qx::FileHandle::Mode::ReadOnly)) {
    sealed.resize(static_cast<size_t>(file.Size()));
    if (!file.ReadAt(0, sealed.data(), sealed.size())) sealed.clear();
  }
  return sealed;
}

// Every answer of the damaged database will do: the target looks for crashes, not for codes.
void SearchAll(qx::TDataBase& database) {
  static const char* const kWords[] = {"A", "AB", "ALPHA", "CAT", "Z*", "A*", "QX"};
  const auto schema_field = Field(4, qx::RF_INDEXED, "TXT", "");
  for (const char* word : kWords) {
    qx::TIDList ids;
    qx::IgnoreResult(database.Search(qx::TRecString(*schema_field, "", word), ids));
    for (const uint32_t id : ids) {
      qx::TRecBlock stored;
      qx::IgnoreResult(database.ReadDocument(id, stored));
    }
  }
  for (uint32_t id = 0; id < 8; ++id) {
    qx::TRecBlock stored;
    qx::IgnoreResult(database.ReadDocument(id, stored));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 11) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const uint8_t flags = data[0];
  size_t lengths[5];
  for (int i = 0; i < 5; ++i) lengths[i] = qx::DecodeFixed16(input.data() + 1 + 2 * i);
  input.remove_prefix(11);
  std::string_view parts[5];
  for (int i = 0; i < 5; ++i) {
    parts[i] = input.substr(0, lengths[i]);
    input.remove_prefix(parts[i].size());
  }

  const std::string& dir = Space().database;
  const qx::HzHeader hz = qx::MakeHzHeader();
  const std::string hz_header(hz.data(), hz.size());
  qx::BlockGeometry geometry;
  geometry.MaxWordLen = 20;
  geometry.RecordSize = 40;
  const std::string block_header = qx::MakeBlockHeader(geometry);
  std::string block_index = block_header + std::string(parts[2]);
  if (block_index.size() < static_cast<size_t>(qx::kFirstChildNodeOffset))
    block_index.resize(qx::kFirstChildNodeOffset, '\0');

  Write("database.ini", "[DataBase]\r\nName = Zone\r\nTitle = Zone\r\nServer = QXDataServer\r\n" +
                            std::string((flags & 1) != 0 ? "Dirty = 1\r\n" : "") +
                            "[Base]\r\nCount=1\r\nData0=" + qx::JoinPath(dir, "Block_0") +
                            "\r\n[Storage]\r\nAlias=Storage\r\nCount=1\r\nData0=" +
                            qx::JoinPath(dir, "Stor_0.CNK") + "\r\n");
  Write("index", hz_header + std::string(parts[0]));
  Write("Stor_0.CNK", hz_header + std::string(parts[1]));
  Write("Block_0.IND", block_index);
  Write("Block_0.CNK", block_header + std::string(parts[3]));
  Write("Block_0.JNL", (flags & 2) != 0 ? SealedJournal(parts[4]) : std::string(parts[4]));

  qx::TDataBase database(dir);
  database.Server = Server();
  if (database.Status != qx::QX_OK) return 0;
  if (database.Open(qx::kOpenSearch) == qx::QX_OK) {
    SearchAll(database);
    qx::IgnoreResult(database.Close());  // as in SearchAll: any answer will do
  }
  if (database.Open(qx::kOpenIndex) == qx::QX_OK) {
    qx::TRecBlock block;
    block.Add(Field(1, qx::DESCRIPTOR_FIELD, "DESCR", "TQ|1|/fuzz.txt"));
    block.Add(Field(4, qx::RF_INDEXED, "TXT", "alpha cat quarry zebra ab"));
    database.AddDocument("TQ|1|/fuzz.txt", block);
    SearchAll(database);
    qx::IgnoreResult(database.Close());
  }
  return 0;
}
