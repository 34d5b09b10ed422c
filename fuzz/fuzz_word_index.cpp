// Fuzzes the word index with blocks built from arbitrary bytes: lookups of exact words and
// prefixes, then words added to the damaged block through its caches.
//
// Input: byte 0 picks the record size (20 + 4 * (b % 12)), byte 1 the longest word length
// (1 + b % 30), bytes 2-5 the length of the index part (little-endian); then the index file's bytes
// after its header (padded with zeros to the 96 first-level nodes) and the chunk file's bytes after
// its header. The headers are written whole, so the fuzzer spends its time on nodes and records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/coding.h"
#include "common/id_list.h"
#include "engine/id_collector.h"
#include "engine/index_block.h"
#include "engine/word_trie.h"
#include "platform/file_handle.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace {

const std::string& BasePath() {
  static const std::string base = [] {
    // Memory-backed, so that writing the block files each run costs little.
    char folder[] = "/dev/shm/fuzz_word_index.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    qx::SetMessageBoxHook([](std::string_view, std::string_view) {});
    return qx::JoinPath(folder, "Block_0");
  }();
  return base;
}

constexpr std::string_view kWords[] = {"A", "AB", "ABC", "CAT", "CA", "Z", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};

void LookUpAll(qx::IndexBlock& block) {
  qx::WordTrie trie(block, 2);
  qx::TIDList list;
  qx::IdCollector ids(list);
  for (std::string_view word : kWords) {
    const std::string_view term = word.substr(0, block.Geometry().LongestWord());
    trie.LookUp(1, term, false, ids);
    trie.LookUp(0, term, true, ids);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  qx::BlockGeometry geometry;
  geometry.RecordSize = 20 + 4 * (data[0] % 12);
  geometry.MaxWordLen = 1 + data[1] % 30;
  const size_t index_length = qx::DecodeFixed32(input.data() + 2);
  const std::string_view rest = input.substr(6);
  const std::string_view index_part = rest.substr(0, index_length);
  const std::string_view chunk_part = index_length < rest.size() ? rest.substr(index_length) : "";

  const std::string header = qx::MakeBlockHeader(geometry);
  std::string index = header + std::string(index_part);
  if (index.size() < static_cast<size_t>(qx::kFirstChildNodeOffset)) index.resize(qx::kFirstChildNodeOffset, '\0');
  const std::string& base = BasePath();
  const std::string chunk = header + std::string(chunk_part);
  qx::FileHandle file;
  if (!file.Open(base + ".IND", qx::FileHandle::Mode::CreateTruncate) ||
      !file.WriteAt(0, index.data(), index.size()) ||
      !file.Open(base + ".CNK", qx::FileHandle::Mode::CreateTruncate) ||
      !file.WriteAt(0, chunk.data(), chunk.size())) {
    std::abort();
  }
  file.Close();

  qx::IndexMessages messages;
  {
    qx::IndexBlock block(messages);
    if (!block.Open(base, qx::IndexBlock::Access::Search, geometry)) return 0;
    LookUpAll(block);
  }
  qx::IndexBlock block(messages);
  if (!block.Open(base, qx::IndexBlock::Access::Indexing, geometry)) return 0;
  block.LoadCaches(qx::kFirstChildNodeOffset + 2 * qx::kNodeSize + 100, 700);
  qx::WordTrie trie(block, 2);
  int32_t id = 1;
  for (std::string_view word : kWords) {
    trie.AddWord(0x0101, word.substr(0, block.Geometry().LongestWord()), id++);
  }
  LookUpAll(block);
  block.Close();
  return 0;
}
