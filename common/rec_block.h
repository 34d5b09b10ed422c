// Record blocks: the carrier of a document's fields and of a data source's field schema.
//
// A `TRecBlock` owns an ordered list of `TRecString` fields; a field owns its texts and its `Data`
// bytes. Converters and data sources fill blocks, the engine indexes the fields flagged
// `RF_INDEXED` and stores the fields flagged `RF_STORED`, storage reads stored fields back as
// blocks, and the results browser reads fields by name. A schema block carries names, numbers and
// flags but no values.
//
// Blocks cross module boundaries by pointer. Every module is built by one compiler with one
// standard library, so the fields are plain C++ types shared by all of them; still, a block made
// by one module is released only by that module: whoever receives a block reads it in place, hands
// it back to its maker and copies whatever it keeps into fields of its own.
//
// Blocks are not copyable (a copy of the fields is made explicitly with `CopyFields`); they move.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// Bits of `TRecString::Flags`. The values are part of the stored record format of document
// storage and of every data source schema: never renumber.
inline constexpr uint16_t RF_INDEXED = 0x0001;      // the words of `Value` go to the word index
inline constexpr uint16_t RF_STORED = 0x0002;       // the field is written to document storage
inline constexpr uint16_t RF_ATTRIBUTE = 0x0004;    // `Attribute` is stored together with the field
inline constexpr uint16_t RF_BINARY = 0x0008;       // stored records only: the record holds `Data`
inline constexpr uint16_t RF_SINGLE_TERM = 0x0010;  // `Value` is indexed as one term, not split
inline constexpr uint16_t RF_DELETED = 0x8000;      // set by storage on a removed document's descriptor

// The two fields every schema must hold, found by their whole flag word (exact 16-bit equality,
// so a descriptor field marked RF_DELETED no longer matches). Bits 0x0020 and 0x0040 have no
// meaning of their own; they only keep these words distinct from any plain combination.
inline constexpr uint16_t DESCRIPTOR_FIELD = 34;  // RF_STORED | 0x0020: the document descriptor
inline constexpr uint16_t KEY_FIELD = 81;         // RF_INDEXED | RF_SINGLE_TERM | 0x0040: the key

// One field of a record block.
class TRecString {
 public:
  // From a schema field: its `Name`, `Id`, `Group` and `Flags`, with the given attribute and value
  // (no `Data`). Query terms and stored descriptor fields are made this way.
  TRecString(const TRecString& schema_field, std::string attribute, std::string value);
  // From a name, a value and optional binary data; `Id`, `Group` and `Flags` are 0. Converters and
  // `TRecBlock::CopyFields` make fields this way.
  TRecString(std::string name, std::string value, std::optional<std::string> data = std::nullopt);
  // From a field number and a flag word (`Group` 0, no name). Storage turns stored records back
  // into fields this way.
  TRecString(uint16_t id, uint16_t flags, std::string attribute, std::string value,
             std::optional<std::string> data = std::nullopt);

  // When the field's `Name` equals `name` or its `Id` equals `id`, sets `Id`, `Group` and `Flags`;
  // otherwise leaves the field unchanged.
  void SetIdentity(uint16_t id, uint16_t group, uint16_t flags, std::string_view name);

  // The number of `Data` bytes, 0 when there is no data.
  int32_t DataSize() const { return Data ? static_cast<int32_t>(Data->size()) : 0; }

  uint16_t Id = 0;     // field number in the data source's schema; low byte of the index key
  uint16_t Group = 0;  // field group; high byte of the index key
  std::string Name;    // field name, for example "TXT"
  uint16_t Flags = 0;  // RF_* bits, or DESCRIPTOR_FIELD / KEY_FIELD
  std::string Attribute;  // secondary text, stored only with RF_ATTRIBUTE
  std::string Value;      // the field's text (ANSI)
  std::optional<std::string> Data;  // the field's binary bytes, absent (null) or present
};

using TRecFieldList = std::vector<std::unique_ptr<TRecString>>;

class TRecBlock {
 public:
  TRecBlock() = default;
  // A block holding one new field per field of the source, in order: each copy has the source's
  // `Name`, `Value` and its own duplicate of `Data`; `Id`, `Group` and `Flags` are 0 and
  // `Attribute` is empty, so a copy is never indexed or stored by flag. Null entries are skipped.
  static TRecBlock CopyFields(const TRecFieldList& source);

  TRecBlock(const TRecBlock&) = delete;
  TRecBlock& operator=(const TRecBlock&) = delete;
  // A moved-from block is empty with `Cursor` 0.
  TRecBlock(TRecBlock&& other) noexcept;
  TRecBlock& operator=(TRecBlock&& other) noexcept;
  ~TRecBlock() = default;

  // Frees every field, empties the list and sets `Cursor` to 0.
  void Clear();

  // The first field whose `Name` equals the text exactly (letter case counts), or null.
  TRecString* FindByName(std::string_view name);
  const TRecString* FindByName(std::string_view name) const;
  // The first field whose `Flags` equals the word exactly, or null.
  TRecString* FindByFlags(uint16_t flags);
  const TRecString* FindByFlags(uint16_t flags) const;
  // The first field whose `Id` equals the number, or null.
  TRecString* FindById(uint16_t id);
  const TRecString* FindById(uint16_t id) const;

  // Appends a field; the block takes ownership. A null field is ignored.
  void Add(std::unique_ptr<TRecString> field);

  TRecFieldList Items;  // the fields in order of addition; every module reads them directly
  int32_t Cursor = 0;   // the first field the storage writer has not yet written
};

}  // namespace qx
