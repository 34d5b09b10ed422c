// Originals: the characters that a converted text holds only in folded form (accented letters the
// code page lacks, characters that became blanks), kept so that a view shows the document's own
// letters while the index, the search and the marking work on the ANSI text.
//
// A converter writes such characters in marked form (platform/codepage.h, FoldedOriginal::Mark).
// TakeOriginals takes the marks out, leaving the plain ANSI text, and lists the spans: where a
// folded form stands in that text and what it stood for. The list travels beside the text as
// bytes (EncodeOriginals, DecodeOriginals), and views cut, clean and show the text with the spans
// moved along. Every function accepts any bytes and is pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct TOriginal {
  int32_t Pos = 0;   // 0-based, in the ANSI text
  int32_t Len = 0;   // the ANSI bytes that stand for it (0 for a mark that folded to nothing)
  std::string Utf8;  // the original characters
};
// Sorted by position, never overlapping.
using TOriginals = std::vector<TOriginal>;

// Whether the text holds a mark of a folded character.
bool HasOriginalMarks(std::string_view text);

// The text without its marks; the spans of its well-formed marked characters are appended to
// `originals` (neighbouring ones joined). A mark that starts no well-formed sequence is dropped.
std::string TakeOriginals(std::string_view marked, TOriginals& originals);
// The same, taking the marks out of `text` itself (no second copy of a large text).
void TakeOriginalsInPlace(std::string& text, TOriginals& originals);

// The spans as bytes and back. Decoding stops at the first entry that is cut short, out of
// order or overlapping, and keeps the ones before it.
std::string EncodeOriginals(const TOriginals& originals);
TOriginals DecodeOriginals(std::string_view bytes);

// The spans that lie wholly inside [from, from + length), their positions made relative to `from`.
TOriginals OriginalsWithin(const TOriginals& originals, size_t from, size_t length);

// The text as the user reads it, in UTF-8: every span's original in place of its ANSI bytes, the
// rest through the code page.
std::string DisplayUtf8(std::string_view ansi, const TOriginals& originals);

}  // namespace qx
