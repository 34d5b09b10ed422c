// ConverterSet: the converters that the zone data source uses, one object each, reused for every
// document.
//
// The set is read from section [Converters] of the data source's settings file, an ini string list
// ("Count", "Data0" ...) whose entries are "Name|ProgID" (the ProgID is the part after the last
// "|"). Each converter is created by its ProgID through the component layer, initialised with the
// environment text and asked for its information record, which the set copies. An entry whose
// object cannot be made, or whose converter has the name of an earlier one, is left out.
//
// Converting a document: the converter named by the descriptor's first token, else the one whose
// extensions hold the path's extension; when that converter refuses the file (IsCorrectFormat 0)
// or none is found, the universal converter (flags kUniversalConverter), if the set has one. Then
// the converter's Open and exactly one GetData. The block stays the converter's own: Release closes
// that converter, which frees it. A converter serves one document at a time, so while its block is
// out, a second document for it gets no block. Single thread.
#pragma once

#include <cstddef>
#include <cstdint>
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

  // Replaces the set by the converters listed in the settings file; `environment` goes to each
  // converter's Initialize.
  void Load(const std::string& settings_file, std::string_view environment);
  // Closes every converter that holds a block, then releases them all.
  void Clear();

  size_t Count() const { return entries_.size(); }
  // The information record of the converter at that position (a copy owned by the set), or null.
  const TConverterInfo* Info(size_t index) const;
  // The converter's own name when the set has a converter of that name (letter case aside).
  const std::string* FindName(std::string_view name) const;

  // The block of the document, converted as above, or null when no converter takes it or reading
  // fails. The pointer stays valid until Release or Clear.
  TRecBlock* Convert(const std::string& descriptor);
  // Closes the converter that handed out the block: true; false for a block of no converter.
  bool Release(const TRecBlock* block);

 private:
  struct Entry {
    ComPtr<ITAbstractConv> Object;
    TConverterInfo Info;
    const TRecBlock* Block = nullptr;  // handed out and not released yet
  };
  Entry* FindByName(std::string_view name);
  Entry* FindByExtension(std::string_view extension);
  Entry* FindUniversal();
  void Add(const std::string& prog_id, std::string_view environment);

  std::vector<Entry> entries_;
};

}  // namespace qx
