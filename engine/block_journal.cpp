/*
 * Packs a block's pending patches into one checksummed byte string on disk and parses it back
 * after a crash. Write builds the whole journal in memory and then stores and flushes it; Read
 * loads the file into the caller's buffer and parses entries only after both marks and the hash
 * match. The parsed entries are views into that buffer, so it must outlive them unchanged. The
 * functions keep no state between calls except the file itself.
 */
#include "engine/block_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/coding.h"
#include "engine/index_format.h"
#include "platform/file_handle.h"

namespace qx {
namespace {

constexpr std::string_view kMagic = "QXJ1";
constexpr std::string_view kEndMagic = "QXJ.";
constexpr size_t kEntryHeaderSize = 12;

// FNV-1a over 8-byte little-endian words (then the remaining bytes): it only has to tell a journal
// that was cut short or overwritten from a whole one, and journals run to megabytes.
uint64_t Fnv1a(std::string_view bytes) {
  constexpr uint64_t kPrime = 0x100000001b3ULL;
  uint64_t hash = 0xcbf29ce484222325ULL;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    hash ^= DecodeFixed64(bytes.data() + at);
    hash *= kPrime;
    // Multiplication carries a change only towards higher bits, so this shift folds high bits back
    // down. Write and Read share this function: altering a step makes journals already on disk
    // read as Damaged.
    hash ^= hash >> 29;
  }
  for (; at < bytes.size(); ++at) {
    hash ^= static_cast<unsigned char>(bytes[at]);
    hash *= kPrime;
  }
  return hash;
}

bool SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/db/b.JNL" gives "/db", a bare "b.JNL" gives ".", and "/b.JNL" has its slash at 0, where the
  // minimum length of 1 keeps "/".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace

bool BlockJournal::Write(const std::string& path, const std::vector<JournalEntry>& entries) {
  std::string text(kMagic);
  EncodeFixed32(text, static_cast<uint32_t>(entries.size()));
  for (const JournalEntry& entry : entries) {
    EncodeFixed32(text, entry.file);
    EncodeFixed32(text, static_cast<uint32_t>(entry.offset));
    EncodeFixed32(text, static_cast<uint32_t>(entry.bytes.size()));
    text.append(entry.bytes);
  }
  EncodeFixed64(text, Fnv1a(text));
  text.append(kEndMagic);
  if (static_cast<int64_t>(text.size()) > kMaxJournalBytes) return false;
  // Asked before the open, because CreateTruncate makes the file and would hide that it is new.
  const bool existed = access(path.c_str(), F_OK) == 0;
  FileHandle file;
  if (!file.Open(path, FileHandle::Mode::CreateTruncate) ||
      !file.WriteAt(0, text.data(), text.size()) || !file.Sync()) {
    return false;
  }
  // A journal made just now must be found after a power cut too: its folder entry is flushed.
  return existed || SyncFolderOf(path);
}

BlockJournal::State BlockJournal::Read(const std::string& path, std::string& buffer,
                                       std::vector<JournalEntry>& entries) {
  entries.clear();
  buffer.clear();
  FileHandle file;
  if (!file.Open(path, FileHandle::Mode::ReadOnly)) {
    return errno == ENOENT ? State::Empty : State::Damaged;
  }
  const int64_t size = file.Size();
  if (size == 0) return State::Empty;
  const size_t fixed = kMagic.size() + 4 + 8 + kEndMagic.size();
  if (size < static_cast<int64_t>(fixed) || size > kMaxJournalBytes) return State::Damaged;
  buffer.resize(static_cast<size_t>(size));
  if (!file.ReadAt(0, buffer.data(), buffer.size())) return State::Damaged;
  const std::string_view text(buffer);
  // A journal with one entry of 5 bytes is 37 bytes long: hashed is 37 - 8 - 4 = 25, and at moves
  // from 8 to 20 to 25.
  const size_t hashed = text.size() - 8 - kEndMagic.size();
  if (text.substr(0, kMagic.size()) != kMagic || text.substr(text.size() - kEndMagic.size()) != kEndMagic ||
      DecodeFixed64(text.data() + hashed) != Fnv1a(text.substr(0, hashed))) {
    return State::Damaged;
  }
  const uint32_t count = DecodeFixed32(text.data() + kMagic.size());
  size_t at = kMagic.size() + 4;
  for (uint32_t i = 0; i < count; ++i) {
    // at never exceeds hashed, so this unsigned subtraction cannot wrap. On Damaged, entries may
    // still hold those parsed before the bad one.
    if (hashed - at < kEntryHeaderSize) return State::Damaged;
    JournalEntry entry;
    entry.file = DecodeFixed32(text.data() + at);
    entry.offset = DecodeFixed32(text.data() + at + 4);
    const uint32_t length = DecodeFixed32(text.data() + at + 8);
    at += kEntryHeaderSize;
    if (entry.file > JournalEntry::kChunkFile || length > hashed - at ||
        entry.offset < kBlockHeaderSize || entry.offset + length > kMaxBlockOffset) {
      return State::Damaged;
    }
    entry.bytes = text.substr(at, length);
    at += length;
    entries.push_back(entry);
  }
  if (at != hashed) return State::Damaged;
  return State::Complete;
}

bool BlockJournal::Clear(const std::string& path) {
  // Truncating instead of deleting keeps the folder entry, so the next Write can skip the folder
  // flush.
  return truncate(path.c_str(), 0) == 0 || errno == ENOENT;
}

}  // namespace qx
