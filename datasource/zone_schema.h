// The field schema of the zone data source, and how a converter's block is given its identities.
//
// The schema is part of every index made from this data source: field numbers and flags are
// stored in the word index and in document storage, so they must never change once indexes exist.
//   "TXT"  Id 1, RF_INDEXED        the document's text
//   "NAME" Id 2, RF_INDEXED        the file's path (ANSI), for NAME: queries
//   "DATE" Id 3, RF_INDEXED | RF_SINGLE_TERM
//                                  the date text "year.month.day", indexed whole, so that a DATE:
//                                  query takes the date as the results show it (split into words,
//                                  month and day would be too short to index and a full date
//                                  would never match)
//   "DD"   Id 4, DESCRIPTOR_FIELD  the descriptor, stored
//   "SD"   Id 5, KEY_FIELD         the document key, indexed as one term
// All fields are in group 0.
#pragma once

#include "common/rec_block.h"

namespace qx {

// A new schema block.
TRecBlock MakeZoneSchema();

// Takes marked originals out of the block's fields (common/field_originals.h: a plug-in may hand
// its fields out so), gives every field whose name the schema holds that field's Id, Group and
// Flags (converters deliver them 0), and gives "NAME" the path recoded to ANSI. Other fields stay
// as they are (Id and Flags 0: neither indexed nor stored).
void ApplyZoneSchema(const TRecBlock& schema, TRecBlock& block);

}  // namespace qx
