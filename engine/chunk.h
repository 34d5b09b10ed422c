// TChunk: one data file of document storage, an append-only file of stored field records.
//
// Layout (little-endian, part of the on-disk format: never change it). Header, 256 bytes: "HZ",
// 4 zero bytes, u32 creation time (seconds since 1970 UTC) at 6, u16 full mark at 10 (1 once the
// chunk is full), zeros. Records follow back to back: an 18-byte header (u16 field id, u16 flag
// word with RF_BINARY for binary values, u16 chunk number and u32 offset of the document's next
// record, 0 for its last, u32 attribute length, u32 value length), then the attribute text with
// its zero byte, then the value text with its zero byte or the binary bytes.
//
// A document's records form a chain that may continue in another chunk. Every length and offset
// read from the file is checked against the file's end before anything is read or allocated, and
// a chain inside one chunk must move forward, so a damaged file ends a walk with a failure, never
// a loop, a huge allocation or a read outside the file.
//
// `Status` after each operation: QX_OK; QX_FILE_ERROR (could not create or open, `ErrorText`
// says which); QX_CHAIN_CONTINUES (the chain goes on in another chunk: `ReadLink`);
// QX_CHUNK_IO_ERROR (a read or write failed, or a record is damaged); QX_CHUNK_FULL;
// QX_BAD_MAGIC. A chunk never shows messages; its storage reports.
#pragma once

#include <cstdint>
#include <string>

#include "common/rec_block.h"
#include "engine/hz_header.h"
#include "engine/read_window.h"
#include "engine/result_codes.h"
#include "platform/file_handle.h"

namespace qx {

class TChunk {
 public:
  // The largest offset a chunk may reach: part of the format (offsets are stored in 32 bits).
  static constexpr uint32_t kSizeLimit = 1'000'000'000;
  static constexpr int64_t kHeaderSize = kHzHeaderSize;
  static constexpr int64_t kRecordHeaderSize = 18;
  // Open mode bit: make the file anew even when it exists.
  static constexpr int kCreateAnew = 0x0002;

  // Opens (or makes) the chunk file. On failure the object exists with `Status` and `ErrorText`
  // set and no open file. size_limit stands in for kSizeLimit (tests lower it).
  TChunk(std::string path, uint16_t number, int mode, uint32_t size_limit = kSizeLimit);

  bool IsOpen() const { return File.IsOpen(); }
  bool IsFull() const;

  // Appends the block's RF_STORED fields from its `Cursor` on, advancing `Cursor` past each field.
  // 1 when all are written. 0 when the chunk became full (QX_CHUNK_FULL, `Cursor` at the field that
  // did not fit) or a write failed (QX_CHUNK_IO_ERROR: the file is cut back to where it was and
  // `Cursor` restored).
  ResultCode WriteBlock(TRecBlock& block);

  // Walks the chain from start and appends one field per record to target. 1 when the chain
  // ends in this chunk; 0 with QX_CHAIN_CONTINUES when it continues elsewhere (`ReadLink` names
  // where), or with QX_CHUNK_IO_ERROR when a record is damaged.
  ResultCode ReadChain(uint32_t start, TRecBlock& target);
  // Walks the chain from start and replaces the flag word of each record whose word equals key.
  // Results as ReadChain.
  ResultCode ChangeFlags(uint32_t start, uint16_t key, uint16_t new_flags);
  // Walks the chain from start as ReadChain does, but reads only the first record whose flag word
  // equals `flags`, unless `found` is set already: its text (up to a zero byte) goes to `value`
  // and `found` is set. No other record's texts are read. Results as ReadChain.
  ResultCode FindValue(uint32_t start, uint16_t flags, std::string& value, bool& found);

  // The continuation (chunk number, offset) of the record at `LastRecord`.
  bool ReadLink(uint16_t& chunk, uint32_t& offset) const;
  // Points the record at `LastRecord` to a record in another chunk.
  bool Link(uint16_t chunk, uint32_t offset);
  // Sets the full mark and writes the header back.
  bool MarkFull();
  // Cuts the file back to a length it had before (undoing a failed store).
  bool TruncateTo(int64_t end);

  ResultCode Status = QX_OK;
  std::string ErrorText;  // set with QX_FILE_ERROR, empty otherwise
  FileHandle File;
  std::string Path;
  uint16_t Number;
  HzHeader Header{};
  int64_t LastRecord = kHeaderSize;  // offset of the record header written or read last
  int64_t End = 0;                   // the file's length: new records go here

 private:
  struct RecordHeader {
    uint16_t id = 0;
    uint16_t flags = 0;
    uint16_t next_chunk = 0;
    uint32_t next_offset = 0;
    uint32_t attribute_length = 0;
    uint32_t value_length = 0;
  };
  bool OpenFile(int mode);
  // Calls visit(offset, header) for each record of the chain from start; a visit answering false
  // is a damaged record. Results as ReadChain.
  template <typename Visit>
  ResultCode WalkChain(uint32_t start, Visit visit);
  bool ReadRecordHeader(int64_t offset, RecordHeader& header);
  bool ReadRecordField(int64_t offset, const RecordHeader& header, TRecBlock& target);
  bool WriteRecordHeader(int64_t offset, const RecordHeader& header);
  ResultCode Fail(ResultCode status);

  uint32_t size_limit_;
  // Records are read in file order when every document is read once: through a window.
  mutable ReadWindow window_;
};

}  // namespace qx
