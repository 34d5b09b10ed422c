// Little-endian integer coding: the one reader and writer of every byte layout of the engine.
//
// Chunk files, storage index files and index blocks store their integers as fixed-width
// little-endian values, whatever the byte order of the machine. Writers append to a std::string
// or fill a buffer the caller has sized; readers decode from a buffer known to hold the bytes, or
// go through ByteReader, which checks every read against the end of its bytes and never reads
// past it: a short or damaged file gives `false`, never undefined behaviour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

namespace coding_detail {

template <typename T>
inline void StoreLittleEndian(char* dst, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) {
    dst[i] = static_cast<char>(static_cast<unsigned char>(value >> (8 * i)));
  }
}

template <typename T>
inline T LoadLittleEndian(const char* src) {
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    value |= static_cast<T>(static_cast<unsigned char>(src[i])) << (8 * i);
  }
  return value;
}

template <typename T>
inline void AppendLittleEndian(std::string& dst, T value) {
  char bytes[sizeof(T)];
  StoreLittleEndian(bytes, value);
  dst.append(bytes, sizeof(T));
}

}  // namespace coding_detail

// Write into a buffer that holds at least 2, 4 or 8 bytes.
inline void EncodeFixed16(char* dst, uint16_t value) { coding_detail::StoreLittleEndian(dst, value); }
inline void EncodeFixed32(char* dst, uint32_t value) { coding_detail::StoreLittleEndian(dst, value); }
inline void EncodeFixed64(char* dst, uint64_t value) { coding_detail::StoreLittleEndian(dst, value); }

// Append to a byte string.
inline void EncodeFixed16(std::string& dst, uint16_t value) {
  coding_detail::AppendLittleEndian(dst, value);
}
inline void EncodeFixed32(std::string& dst, uint32_t value) {
  coding_detail::AppendLittleEndian(dst, value);
}
inline void EncodeFixed64(std::string& dst, uint64_t value) {
  coding_detail::AppendLittleEndian(dst, value);
}

// Read from a buffer that holds at least 2, 4 or 8 bytes.
inline uint16_t DecodeFixed16(const char* src) {
  return coding_detail::LoadLittleEndian<uint16_t>(src);
}
inline uint32_t DecodeFixed32(const char* src) {
  return coding_detail::LoadLittleEndian<uint32_t>(src);
}
inline uint64_t DecodeFixed64(const char* src) {
  return coding_detail::LoadLittleEndian<uint64_t>(src);
}

// Reads little-endian values one after another from a byte span it does not own (the bytes must
// outlive the reader). A read that would pass the end returns false and changes neither the
// position nor its output.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  bool ReadU16(uint16_t& out) { return ReadFixed(out); }
  bool ReadU32(uint32_t& out) { return ReadFixed(out); }
  bool ReadU64(uint64_t& out) { return ReadFixed(out); }

  // The next `count` bytes as a view into the reader's span.
  bool ReadBytes(size_t count, std::string_view& out) {
    if (count > Remaining()) return false;
    out = bytes_.substr(pos_, count);
    pos_ += count;
    return true;
  }

  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }

 private:
  template <typename T>
  bool ReadFixed(T& out) {
    if (sizeof(T) > Remaining()) return false;
    out = coding_detail::LoadLittleEndian<T>(bytes_.data() + pos_);
    pos_ += sizeof(T);
    return true;
  }

  std::string_view bytes_;
  size_t pos_ = 0;
};

}  // namespace qx
