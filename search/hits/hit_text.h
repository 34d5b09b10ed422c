// The text work behind a hit's view: cleaning a document's text for an extract, a header or the
// preview, and finding and marking the query words in it.
//
// Query words are "FIELD:word" texts (the words list of TSI_QX::Search). A word is looked for as
// the words adapter's query term (PrepareQueryWord): an occurrence counts when it starts a word
// (first character, or after a character that is not a letter) and the word running to the next
// separator either begins with the term (prefix terms) or prepares to the same term. Texts are
// ANSI bytes, positions 1-based. The stop flag (may be null) ends any scan at once. The adapter is
// borrowed and must outlive the finder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/words_adapter.h"
#include "platform/original_text.h"

namespace qx {

inline constexpr int32_t kCleanExtract = 2;  // every control character becomes a space
inline constexpr int32_t kCleanPreview = 3;  // CR and LF become CR, other controls a space

// Replaces control characters (below 32) as the mode says, then reduces every run of two or more
// spaces to one. Stops early, leaving the rest unchanged, when `*stop` becomes non-zero.
std::string CleanText(std::string_view text, int32_t mode, const int32_t* stop = nullptr);
// The same, moving the originals of the text's folded characters (platform/original_text.h) to
// where their bytes land: those bytes are never cleaned nor joined with a space beside them, so
// each original keeps its length. Originals after a stop are dropped.
std::string CleanText(std::string_view text, int32_t mode, const int32_t* stop,
                      const TOriginals& originals, TOriginals& moved);

// A marked or remembered piece of text: 1-based position, length and the text itself.
struct TTextBlock {
  int32_t Pos = 0;
  int32_t Len = 0;
  std::string Text;
};

class TQueryWordFinder {
 public:
  TQueryWordFinder(const TWordsAdapter& adapter, const std::vector<std::string>& words,
                   const int32_t* stop);

  // The smallest position at or after `start` where a query word of the field occurs; 0 when none.
  int32_t Find(std::string_view text, std::string_view field, int32_t start) const;
  // Every occurrence of a query word of the field, sorted by position (one entry per position);
  // `Text` is the marked word as it stands in the text.
  std::vector<TTextBlock> Mark(std::string_view text, std::string_view field) const;
  // Whether a query word of the field stands for the whole value, as a field indexed as one term
  // (the date) is searched: equal to it or, for a word with the wildcard, starting with what comes
  // before it; letter case aside.
  bool MatchesWholeValue(std::string_view value, std::string_view field) const;

 private:
  struct Term {
    std::string Field;
    std::string Text;  // upper case
    bool Prefix = false;
    std::string Whole;  // the word as typed, upper case, cut at its wildcard
    bool WholePrefix = false;
  };
  // Calls `found(position, length)` (0-based) for each occurrence of the term in the upper-cased
  // text from `from` on, until it returns false.
  template <typename Found>
  void Scan(const std::string& upper, const Term& term, size_t from, Found found) const;
  // Where a piece of the text that Find upper-cases may end at or after `nominal`: just after the
  // first separator, or the text's end.
  size_t PieceEnd(std::string_view text, size_t nominal) const;
  bool Stopped() const { return stop_ != nullptr && *stop_ != 0; }

  const TWordsAdapter& adapter_;
  std::vector<Term> terms_;
  const int32_t* stop_;
};

}  // namespace qx
