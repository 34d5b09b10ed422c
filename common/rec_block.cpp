/*
 * Builds fields and keeps them in a list that owns them, where order matters: a lookup returns the
 * earliest match. The lookups all scan from the front through one template, which steps over null
 * entries because Items is public and can be filled without Add. Copying rebuilds fields from
 * name, value and data, while moving hands over the list together with its Cursor. Pointers from
 * the lookups still belong to the block and dangle once Clear runs.
 */
#include "common/rec_block.h"

#include <utility>

namespace qx {

TRecString::TRecString(const TRecString& schema_field, std::string attribute, std::string value)
    : Id(schema_field.Id),
      Group(schema_field.Group),
      Name(schema_field.Name),
      Flags(schema_field.Flags),
      Attribute(std::move(attribute)),
      Value(std::move(value)) {}

TRecString::TRecString(std::string name, std::string value, std::optional<std::string> data)
    : Name(std::move(name)), Value(std::move(value)), Data(std::move(data)) {
  // Passes the member because the parameter has been moved from; compared with itself, it always
  // gets through the name test.
  SetIdentity(0, 0, 0, Name);
}

TRecString::TRecString(uint16_t id, uint16_t flags, std::string attribute, std::string value,
                       std::optional<std::string> data)
    : Id(id),
      Flags(flags),
      Attribute(std::move(attribute)),
      Value(std::move(value)),
      Data(std::move(data)) {}

void TRecString::SetIdentity(uint16_t id, uint16_t group, uint16_t flags, std::string_view name) {
  // One match is enough. A field named "TXT" with Id 0 takes a new identity from (5, 1, 3, "TXT")
  // by name, and from (0, 1, 3, "KEY") by number.
  if (Name != name && Id != id) return;
  Id = id;
  Group = group;
  Flags = flags;
}

TRecBlock TRecBlock::CopyFields(const TRecFieldList& source) {
  TRecBlock copy;
  copy.Items.reserve(source.size());
  for (const auto& field : source) {
    if (field) copy.Add(std::make_unique<TRecString>(field->Name, field->Value, field->Data));
  }
  return copy;
}

TRecBlock::TRecBlock(TRecBlock&& other) noexcept
    : Items(std::move(other.Items)), Cursor(std::exchange(other.Cursor, 0)) {
  other.Items.clear();
}

TRecBlock& TRecBlock::operator=(TRecBlock&& other) noexcept {
  if (this != &other) {
    Items = std::move(other.Items);
    Cursor = std::exchange(other.Cursor, 0);
    // Move assignment leaves a vector valid but unspecified, so the source is emptied explicitly.
    other.Items.clear();
  }
  return *this;
}

void TRecBlock::Clear() {
  Items.clear();
  Cursor = 0;
}

namespace {

// The first non-null field of the list that satisfies the predicate, or null.
template <typename Predicate>
const TRecString* FindFirst(const TRecFieldList& items, Predicate matches) {
  for (const auto& field : items) {
    if (field && matches(*field)) return field.get();
  }
  return nullptr;
}

}  // namespace

// The const finds do the work; the others hand out the same field for change, as storage does
// when it marks a removed document's descriptor.
const TRecString* TRecBlock::FindByName(std::string_view name) const {
  return FindFirst(Items, [name](const TRecString& f) { return f.Name == name; });
}
TRecString* TRecBlock::FindByName(std::string_view name) {
  // Without as_const this overload would call itself forever; the cast only takes off the const
  // added here.
  return const_cast<TRecString*>(std::as_const(*this).FindByName(name));
}

const TRecString* TRecBlock::FindByFlags(uint16_t flags) const {
  return FindFirst(Items, [flags](const TRecString& f) { return f.Flags == flags; });
}
TRecString* TRecBlock::FindByFlags(uint16_t flags) {
  return const_cast<TRecString*>(std::as_const(*this).FindByFlags(flags));
}

const TRecString* TRecBlock::FindById(uint16_t id) const {
  return FindFirst(Items, [id](const TRecString& f) { return f.Id == id; });
}
TRecString* TRecBlock::FindById(uint16_t id) {
  return const_cast<TRecString*>(std::as_const(*this).FindById(id));
}

void TRecBlock::Add(std::unique_ptr<TRecString> field) {
  if (field) Items.push_back(std::move(field));
}

}  // namespace qx
