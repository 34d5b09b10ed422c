/*
 * Moves originals out of marked values into the shown field's Data, from which they are later
 * decoded.
 */
#include "common/field_originals.h"

namespace qx {

void TakeFieldOriginals(TRecBlock& block) {
  for (const std::unique_ptr<TRecString>& field : block.Items) {
    if (!field || !HasOriginalMarks(field->Value)) continue;
    TOriginals originals;
    TakeOriginalsInPlace(field->Value, originals);
    // Replaces any Data the field already carried.
    if (field->Name == kShownTextField) field->Data = EncodeOriginals(originals);
  }
}

TOriginals OriginalsOfText(const TRecBlock& block) {
  // Among several fields of this name, only the first is read.
  const TRecString* text = block.FindByName(kShownTextField);
  return text != nullptr && text->Data ? DecodeOriginals(*text->Data) : TOriginals{};
}

}  // namespace qx
