#include "engine/chunk.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/coding.h"
#include "engine/result_codes.h"
#include "platform/files.h"

namespace qx {
namespace {

constexpr int64_t kFullMarkOffset = 10;

// A field with both Data and a non-empty Value counts as text, and its Data is not stored.
bool IsBinary(const TRecString& field) { return field.Data && field.Value.empty(); }

int64_t AttributeLength(const TRecString& field) {
  // The flag decides, not the text: a flagged but empty attribute still takes one byte, its
  // terminating zero.
  return (field.Flags & RF_ATTRIBUTE) ? static_cast<int64_t>(field.Attribute.size()) + 1 : 0;
}

int64_t ValueLength(const TRecString& field) {
  return IsBinary(field) ? static_cast<int64_t>(field.Data->size())
                         : static_cast<int64_t>(field.Value.size()) + 1;
}

// The text stored with a terminating zero: everything before the first zero byte.
std::string TextUpToZero(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

}  // namespace

TChunk::TChunk(std::string path, uint16_t number, int mode, uint32_t size_limit)
    : Path(std::move(path)), Number(number), size_limit_(size_limit) {
  OpenFile(mode);
}

bool TChunk::OpenFile(int mode) {
  // The new file is written through a handle of its own that closes with this scope. New and
  // existing files then take the same path below, so Header is filled from disk in both cases.
  if (!FileExists(Path) || (mode & kCreateAnew)) {
    FileHandle fresh;
    const HzHeader header = MakeHzHeader();
    if (!fresh.Open(Path, FileHandle::Mode::CreateTruncate) ||
        !fresh.WriteAt(0, header.data(), header.size())) {
      Status = QX_FILE_ERROR;
      ErrorText = "Can't create Chunk\n" + Path;
      return false;
    }
  }
  if (!File.Open(Path, FileHandle::Mode::ReadWrite)) {
    Status = QX_FILE_ERROR;
    ErrorText = "Can't open Chunk\n" + Path;
    return false;
  }
  if (!File.ReadAt(0, Header.data(), Header.size()) || !HasHzMagic(Header)) {
    File.Close();
    Status = QX_BAD_MAGIC;
    return false;
  }
  End = File.Size();
  LastRecord = kHeaderSize;
  Status = QX_OK;
  return true;
}

bool TChunk::IsFull() const { return DecodeFixed16(Header.data() + kFullMarkOffset) != 0; }

ResultCode TChunk::Fail(ResultCode status) {
  Status = status;
  return QX_FAILED;
}

ResultCode TChunk::WriteBlock(TRecBlock& block) {
  const int32_t first_cursor = block.Cursor;
  const int32_t count = static_cast<int32_t>(block.Items.size());
  int32_t last_stored = -1;
  for (int32_t i = count - 1; i >= block.Cursor && last_stored < 0; --i)
    if (block.Items[i] && (block.Items[i]->Flags & RF_STORED)) last_stored = i;

  // The records of this pass are laid out in memory and written with one call.
  std::string records;
  int64_t position = End;
  int64_t last_record = LastRecord;
  bool full = false;
  for (; block.Cursor < count; ++block.Cursor) {
    const TRecString* field = block.Items[block.Cursor].get();
    if (!field || !(field->Flags & RF_STORED)) continue;
    const int64_t attribute_length = AttributeLength(*field);
    const int64_t value_length = ValueLength(*field);
    const int64_t next = position + kRecordHeaderSize + attribute_length + value_length;
    if (next >= size_limit_) {
      full = true;
      break;
    }
    RecordHeader header;
    header.id = field->Id;
    header.flags = static_cast<uint16_t>(field->Flags | (IsBinary(*field) ? RF_BINARY : 0));
    header.next_chunk = Number;
    header.next_offset = block.Cursor == last_stored ? 0 : static_cast<uint32_t>(next);
    header.attribute_length = static_cast<uint32_t>(attribute_length);
    header.value_length = static_cast<uint32_t>(value_length);
    EncodeFixed16(records, header.id);
    EncodeFixed16(records, header.flags);
    EncodeFixed16(records, header.next_chunk);
    EncodeFixed32(records, header.next_offset);
    EncodeFixed32(records, header.attribute_length);
    EncodeFixed32(records, header.value_length);
    if (attribute_length) records.append(field->Attribute).push_back('\0');
    if (IsBinary(*field)) {
      records.append(*field->Data);
    } else {
      records.append(field->Value).push_back('\0');
    }
    last_record = position;
    position = next;
  }

  window_.Forget();
  if (!records.empty() && !File.WriteAt(End, records.data(), records.size())) {
    TruncateTo(End);
    block.Cursor = first_cursor;
    return Fail(QX_CHUNK_IO_ERROR);
  }
  End = position;
  LastRecord = last_record;
  if (full) {
    MarkFull();
    return Fail(QX_CHUNK_FULL);
  }
  Status = QX_OK;
  return QX_OK;
}

bool TChunk::ReadRecordHeader(int64_t offset, RecordHeader& header) {
  if (offset < kHeaderSize || offset + kRecordHeaderSize > End) return false;
  const char* bytes = window_.View(File, offset, kRecordHeaderSize, End);
  if (!bytes) return false;
  header.id = DecodeFixed16(bytes);
  header.flags = DecodeFixed16(bytes + 2);
  header.next_chunk = DecodeFixed16(bytes + 4);
  header.next_offset = DecodeFixed32(bytes + 6);
  header.attribute_length = DecodeFixed32(bytes + 10);
  header.value_length = DecodeFixed32(bytes + 14);
  // Both texts must lie inside the file before anything is allocated for them.
  const int64_t body = static_cast<int64_t>(header.attribute_length) + header.value_length;
  return body <= End - offset - kRecordHeaderSize;
}

// The header must come from a successful ReadRecordHeader at the same offset, which has bounded
// the lengths used for the allocation here.
bool TChunk::ReadRecordField(int64_t offset, const RecordHeader& header, TRecBlock& target) {
  std::string body(static_cast<size_t>(header.attribute_length) + header.value_length, '\0');
  if (!body.empty() &&
      !window_.Read(File, offset + kRecordHeaderSize, body.data(), body.size(), End)) {
    return false;
  }
  const std::string_view bytes(body);
  std::string attribute = TextUpToZero(bytes.substr(0, header.attribute_length));
  const std::string_view value = bytes.substr(header.attribute_length);
  // Binary values keep all their bytes, zeros included, while text ends at its first zero byte.
  if (header.flags & RF_BINARY) {
    target.Add(std::make_unique<TRecString>(header.id, header.flags, std::move(attribute),
                                            std::string(), std::string(value)));
  } else {
    target.Add(std::make_unique<TRecString>(header.id, header.flags, std::move(attribute),
                                            TextUpToZero(value)));
  }
  return true;
}

bool TChunk::WriteRecordHeader(int64_t offset, const RecordHeader& header) {
  char bytes[kRecordHeaderSize];
  EncodeFixed16(bytes, header.id);
  EncodeFixed16(bytes + 2, header.flags);
  EncodeFixed16(bytes + 4, header.next_chunk);
  EncodeFixed32(bytes + 6, header.next_offset);
  EncodeFixed32(bytes + 10, header.attribute_length);
  EncodeFixed32(bytes + 14, header.value_length);
  // Cached bytes may cover the header being replaced; without this, a later read could return the
  // old flags or link.
  window_.Forget();
  return File.WriteAt(offset, bytes, sizeof bytes);
}

template <typename Visit>
ResultCode TChunk::WalkChain(uint32_t start, Visit visit) {
  int64_t offset = start;
  for (;;) {
    LastRecord = offset;
    RecordHeader header;
    if (!ReadRecordHeader(offset, header) || !visit(offset, header)) {
      return Fail(QX_CHUNK_IO_ERROR);
    }
    if (header.next_chunk != Number) return Fail(QX_CHAIN_CONTINUES);
    if (header.next_offset == 0) break;
    // Within one chunk a document's records follow each other: a link backwards is damage.
    if (header.next_offset <= offset) return Fail(QX_CHUNK_IO_ERROR);
    offset = header.next_offset;
  }
  Status = QX_OK;
  return QX_OK;
}

ResultCode TChunk::ReadChain(uint32_t start, TRecBlock& target) {
  return WalkChain(start, [&](int64_t offset, const RecordHeader& header) {
    return ReadRecordField(offset, header, target);
  });
}

ResultCode TChunk::ChangeFlags(uint32_t start, uint16_t key, uint16_t new_flags) {
  return WalkChain(start, [&](int64_t offset, RecordHeader header) {
    if (header.flags != key) return true;
    header.flags = new_flags;
    return WriteRecordHeader(offset, header);
  });
}

ResultCode TChunk::FindValue(uint32_t start, uint16_t flags, std::string& value, bool& found) {
  return WalkChain(start, [&](int64_t offset, const RecordHeader& header) {
    if (found || header.flags != flags) return true;
    // The value's text up to a zero byte, straight from the window when it fits there.
    const int64_t value_at = offset + kRecordHeaderSize + header.attribute_length;
    if (header.value_length == 0) {
      value.clear();
    } else if (header.value_length <= window_.Capacity()) {
      const char* bytes = window_.View(File, value_at, header.value_length, End);
      if (!bytes) return false;
      value.assign(bytes, strnlen(bytes, header.value_length));
    } else {
      value.resize(header.value_length);
      if (!window_.Read(File, value_at, value.data(), value.size(), End)) return false;
      value.resize(std::min(value.size(), value.find('\0')));
    }
    found = true;
    return true;
  });
}

bool TChunk::ReadLink(uint16_t& chunk, uint32_t& offset) const {
  char bytes[6];
  // The link sits 4 bytes into the header, after id and flags: for a record at 256 it is bytes 260
  // to 265.
  if (LastRecord + kRecordHeaderSize > End ||
      !window_.Read(File, LastRecord + 4, bytes, sizeof bytes, End)) {
    return false;
  }
  chunk = DecodeFixed16(bytes);
  offset = DecodeFixed32(bytes + 2);
  return true;
}

bool TChunk::Link(uint16_t chunk, uint32_t offset) {
  char bytes[6];
  EncodeFixed16(bytes, chunk);
  EncodeFixed32(bytes + 2, offset);
  window_.Forget();
  return File.WriteAt(LastRecord + 4, bytes, sizeof bytes);
}

bool TChunk::MarkFull() {
  // The mark is set in memory first, so IsFull reports true from here on even if the write fails.
  EncodeFixed16(Header.data() + kFullMarkOffset, 1);
  return File.WriteAt(0, Header.data(), Header.size());
}

bool TChunk::TruncateTo(int64_t end) {
  window_.Forget();
  // End moves only once the file is really shorter. LastRecord is not adjusted and may then lie
  // beyond the new end, which ReadLink refuses.
  if (!File.Truncate(end)) return false;
  End = end;
  return true;
}

}  // namespace qx
