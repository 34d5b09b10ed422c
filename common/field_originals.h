// The originals of a converted document's folded characters (platform/original_text.h), taken out
// of its fields.
//
// Converters write folded characters in marked form. Before a block reaches anything that indexes
// or shows it, TakeFieldOriginals makes every field's value plain ANSI text and keeps the
// originals of the "TXT" field, the text a view shows, as its `Data` (EncodeOriginals bytes); the
// originals of other fields are dropped. The converter library calls it before it hands a block
// out, the zone data source for the blocks of every other plug-in; a block without marks is left
// as it is. OriginalsOfText reads them back from a block.
#pragma once

#include "common/rec_block.h"
#include "platform/original_text.h"

namespace qx {

inline constexpr std::string_view kShownTextField = "TXT";

void TakeFieldOriginals(TRecBlock& block);

// The originals of the block's "TXT" field; none when it has none or no such field.
TOriginals OriginalsOfText(const TRecBlock& block);

}  // namespace qx
