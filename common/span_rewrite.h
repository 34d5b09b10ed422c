// In-place rewriters of a text and its upper-case copy, the building blocks of HTML conversion.
//
// The caller passes a text and its upper-case copy of equal length, and markers or patterns in
// upper case. Both functions search the copy and change both texts at the same positions, so the
// texts keep their length and stay aligned. Texts of different lengths are left unchanged, and an
// empty start marker or pattern occurs nowhere. Both functions end for every input. BlankSpans
// takes time linear in the text for markers without blanks (markers holding blanks can make it
// quadratic); OverwriteAll is linear unless the replacement re-creates the pattern, in which case
// it makes every one of the rewrites the result needs, which can be quadratically many.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// Repeatedly: finds the first start marker; finds the first end marker anywhere in the copy; and
// blanks (makes spaces of) the span from the start marker through the end marker, or from the
// text's first character through the end marker when that lies before the start marker, or from
// the start marker through the text's end when there is no end marker. Stops when no start marker
// is left, or when a span is already blank, because then nothing would ever change again.
void BlankSpans(std::string& text, std::string& upper, std::string_view start_marker,
                std::string_view end_marker);

// Repeatedly overwrites the first occurrence of the pattern in both texts with the first n
// characters of the replacement, n being the shorter of the two lengths, until the pattern no
// longer occurs. A replacement that would leave an occurrence as it stands (empty, or beginning
// with the pattern's own first n characters) changes nothing.
void OverwriteAll(std::string& text, std::string& upper, std::string_view pattern,
                  std::string_view replacement);

}  // namespace qx
