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
// that was cut short or overwritten from a whole one, and journals run to megabytes. The text may
// come in pieces: the words are those of the whole text.
class JournalHash {
 public:
  void Add(std::string_view bytes) {
    if (!partial_.empty()) {
      const size_t fill = std::min(bytes.size(), 8 - partial_.size());
      partial_.append(bytes.substr(0, fill));
      bytes.remove_prefix(fill);
      if (partial_.size() < 8) return;
      AddWord(partial_.data());
      partial_.clear();
    }
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) AddWord(bytes.data() + at);
    partial_.assign(bytes.substr(at));
  }
  uint64_t Value() const {
    uint64_t hash = hash_;
    for (const char c : partial_) {
      hash ^= static_cast<unsigned char>(c);
      hash *= kPrime;
    }
    return hash;
  }

 private:
  static constexpr uint64_t kPrime = 0x100000001b3ULL;
  void AddWord(const char* word) {
    hash_ ^= DecodeFixed64(word);
    hash_ *= kPrime;
    hash_ ^= hash_ >> 29;
  }

  uint64_t hash_ = 0xcbf29ce484222325ULL;
  std::string partial_;  // the last bytes, fewer than a word
};

uint64_t Fnv1a(std::string_view bytes) {
  JournalHash hash;
  hash.Add(bytes);
  return hash.Value();
}

// Writes a journal's text in pieces, through a buffer of kWriteBuffer bytes, and hashes it as it
// goes: the changed items are never copied whole.
class JournalWriter {
 public:
  explicit JournalWriter(FileHandle& file) : file_(file) {}

  void Add(std::string_view bytes) {
    hash_.Add(bytes);
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteBuffer) Flush();
  }
  void AddFixed32(uint32_t value) {
    char word[4];
    EncodeFixed32(word, value);
    Add(std::string_view(word, sizeof word));
  }
  // Writes the hash and the end mark: false when any write failed.
  bool Finish() {
    char hash[8];
    EncodeFixed64(hash, hash_.Value());
    buffer_.append(hash, sizeof hash);
    buffer_.append(kEndMagic);
    Flush();
    return written_ok_;
  }

 private:
  static constexpr size_t kWriteBuffer = size_t{1} << 20;
  void Flush() {
    written_ok_ = written_ok_ && file_.WriteAt(written_, buffer_.data(), buffer_.size());
    written_ += static_cast<int64_t>(buffer_.size());
    buffer_.clear();
  }

  FileHandle& file_;
  JournalHash hash_;
  std::string buffer_;
  int64_t written_ = 0;
  bool written_ok_ = true;
};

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
  int64_t size = static_cast<int64_t>(kMagic.size() + 4 + 8 + kEndMagic.size());
  for (const JournalEntry& entry : entries) {
    size += static_cast<int64_t>(kEntryHeaderSize + entry.bytes.size());
  }
  if (size > kMaxJournalBytes) return false;
  const bool existed = access(path.c_str(), F_OK) == 0;
  FileHandle file;
  if (!file.Open(path, FileHandle::Mode::CreateTruncate)) return false;
  JournalWriter writer(file);
  writer.Add(kMagic);
  writer.AddFixed32(static_cast<uint32_t>(entries.size()));
  for (const JournalEntry& entry : entries) {
    writer.AddFixed32(entry.file);
    writer.AddFixed32(static_cast<uint32_t>(entry.offset));
    writer.AddFixed32(static_cast<uint32_t>(entry.bytes.size()));
    writer.Add(entry.bytes);
  }
  if (!writer.Finish() || !file.Sync()) return false;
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
