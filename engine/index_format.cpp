/*
 * Maps word bytes to node slots, and block sizes to and from header bytes. LongestWord and
 * RecordSizeFor apply one record layout from opposite ends, so they must change together.
 * MakeBlockHeader stores sizes unchecked; ReadHeaderGeometry checks them on the way back.
 */
#include "engine/index_format.h"

#include <algorithm>

#include "common/coding.h"

namespace qx {

int SlotOf(unsigned char c) {
  // Zero must be tested first, or the next line would send it to kUnslottedSlot.
  if (c == 0) return 32;
  if (c < 0x20 || c >= 0xE0) return kUnslottedSlot;
  if (c >= 0x80) return c - 128;
  return c - 32;
}

size_t BlockGeometry::LongestWord() const {
  // 12 + (L + 1 rounded up to 4) + 4 <= RecordSize.
  const int32_t room = (RecordSize - 16) / 4 * 4;
  // Size 40 leaves room 24: 23 characters and their zero. Sizes below 20 give 0.
  return room > 0 ? static_cast<size_t>(room - 1) : 0;
}

bool BlockGeometry::IsValid() const {
  return RecordSize >= kMinRecordSize && RecordSize <= kMaxRecordSize && MaxWordLen >= 1 &&
         MaxWordLen <= kMaxWordLenLimit;
}

int32_t RecordSizeFor(int32_t chunk_size, int32_t max_word_len) {
  const int32_t word_len = std::clamp(max_word_len, 1, BlockGeometry::kMaxWordLenLimit);
  // Adding 3 before dividing rounds up: 20 characters need 12 + 24 + 4 = 40 bytes.
  const int32_t needed = 12 + (word_len + 1 + 3) / 4 * 4 + 4;
  return std::clamp(std::max(chunk_size, needed), BlockGeometry::kMinRecordSize,
                    BlockGeometry::kMaxRecordSize);
}

std::string MakeBlockHeader(const BlockGeometry& geometry) {
  std::string header(kBlockHeaderSize, '\0');
  header.replace(0, kBlockHeaderText.size(), kBlockHeaderText);
  EncodeFixed32(header.data() + kHeaderRecordSizeOffset, static_cast<uint32_t>(geometry.RecordSize));
  EncodeFixed32(header.data() + kHeaderMaxWordLenOffset, static_cast<uint32_t>(geometry.MaxWordLen));
  return header;
}

HeaderGeometry ReadHeaderGeometry(std::string_view header, BlockGeometry& out) {
  if (header.size() < static_cast<size_t>(kBlockHeaderSize)) return HeaderGeometry::Damaged;
  BlockGeometry recorded;
  recorded.RecordSize = static_cast<int32_t>(DecodeFixed32(header.data() + kHeaderRecordSizeOffset));
  recorded.MaxWordLen = static_cast<int32_t>(DecodeFixed32(header.data() + kHeaderMaxWordLenOffset));
  if (recorded.RecordSize == 0 && recorded.MaxWordLen == 0) return HeaderGeometry::NotRecorded;
  // One zero beside a nonzero size also ends here, and `out` stays unchanged.
  if (!recorded.IsValid()) return HeaderGeometry::Damaged;
  out = recorded;
  return HeaderGeometry::Recorded;
}

}  // namespace qx
