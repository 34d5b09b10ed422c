// The on-disk format of a word index block: its two files, their headers, nodes and slots.
//
// A block is a pair of files. "<base>.IND" holds a 64-byte header and then trie nodes of 96 signed
// 32-bit little-endian slots (384 bytes each), the first 96 nodes being the first-level nodes, one
// per character slot. "<base>.CNK" holds the same header and then word records of the block's
// record size (engine/word_record.h). A slot is 0 (empty), negative (minus the offset of a child
// node in the index file) or positive (the offset of the first record of a chain in the chunk
// file). Every constant here is part of the file format: changing one makes existing blocks
// unreadable.
//
// A block records the record size and longest word length it was built with in the otherwise
// unused part of both headers, so that a later change of the settings cannot make it unreadable.
// Blocks whose headers carry zeros there are read with the current settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace qx {

inline constexpr int32_t kBlockHeaderSize = 64;
inline constexpr int32_t kNodeSlots = 96;
inline constexpr int32_t kNodeSize = kNodeSlots * 4;                // 384
inline constexpr int32_t kFirstLevelSize = kNodeSlots * kNodeSize;  // 36,864
// The first node offset that a split can hand out (the first-level nodes come before it).
inline constexpr int32_t kFirstChildNodeOffset = kBlockHeaderSize + kFirstLevelSize;  // 36,928

// The text at the start of both headers: two plus signs, four spaces and "V.3", zero-filled.
inline constexpr std::string_view kBlockHeaderText = "++    V.3";
// Where the headers record the block's geometry (two little-endian i32; zeros: not recorded).
inline constexpr int32_t kHeaderRecordSizeOffset = 56;
inline constexpr int32_t kHeaderMaxWordLenOffset = 60;

// No offset in either file may pass this: slots and record fields are signed 32-bit.
inline constexpr int64_t kMaxBlockOffset = std::numeric_limits<int32_t>::max();

// The slot that bytes without a slot of their own share (that of "?"): 0x01-0x1F and 0xE0-0xFF.
inline constexpr int kUnslottedSlot = '?' - 32;

// The node slot of one byte of an upper-case word: 0x20-0x5F take slots 0-63 and 0x80-0xDF slots
// 0-95 (0xC0-0xDF, the Cyrillic capitals, 64-95), 0x60-0x7F share 64-95 with them, the zero byte
// takes 32 and bytes without a slot share kUnslottedSlot. Slot 0 (the space) also marks the end of
// a word. Chains compare whole words, so bytes sharing a slot never make a lookup inexact.
int SlotOf(unsigned char c);

// The sizes a block is built with.
struct BlockGeometry {
  static constexpr int32_t kMinRecordSize = 20;    // key, length, a short word and the link
  static constexpr int32_t kMaxRecordSize = 4096;
  static constexpr int32_t kMaxWordLenLimit = 300;

  int32_t RecordSize = 40;
  int32_t MaxWordLen = 20;

  // Identifiers of a continuation record.
  int32_t SlotsPerContinuation() const { return (RecordSize - 4) / 4; }
  // Chains hanging from nodes at this depth are never split further.
  int32_t DepthLimit() const { return MaxWordLen - 1; }
  // The longest word a word record can hold together with its link field.
  size_t LongestWord() const;
  // Whether both sizes lie within the limits above.
  bool IsValid() const;
};

// The record size for the settings: the larger of the "ChunkSize" setting and what a word of
// `max_word_len` characters needs (12 bytes of fields, the word and its zero rounded up to a
// multiple of 4, the 4-byte link), kept within BlockGeometry's limits.
int32_t RecordSizeFor(int32_t chunk_size, int32_t max_word_len);

// The 64-byte header of both files of a block built with `geometry`.
std::string MakeBlockHeader(const BlockGeometry& geometry);

enum class HeaderGeometry {
  NotRecorded,  // zeros: the block predates recording; use the current settings
  Recorded,     // `out` holds the block's geometry
  Damaged,      // values that no block can have
};
// Reads the geometry recorded in a 64-byte header.
HeaderGeometry ReadHeaderGeometry(std::string_view header, BlockGeometry& out);

}  // namespace qx
