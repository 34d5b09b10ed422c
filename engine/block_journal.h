// BlockJournal: the redo journal of one index block, "<base>.JNL" next to its two files.
//
// A block commits in steps: its new items are appended to the files, which are flushed (nothing on
// disk points at them yet); the changed items that the last commit had written go into the
// journal, which is flushed; they are written to the files in place, which are flushed; the
// journal is emptied. A crash before the journal is complete leaves the files as they were at the
// last commit (the incomplete journal is discarded; appended items are unreferenced); a crash
// after it replays the journal, which writes the same bytes again. So the block files on disk
// always hold one commit whole.
//
// Journal layout (little-endian): "QXJ1", u32 entry count; each entry u32 file (0 the index file,
// 1 the chunk file), u32 offset, u32 length, then the bytes; then a u64 FNV-1a hash of everything
// before it (taken 8 bytes at a time) and "QXJ.". An empty or missing file means nothing to replay;
// a block's journal stays as an empty file between commits. Reading checks every
// length against the file, so a damaged journal is refused, never followed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct JournalEntry {
  enum File : uint32_t { kIndexFile = 0, kChunkFile = 1 };
  uint32_t file = kIndexFile;
  int64_t offset = 0;
  std::string_view bytes;  // borrowed: from the block's memory, or from a journal being read
};

class BlockJournal {
 public:
  enum class State { Empty, Complete, Damaged };

  // The largest journal that is read back; a larger file is taken as damaged.
  static constexpr int64_t kMaxJournalBytes = int64_t{512} << 20;

  static std::string PathFor(const std::string& base_path) { return base_path + ".JNL"; }

  // Writes a complete journal of the entries and flushes it. False when it cannot be written.
  static bool Write(const std::string& path, const std::vector<JournalEntry>& entries);
  // Reads a journal: Complete with its entries (views into `buffer`), Empty when the file is
  // missing or empty, Damaged when it is cut short or its contents do not check out.
  static State Read(const std::string& path, std::string& buffer,
                    std::vector<JournalEntry>& entries);
  // Empties the journal (a missing file stays missing). False when that fails.
  static bool Clear(const std::string& path);
};

}  // namespace qx
