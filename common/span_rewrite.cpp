#include "common/span_rewrite.h"

#include <algorithm>

namespace qx {

namespace {

constexpr size_t npos = std::string_view::npos;

// The first occurrence of a non-empty marker at or after `from`; an empty marker occurs nowhere.
size_t FindFrom(std::string_view text, std::string_view marker, size_t from) {
  if (marker.empty() || from >= text.size()) return npos;
  return text.find(marker, from);
}

// Blanks [begin, end) in both texts; true when the copy changed.
bool BlankRange(std::string& text, std::string& upper, size_t begin, size_t end) {
  bool changed = false;
  for (size_t i = begin; i < end; ++i) {
    changed = changed || upper[i] != ' ';
    upper[i] = ' ';
    text[i] = ' ';
  }
  return changed;
}

// Where the search for a marker may start again after [begin, end) was blanked, when before that
// the marker's first occurrence was `first` (npos: none at all). A span never begins after the
// first occurrence of either marker, and blanking destroys every occurrence it touches, so an old
// occurrence survives only past the run; a new one can only appear where blanks of the marker
// line up with the run. For a marker without blanks the search therefore never goes back, which
// keeps BlankSpans linear.
size_t NextSearchStart(std::string_view marker, size_t first, size_t begin, size_t end) {
  size_t start = first == npos ? npos : std::max(first, end);
  const size_t last_blank = marker.find_last_of(' ');
  if (last_blank == npos) return start;
  // Starting ahead of the run, the marker must hold a blank where the run begins.
  if (last_blank > 0 && begin > 0) start = std::min(start, begin - std::min(begin, last_blank));
  // Starting inside the run, it must be all blanks, or begin with blanks that reach its end.
  if (marker.front() == ' ') {
    const size_t leading_blanks = marker.find_first_not_of(' ');
    const size_t inside = leading_blanks == npos
                              ? begin
                              : std::max(begin, end - std::min(end, leading_blanks));
    start = std::min(start, inside);
  }
  return start;
}

}  // namespace

void BlankSpans(std::string& text, std::string& upper, std::string_view start_marker,
                std::string_view end_marker) {
  if (text.size() != upper.size() || start_marker.empty()) return;
  size_t start_from = 0;
  size_t end_from = 0;
  size_t blank_prefix = 0;  // [0, blank_prefix) is blank already: spans from the text's start skip it
  for (;;) {
    const size_t start = FindFrom(upper, start_marker, start_from);
    if (start == npos) return;
    const size_t end_marker_at = FindFrom(upper, end_marker, end_from);
    size_t begin = start;
    size_t end = upper.size();
    if (end_marker_at != npos) {
      begin = end_marker_at < start ? 0 : start;
      end = end_marker_at + end_marker.size();
    }
    const bool extends_prefix = begin <= blank_prefix;
    const size_t first_to_blank = extends_prefix ? blank_prefix : begin;
    // A span with nothing left to blank would be found again and again: stop.
    if (first_to_blank >= end || !BlankRange(text, upper, first_to_blank, end)) return;
    if (extends_prefix) blank_prefix = end;
    start_from = NextSearchStart(start_marker, start, begin, end);
    end_from = NextSearchStart(end_marker, end_marker_at, begin, end);
  }
}

void OverwriteAll(std::string& text, std::string& upper, std::string_view pattern,
                  std::string_view replacement) {
  if (text.size() != upper.size() || pattern.empty()) return;
  const std::string_view written = replacement.substr(0, std::min(pattern.size(), replacement.size()));
  // Writing what is there already would leave the first occurrence in place forever.
  if (pattern.starts_with(written)) return;
  size_t from = 0;
  for (;;) {
    const size_t at = upper.find(pattern, from);
    if (at == npos) return;
    std::copy(written.begin(), written.end(), text.begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(written.begin(), written.end(), upper.begin() + static_cast<std::ptrdiff_t>(at));
    // Only occurrences that overlap the rewritten characters can be new, so none starts earlier.
    // Each rewrite moves the copy the same way in byte order, so the loop ends.
    from = at - std::min(at, pattern.size() - 1);
  }
}

}  // namespace qx
