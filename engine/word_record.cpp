/*
 * Reads and writes the fields of one fixed-size record held in a byte buffer. The identifier areas
 * are computed from the stored word length, so every use of them depends on the length check in
 * `HoldsWord`.
 */
#include "engine/word_record.h"

#include <algorithm>

#include "common/coding.h"

namespace qx {
namespace {

constexpr int32_t kKeyOffset = 8;
constexpr int32_t kLengthOffset = 10;
constexpr int32_t kWordOffset = 12;

// Where the identifiers of a word record of length `length` start.
int32_t IdAreaStart(int32_t length) { return kWordOffset + (length + 1 + 3) / 4 * 4; }

}  // namespace

void WordRecord::Zero() { std::fill(bytes_.begin(), bytes_.end(), '\0'); }

int32_t WordRecord::Field(int32_t offset) const {
  // An offset outside the record reads as 0, which for links means the end and for identifier
  // slots means unused.
  if (offset < 0 || offset + 4 > Size()) return 0;
  return static_cast<int32_t>(DecodeFixed32(bytes_.data() + offset));
}

void WordRecord::SetField(int32_t offset, int32_t value) {
  if (offset < 0 || offset + 4 > Size()) return;
  EncodeFixed32(bytes_.data() + offset, static_cast<uint32_t>(value));
}

uint16_t WordRecord::Key() const {
  if (Size() < kWordOffset) return 0;
  return DecodeFixed16(bytes_.data() + kKeyOffset);
}

bool WordRecord::HoldsWord() const {
  if (Size() < kWordOffset) return false;
  // Read as signed, so a stored length of 0x8000 or more turns negative and is refused.
  const int32_t length = static_cast<int16_t>(DecodeFixed16(bytes_.data() + kLengthOffset));
  // In a 32-byte record a 15-byte word fits, with its area starting at 28 and no slot before the
  // link; a 16-byte word does not.
  return length >= 1 && IdAreaStart(length) + 4 <= Size();
}

std::string_view WordRecord::Word() const {
  if (!HoldsWord()) return {};
  const auto length = static_cast<size_t>(DecodeFixed16(bytes_.data() + kLengthOffset));
  return std::string_view(bytes_).substr(kWordOffset, length);
}

void WordRecord::SetWord(uint16_t key, std::string_view word) {
  Zero();
  EncodeFixed16(bytes_.data() + kKeyOffset, key);
  EncodeFixed16(bytes_.data() + kLengthOffset, static_cast<uint16_t>(word.size()));
  // Both lengths passed to replace are clipped alike, so the buffer keeps its size.
  const size_t room = bytes_.size() > kWordOffset + 4 ? bytes_.size() - kWordOffset - 4 : 0;
  bytes_.replace(kWordOffset, std::min(word.size(), room), word.substr(0, room));
}

WordRecord::IdArea WordRecord::WordIds() const {
  if (!HoldsWord()) return {};
  const int32_t start = IdAreaStart(static_cast<int32_t>(Word().size()));
  // A 3-byte word in a 32-byte record gives start 16 and (32 - 16 - 4) / 4 = 3 slots.
  return {start, (Size() - start - 4) / 4};
}

WordRecord::IdArea WordRecord::ContinuationIds() const { return {0, (Size() - 4) / 4}; }

}  // namespace qx
