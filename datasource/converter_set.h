// ConverterSet: the converters that the zone data source uses, one object each, reused for every
// document.
//
// The set is read from section [Converters] of the data source's settings file, an ini string list
// ("Count", "Data0" ...) whose entries are "Name|ProgID" (the ProgID is the part after the last
// "|"). A converter is made when it is first needed, not when the set is read: converting a
// document of one type loads only the library of its converter (a text hit never loads the PDF
// library). It is created by its ProgID through the component layer, initialised with the
// environment text and asked for its information record, which the set copies. An entry is left
// out when its object cannot be made, when its converter does not carry the entry's name, or when
// an earlier entry lists the same name (letter case aside). An entry that lists no name (only a
// ProgID) is made when the set is read: only its converter can tell its name.
//
// Converting a document: the converter named by the descriptor's first token, else the one whose
// extensions hold the path's extension; when that converter refuses the file (IsCorrectFormat 0)
// or none is found, the universal converter (flags kUniversalConverter), if the set has one. Then
// the converter's Open and exactly one GetData. The fields of the converter's block move into a
// block of the caller's own and the converter is closed at once: it is free for the next document
// straight away, and it no longer holds what it kept of the file (a text file's raw bytes) while
// the caller works with the block. A set and its converters are used by one thread; sets on
// different threads are independent (each makes converter objects of its own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/converter_info.h"
#include "common/rec_block.h"
#include "common/converter_interface.h"
#include "platform/com_ptr.h"

namespace qx {

// `Flags` of the universal converter, which takes any file.
inline constexpr int32_t kUniversalConverter = 0x0100;

class ConverterSet {
 public:
  ConverterSet() = default;
  ~ConverterSet() { Clear(); }
  ConverterSet(const ConverterSet&) = delete;
  ConverterSet& operator=(const ConverterSet&) = delete;

  // Replaces the set by the converters listed in the settings file (made later, when needed);
  // `environment` goes to each converter's Initialize.
  void Load(const std::string& settings_file, std::string_view environment);
  // Releases every converter.
  void Clear();

  // The information record of the converter at that position among those the set uses (a copy
  // owned by the set), or null. Makes the converters up to that position.
  const TConverterInfo* Info(size_t index);
  // The converter's own name when the set uses a converter of that name (letter case aside);
  // makes that converter only.
  const std::string* FindName(std::string_view name);

  // The block of the document, converted as above, or null when no converter takes it or reading
  // fails.
  std::unique_ptr<TRecBlock> Convert(const std::string& descriptor);

 private:
  struct Entry {
    std::string Listed;  // the name the settings file lists
    std::string ProgId;
    bool Tried = false;  // the object was asked for (made or not)
    ComPtr<ITAbstractConv> Object;
    TConverterInfo Info;
  };
  // The entry when the set uses it, making its converter on first call; null when it is left out.
  Entry* Used(size_t index);
  void Make(Entry& entry);
  Entry* FindByName(std::string_view name);
  Entry* FindByExtension(std::string_view extension);
  Entry* FindUniversal();

  std::vector<Entry> entries_;
  std::string environment_;
};

}  // namespace qx
