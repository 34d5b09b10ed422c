/*
 * Cleans document text for display and finds the words of a query in it. The finder prepares its
 * terms once; Find and Mark then pass them through Scan, while MatchesWholeValue compares a
 * complete field value without looking for words. Searching runs on an upper-cased copy whose
 * offsets are used in the original text, so upper-casing must keep the length. Positions given out
 * by the finder count from 1, and a raised stop flag cuts the work short.
 */
#include "search/hits/hit_text.h"

#include <algorithm>

#include "platform/codepage.h"

namespace qx {
namespace {

// The bytes of a text that Find upper-cases first.
constexpr size_t kFirstPiece = 16 * 1024;

}  // namespace

std::string CleanText(std::string_view text, int32_t mode, const int32_t* stop) {
  TOriginals none;
  return CleanText(text, mode, stop, {}, none);
}

// Copies the text byte by byte but takes each original over untouched, adding its new position in
// the result to moved. The originals must be ordered by Pos, since next only moves forward; one
// that begins inside an original already copied is passed over.
std::string CleanText(std::string_view text, int32_t mode, const int32_t* stop,
                      const TOriginals& originals, TOriginals& moved) {
  std::string out;
  out.reserve(text.size());
  auto next = originals.begin();
  size_t kept_until = 0;  // out's bytes before this belong to an original: never joined
  size_t i = 0;
  while (i < text.size()) {
    // On a stop the rest is appended uncleaned, so no text is lost, but originals in it are not
    // added to moved.
    if (stop != nullptr && *stop != 0) {
      out.append(text.substr(i));
      break;
    }
    while (next != originals.end() && static_cast<size_t>(next->Pos) < i) ++next;
    // An original that would run past the end, such as Pos 10 and Len 4 in a text of 12 bytes, is
    // cleaned like ordinary text.
    if (next != originals.end() && static_cast<size_t>(next->Pos) == i &&
        i + static_cast<size_t>(next->Len) <= text.size()) {
      moved.push_back({static_cast<int32_t>(out.size()), next->Len, next->Utf8});
      out.append(text.substr(i, static_cast<size_t>(next->Len)));
      kept_until = out.size();
      i += static_cast<size_t>(next->Len);
      ++next;
      continue;
    }
    char c = text[i++];
    if (static_cast<unsigned char>(c) < 32) {
      c = (mode == kCleanPreview && (c == '\r' || c == '\n')) ? '\r' : ' ';
    }
    // Runs of blanks and control characters shrink to one space: "a\t\tb" becomes "a b". The line
    // breaks kept for a preview are not joined.
    if (c == ' ' && out.size() > kept_until && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

TQueryWordFinder::TQueryWordFinder(const TWordsAdapter& adapter,
                                   const std::vector<std::string>& words, const int32_t* stop)
    : adapter_(adapter), stop_(stop) {
  // Each term keeps two forms: Text, the prepared word that Scan looks for, and Whole, the
  // unprepared word for complete values.
  for (const std::string& entry : words) {
    Term term;
    std::string word;
    if (!TWordsAdapter::SplitField(entry, term.Field, word)) continue;
    term.Text = AnsiUpperCase(adapter_.PrepareQueryWord(word, term.Prefix));
    term.Whole = AnsiUpperCase(word);
    const std::string& wildcard = adapter_.WildChar();
    // An empty wildcard would be found at position 0 and cut the whole word away. With "*" as the
    // wildcard, "inv*" gives Whole "INV" and WholePrefix true.
    const size_t cut = wildcard.empty() ? std::string::npos : term.Whole.find(wildcard);
    term.WholePrefix = cut != std::string::npos;
    if (term.WholePrefix) term.Whole.resize(cut);
    if (!term.Text.empty() || !term.Whole.empty()) terms_.push_back(std::move(term));
  }
}

// Calls found for each matching word until it returns false. The term's Text must not be empty,
// because an empty string is found at every position; Find and Mark skip such terms.
template <typename Found>
void TQueryWordFinder::Scan(const std::string& upper, const Term& term, size_t from,
                            Found found) const {
  for (size_t at = upper.find(term.Text, from); at != std::string::npos && !Stopped();
       at = upper.find(term.Text, at + 1)) {
    // An occurrence right after a letter lies inside a longer word and is no match.
    if (at > 0 && adapter_.CharClass(upper[at - 1]) == TWordsAdapter::kLetter) continue;
    size_t end = at;
    while (end < upper.size() && adapter_.CharClass(upper[end]) != TWordsAdapter::kSeparator) ++end;
    const std::string_view word(upper.data() + at, end - at);
    bool prefix = false;
    // Without a prefix term, the complete word up to the separator is prepared like the query word
    // and must come out equal; its own prefix answer is not used.
    const bool matches = term.Prefix
                             ? word.starts_with(term.Text)
                             : AnsiUpperCase(adapter_.PrepareQueryWord(word, prefix)) == term.Text;
    if (matches && !found(at, end - at)) return;
  }
}

// Gives the position just after the first separator at or beyond nominal, or the text's end. For
// "ab cd" and nominal 1 that is 3. The byte is upper-cased first because Scan classifies
// upper-cased bytes too.
size_t TQueryWordFinder::PieceEnd(std::string_view text, size_t nominal) const {
  for (size_t i = nominal; i < text.size(); ++i) {
    const char upper = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(text[i])));
    if (adapter_.CharClass(upper) == TWordsAdapter::kSeparator) return i + 1;
  }
  return text.size();
}

// Gives the position of the earliest word of the field at or after start, or 0 for none. A start
// below 1 counts as 1.
int32_t TQueryWordFinder::Find(std::string_view text, std::string_view field, int32_t start) const {
  const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
  if (from >= text.size()) return 0;
  size_t longest = 0;
  for (const Term& term : terms_) {
    if (term.Field == field) longest = std::max(longest, term.Text.size());
  }
  if (longest == 0) return 0;
  // The text is upper-cased only as far as the search has to look: a first piece, then twice as
  // much each time no word was found in it. A piece ends just after a separator, so none of its
  // words is cut and each is judged as it stands in the whole text; the next round looks again
  // only where an occurrence could have run past the piece's end.
  std::string upper;
  size_t scan_from = from;
  for (size_t piece = kFirstPiece;; piece *= 2) {
    const size_t end = PieceEnd(text, std::min(text.size(), from + piece));
    // The copy begins at the text's first byte even when start is later, so its offsets are those
    // of the text; only the new bytes are converted.
    upper += AnsiUpperCase(text.substr(upper.size(), end - upper.size()));
    size_t best = std::string::npos;
    for (const Term& term : terms_) {
      if (term.Field != field || term.Text.empty()) continue;
      Scan(upper, term, scan_from, [&best](size_t at, size_t) {
        best = std::min(best, at);
        // The first match of a term is its earliest, so its scan ends here; the minimum over the
        // terms is the answer.
        return false;
      });
    }
    if (best != std::string::npos) return static_cast<int32_t>(best) + 1;
    if (end == text.size() || Stopped()) return 0;
    // Stepping back by the longest term catches an occurrence that crosses the piece's end: with
    // end 16400 and longest 7, the next scan starts at 16393. The inner minimum keeps the unsigned
    // subtraction from wrapping.
    scan_from = std::max(from, end - std::min(end, longest));
  }
}

std::vector<TTextBlock> TQueryWordFinder::Mark(std::string_view text,
                                               std::string_view field) const {
  const std::string upper = AnsiUpperCase(text);
  std::vector<TTextBlock> marks;
  for (const Term& term : terms_) {
    if (term.Field != field || term.Text.empty()) continue;
    Scan(upper, term, 0, [&](size_t at, size_t length) {
      // The mark holds the word in the text's own letter case and covers it up to the separator,
      // even when only a prefix matched.
      marks.push_back({static_cast<int32_t>(at) + 1, static_cast<int32_t>(length),
                       std::string(text.substr(at, length))});
      return true;
    });
  }
  std::stable_sort(marks.begin(), marks.end(),
                   [](const TTextBlock& a, const TTextBlock& b) { return a.Pos < b.Pos; });
  // Several terms can match the same word. Sorting puts their marks side by side, which unique
  // needs, and one is kept for each position.
  marks.erase(std::unique(marks.begin(), marks.end(),
                          [](const TTextBlock& a, const TTextBlock& b) { return a.Pos == b.Pos; }),
              marks.end());
  return marks;
}

bool TQueryWordFinder::MatchesWholeValue(std::string_view value, std::string_view field) const {
  const std::string upper = AnsiUpperCase(value);
  return std::any_of(terms_.begin(), terms_.end(), [&](const Term& term) {
    // An empty Whole, as left by a lone wildcard, would be a prefix of every value, so it matches
    // none.
    if (term.Field != field || term.Whole.empty()) return false;
    return term.WholePrefix ? upper.starts_with(term.Whole) : upper == term.Whole;
  });
}

}  // namespace qx
