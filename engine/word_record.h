// WordRecord: one record of a block's chunk file, held in memory while it is read or changed.
//
// Records are `RecordSize` bytes, little-endian. A word record starts the identifier list of one
// word under one field key:
//   0  i32  next: offset of the next word record of the same chain, 0 for the last
//   4  i32  tail: offset of the newest continuation record of this word, 0 when none
//   8  i16  field key (Group * 256 + Id)
//  10  i16  L, the word's length
//  12       the word and a terminating zero, padded with zeros to a multiple of 4 (up to D)
//   D       identifiers (i32) in order of addition, 0 = unused, as many as fit before the link
//  RecordSize - 4  i32  link: offset of the first continuation record, 0 when none
// A continuation record holds `SlotsPerContinuation` identifiers from offset 0 and the link to the
// next continuation record at `RecordSize` - 4. These offsets are part of the file format.
//
// Reading never trusts the file: a word length that does not fit the record makes the record hold
// no word (`HoldsWord` false) and no identifier area, and every accessor stays inside the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

class WordRecord {
 public:
  // A run of identifier slots inside the record.
  struct IdArea {
    int32_t offset = 0;
    int32_t count = 0;
  };

  explicit WordRecord(int32_t record_size) : bytes_(static_cast<size_t>(record_size), '\0') {}

  char* Data() { return bytes_.data(); }
  const char* Data() const { return bytes_.data(); }
  int32_t Size() const { return static_cast<int32_t>(bytes_.size()); }
  void Zero();

  int32_t Next() const { return Field(0); }
  void SetNext(int32_t offset) { SetField(0, offset); }
  int32_t Tail() const { return Field(4); }
  void SetTail(int32_t offset) { SetField(4, offset); }
  int32_t Link() const { return Field(Size() - 4); }
  void SetLink(int32_t offset) { SetField(Size() - 4, offset); }

  uint16_t Key() const;
  // Whether the stored length is 1 or more and the word fits the record with its link.
  bool HoldsWord() const;
  // The stored word ("" when the record holds none).
  std::string_view Word() const;
  // Makes the record a new word record: zeros everywhere, then the key, length and word (the word
  // must fit: see BlockGeometry::LongestWord).
  void SetWord(uint16_t key, std::string_view word);

  // The identifier area of a word record (none when it holds no word) and of a continuation record.
  IdArea WordIds() const;
  IdArea ContinuationIds() const;
  // Identifier `index` of an area (the caller keeps index below area.count).
  int32_t IdAt(const IdArea& area, int32_t index) const { return Field(area.offset + 4 * index); }
  void SetIdAt(const IdArea& area, int32_t index, int32_t id) { SetField(area.offset + 4 * index, id); }

 private:
  int32_t Field(int32_t offset) const;
  void SetField(int32_t offset, int32_t value);

  std::string bytes_;
};

}  // namespace qx
