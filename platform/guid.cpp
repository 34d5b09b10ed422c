/*
 * Converts between a GUID and its braced text by way of a 16-byte array in text order. Formatting
 * spreads the fields into that array and places two digits per byte through kByteOffsets; parsing
 * checks the frame, reads digits at the same offsets and rebuilds the fields. Sharing one offset
 * table keeps both directions in agreement about where a byte stands.
 */
#include "platform/guid.h"

#include <array>
#include <cstddef>

namespace qx {
namespace {

// Two braces, four hyphens and 32 hex digits.
constexpr size_t kTextLength = 38;
// Where the two hex digits of each of the 16 bytes of ValueBytes start in the text form.
constexpr std::array<size_t, 16> kByteOffsets = {1,  3,  5,  7,  10, 12, 15, 17,
                                                 20, 22, 25, 27, 29, 31, 33, 35};
constexpr std::array<size_t, 4> kHyphenOffsets = {9, 14, 19, 24};

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The 16 bytes of the text form, in text order: Data1, Data2 and Data3 most significant byte first,
// then Data4.
std::array<uint8_t, 16> ValueBytes(const GUID& guid) {
  std::array<uint8_t, 16> bytes{};
  // Shifting instead of copying memory makes the result independent of the machine's byte order:
  // 0x12345678 gives 12, 34, 56, 78.
  for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(guid.Data1 >> (24 - 8 * i));
  for (size_t i = 0; i < 2; ++i) bytes[4 + i] = static_cast<uint8_t>(guid.Data2 >> (8 - 8 * i));
  for (size_t i = 0; i < 2; ++i) bytes[6 + i] = static_cast<uint8_t>(guid.Data3 >> (8 - 8 * i));
  for (size_t i = 0; i < 8; ++i) bytes[8 + i] = guid.Data4[i];
  return bytes;
}

GUID FromValueBytes(const std::array<uint8_t, 16>& bytes) {
  GUID guid;
  for (size_t i = 0; i < 4; ++i) guid.Data1 = guid.Data1 << 8 | bytes[i];
  guid.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  guid.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  for (size_t i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
  return guid;
}

}  // namespace

std::string FormatGuid(const GUID& guid) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::array<uint8_t, 16> bytes = ValueBytes(guid);
  // Filling with hyphens leaves the separators in place, since the offsets written below skip
  // them.
  std::string text(kTextLength, '-');
  text.front() = '{';
  text.back() = '}';
  for (size_t i = 0; i < bytes.size(); ++i) {
    text[kByteOffsets[i]] = kDigits[bytes[i] >> 4];
    text[kByteOffsets[i] + 1] = kDigits[bytes[i] & 0x0F];
  }
  return text;
}

bool ParseGuid(std::string_view text, GUID& out) {
  // The length test comes first: it makes front(), back() and the fixed offsets below valid for
  // any input.
  if (text.size() != kTextLength || text.front() != '{' || text.back() != '}') return false;
  for (size_t offset : kHyphenOffsets) {
    if (text[offset] != '-') return false;
  }
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigitValue(text[kByteOffsets[i]]);
    const int low = HexDigitValue(text[kByteOffsets[i] + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  // Reached only when all digits are valid, so a failed parse does not touch out.
  out = FromValueBytes(bytes);
  return true;
}

}  // namespace qx
