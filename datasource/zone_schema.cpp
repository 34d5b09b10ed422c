/*
 * Builds the block of empty fields that describes the index, and stamps its identities onto
 * converted blocks by field name. Both sides use the one table, so numbers and flags agree between
 * the schema and the documents.
 */
#include "datasource/zone_schema.h"

#include <memory>
#include <string>

#include "common/field_originals.h"
#include "platform/codepage.h"

namespace qx {
namespace {

struct SchemaEntry {
  const char* Name;
  uint16_t Id;
  uint16_t Flags;
};

// Frozen once indexes exist: see the header.
constexpr SchemaEntry kZoneSchema[] = {
    {"TXT", 1, RF_INDEXED},
    {"NAME", 2, RF_INDEXED},
    {"DATE", 3, RF_INDEXED | RF_SINGLE_TERM},
    {"DD", 4, DESCRIPTOR_FIELD},
    {"SD", 5, KEY_FIELD},
};
constexpr uint16_t kZoneGroup = 0;
constexpr std::string_view kNameField = "NAME";

}  // namespace

TRecBlock MakeZoneSchema() {
  TRecBlock schema;
  for (const SchemaEntry& entry : kZoneSchema) {
    auto field = std::make_unique<TRecString>(entry.Name, std::string());
    field->SetIdentity(entry.Id, kZoneGroup, entry.Flags, entry.Name);
    schema.Add(std::move(field));
  }
  return schema;
}

// Meant to run once per block: a second call would recode a "NAME" that is already ANSI. The block
// is changed in place, and its field order and unknown fields are kept.
void ApplyZoneSchema(const TRecBlock& schema, TRecBlock& block) {
  // A plug-in that hands out its fields with marked originals: plain text for the index.
  TakeFieldOriginals(block);
  for (const std::unique_ptr<TRecString>& field : block.Items) {
    // Empty slots in the block are passed over.
    if (!field) continue;
    if (const TRecString* known = schema.FindByName(field->Name)) {
      field->SetIdentity(known->Id, known->Group, known->Flags, known->Name);
    }
    if (field->Name == kNameField) field->Value = Utf8ToAnsi(field->Value);
  }
}

}  // namespace qx
