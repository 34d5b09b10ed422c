/*
 * Checks the fixed-width integer encoders, their decoders and the ByteReader that walks over
 * encoded bytes. Exact byte strings pin the little-endian layout, which a round trip alone would
 * not, since an encoder and decoder sharing a wrong order would still agree. The reader tests then
 * cover the position after each read and reads that would pass the end.
 */
#include "common/coding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {
namespace {

TEST(CodingTest, WritesLittleEndianBytes) {
  std::string out;
  EncodeFixed16(out, 0x0102);
  EncodeFixed32(out, 0x03040506u);
  EncodeFixed64(out, 0x0708090A0B0C0D0EULL);
  EXPECT_EQ(out, std::string("\x02\x01\x06\x05\x04\x03\x0E\x0D\x0C\x0B\x0A\x09\x08\x07", 14));

  char buffer[8];
  // These overloads write to the start of a caller's buffer instead of appending to a string, so
  // each check compares just the bytes that were written.
  EncodeFixed32(buffer, 0xFFFEFDFCu);
  EXPECT_EQ(std::string(buffer, 4), "\xFC\xFD\xFE\xFF");
  EncodeFixed16(buffer, 0xABCD);
  EXPECT_EQ(std::string(buffer, 2), "\xCD\xAB");
  EncodeFixed64(buffer, 1);
  // The explicit length is needed because the literal contains zero bytes, at which the plain
  // constructor would stop.
  EXPECT_EQ(std::string(buffer, 8), std::string("\x01\0\0\0\0\0\0\0", 8));
}

TEST(CodingTest, RoundTripsEdgeValues) {
  for (uint64_t value : {0ULL, 1ULL, 0x7FULL, 0x80ULL, 0xFFULL, 0x8000ULL, 0xFFFFULL, 0x80000000ULL,
                         0xFFFFFFFFULL, 0x8000000000000000ULL, 0xFFFFFFFFFFFFFFFFULL,
                         0x0123456789ABCDEFULL}) {
    std::string bytes;
    // The narrower widths keep only the low bits: 0x80000000 is stored as 0 in 16 bits but whole
    // in 32. The fields therefore start at offsets 0, 2 and 6, 14 bytes in all.
    EncodeFixed16(bytes, static_cast<uint16_t>(value));
    EncodeFixed32(bytes, static_cast<uint32_t>(value));
    EncodeFixed64(bytes, value);
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(DecodeFixed16(bytes.data()), static_cast<uint16_t>(value));
    EXPECT_EQ(DecodeFixed32(bytes.data() + 2), static_cast<uint32_t>(value));
    EXPECT_EQ(DecodeFixed64(bytes.data() + 6), value);
  }
}

TEST(CodingTest, ByteReaderReadsInOrderAndStopsAtTheEnd) {
  std::string bytes;
  EncodeFixed16(bytes, 0xBEEF);
  EncodeFixed32(bytes, 0xDEADBEEFu);
  EncodeFixed64(bytes, 0x1122334455667788ULL);
  bytes += "tail";

  ByteReader reader(bytes);
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  uint64_t u64 = 0;
  std::string_view tail;
  ASSERT_TRUE(reader.ReadU16(u16));
  ASSERT_TRUE(reader.ReadU32(u32));
  ASSERT_TRUE(reader.ReadU64(u64));
  EXPECT_EQ(u16, 0xBEEF);
  EXPECT_EQ(u32, 0xDEADBEEFu);
  EXPECT_EQ(u64, 0x1122334455667788ULL);
  EXPECT_EQ(reader.Position(), 14u);
  EXPECT_EQ(reader.Remaining(), 4u);

  // Reads that would pass the end fail and leave the position and output as they were.
  EXPECT_FALSE(reader.ReadU64(u64));
  EXPECT_FALSE(reader.ReadBytes(5, tail));
  // Adding SIZE_MAX to position 14 would wrap round to 13, which looks in range, so the length has
  // to be checked against what remains.
  EXPECT_FALSE(reader.ReadBytes(SIZE_MAX, tail));
  EXPECT_EQ(u64, 0x1122334455667788ULL);
  EXPECT_TRUE(tail.empty());
  EXPECT_EQ(reader.Position(), 14u);

  ASSERT_TRUE(reader.ReadU16(u16));
  EXPECT_EQ(u16, 0x6174);  // "ta"
  EXPECT_FALSE(reader.ReadU32(u32));
  ASSERT_TRUE(reader.ReadBytes(2, tail));
  EXPECT_EQ(tail, "il");
  EXPECT_TRUE(reader.ReadBytes(0, tail));
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_FALSE(reader.ReadU16(u16));
}

TEST(CodingTest, ByteReaderOnEmptyAndShortSpans) {
  for (size_t size = 0; size < 8; ++size) {
    const std::string bytes(size, '\x5A');
    ByteReader reader(bytes);
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    // A fresh reader for each width starts at position 0, so a successful 16-bit read cannot
    // shorten what the 32-bit read sees.
    EXPECT_EQ(ByteReader(bytes).ReadU16(u16), size >= 2) << size;
    EXPECT_EQ(ByteReader(bytes).ReadU32(u32), size >= 4) << size;
    EXPECT_FALSE(reader.ReadU64(u64)) << size;
    EXPECT_EQ(reader.Position(), 0u);
  }
}

}  // namespace
}  // namespace qx
