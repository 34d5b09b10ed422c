/*
 * Turns one document into a header, an extract and its marks. Load converts the fields, lets
 * HeaderText choose the header, then has ShowExtract find a query word, widen the span
 * ExtractAround proposes and pass the cleaned piece to Present for marking. Extracts are
 * remembered by where their search started, and stepping back repeats that search. Positions in
 * Text are 1-based, while CleanPiece counts from 0.
 */
#include "search/hits/hit_view.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/descriptor.h"
#include "common/field_originals.h"

namespace qx {
namespace {

constexpr std::string_view kAutoHeaderMarker = "UNICONV_AUTOHEADER";
constexpr int32_t kLeadIn = 150;  // characters an extract may start before its word
constexpr int32_t kExtractLength = 1000;
constexpr int32_t kExtractGrowth = 100;
constexpr int32_t kHeaderLength = 100;
constexpr size_t kShortestHeader = 4;

// Only a file that stat reports as not existing counts as gone: a folder that cannot be read or a
// disk that is not mounted says nothing about the document.
bool FileIsGone(const std::string& path) {
  struct stat info {};
  // ENOTDIR counts too: some part of the path is not a folder, so no file can lie beneath it.
  return ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The field's value, moved out of the fields (which the view owns and reads no more of it).
std::string TakeFieldValue(TRecBlock& fields, std::string_view name) {
  TRecString* field = fields.FindByName(name);
  return field != nullptr ? std::move(field->Value) : std::string();
}

}  // namespace

THitView::THitView(const TWordsAdapter& adapter, const std::vector<std::string>& words,
                   const int32_t* stop_text)
    : adapter_(adapter), finder_(adapter, words, stop_text), stop_(stop_text) {}

int32_t THitView::Load(THitDocuments& documents, std::string descriptor) {
  Descriptor = std::move(descriptor);
  Path = ParseDescriptor(Descriptor).Path;
  std::unique_ptr<TRecBlock> fields;
  if (!Stopped()) fields = documents.GetDocumentFields(Descriptor);
  if (fields == nullptr) {
    State = FileIsGone(Path) && documents.SourceAvailable() ? kHitGone : kHitLocked;
  } else {
    TextOriginals = OriginalsOfText(*fields);
    Text = TakeFieldValue(*fields, "TXT");
    NameField = TakeFieldValue(*fields, "NAME");
    Date = TakeFieldValue(*fields, "DATE");
    // HeaderText may cut the marker off Text and set AutoHeader, so it has to run before
    // ShowExtract takes positions in Text.
    Header = HeaderText();
    State = Text.empty() ? kHitLocked : ShowExtract(1, false);
  }
  // A stop before the conversion also leaves no fields, so State may already say gone; returning
  // here keeps that document in the index.
  if (Stopped()) {
    ShowMessage("Stopped by user ...", "Text search stopped by user ...");
    return State;
  }
  switch (State) {
    case kHitConverted: Ready = true; break;
    case kHitLocked: ShowMessage("Document has been locked by another program !", ""); break;
    case kHitGone:
      ShowMessage("The document has been moved or deleted!", "Recommendation: Update Search Zone.");
      if (Path.size() > 2) documents.RemoveDocument(Descriptor);
      break;
    default:
      ShowMessage("Document has been modified!",
                  "Original document is different from the summary.\n"
                  "Recommendation: Update Search Zone.");
      break;
  }
  return State;
}

// Walks the text fragment by fragment until one has at least four characters after cleaning.
// Fragments that begin with the marker only set AutoHeader, which makes ShowExtract take the
// header from its extract instead.
std::string THitView::HeaderText() {
  std::string header;
  int32_t start = 1;
  while (!Stopped()) {
    int32_t end = 0;
    int32_t first_word = 0;
    const int32_t found = adapter_.FindFragment(Text, start, false, end, first_word, kHeaderLength);
    if (found > 0 && end > found) {
      TOriginals originals;
      std::string fragment = CleanPiece(found - 1, end - found, kCleanExtract, originals);
      if (fragment.starts_with(kAutoHeaderMarker)) {
        AutoHeader = true;
        if (Text.starts_with(kAutoHeaderMarker)) {
          Text.erase(0, kAutoHeaderMarker.size());
          TextOriginals = OriginalsWithin(TextOriginals, kAutoHeaderMarker.size(), Text.size());
          // The erased marker has 18 characters, so an end of 60 becomes 42 in the shortened text.
          end -= static_cast<int32_t>(kAutoHeaderMarker.size());
        }
      } else if (fragment.size() >= kShortestHeader) {
        header = std::move(fragment);
        HeaderOriginals = std::move(originals);
        break;
      }
    }
    // Without progress the loop would not finish. It also gives up near the end of the text: with
    // 500 characters, an end of 491 stops it.
    if (end <= start || end > TextLength() - 10) break;
    start = end;
  }
  // A stop can leave the cleaning unfinished, so line breaks may still be in the header.
  std::replace_if(
      header.begin(), header.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  while (!header.empty() && header.back() == ' ') header.pop_back();
  HeaderOriginals = OriginalsWithin(HeaderOriginals, 0, header.size());
  return header.empty() ? "No description" : header;
}

THitView::Span THitView::ExtractAround(int32_t word) const {
  const int32_t length = TextLength();
  // A word at 400 gives a lead of 250; one at 150 or before starts at 1.
  const int32_t lead = word <= kLeadIn ? 1 : word - kLeadIn;
  int32_t end = 0;
  int32_t first_word = 0;
  int32_t first = adapter_.FindFragment(Text, lead, true, end, first_word, kExtractLength);
  // The fragment begins after the word, or none was found. Both replacements lie at or before the
  // word, so the extract cannot start past it.
  if (first > word || first < 1) {
    first = (first_word >= 1 && first_word <= word) ? first_word : lead;
  }
  // A fragment's end is the start of the sentence after it.
  int32_t last = length - first < kExtractLength ? length : end - 1;
  if (last < word) {
    adapter_.FindFragment(Text, last + 1, true, end, first_word, kExtractLength);
    last = end - 1;
  }
  // The word must lie inside its extract, whatever the fragments were.
  if (last < word) last = std::min(length, word + kExtractLength - 1);
  return {first, std::min(last, length)};
}

int32_t THitView::ShowExtract(int32_t start, bool replay) {
  const int32_t length = TextLength();
  if (start > length) return 0;
  const int32_t word = finder_.Find(Text, "TXT", start);
  word_extract_ = word > 0;
  Span span;
  if (word_extract_) {
    span = ExtractAround(word);
  } else {
    // No text word is left, but a hit that matches by date or name still stands and shows the
    // beginning of the text.
    if (!finder_.MatchesWholeValue(Date, "DATE") && finder_.Find(NameField, "NAME", 1) == 0) {
      return kHitChanged;
    }
    span = {1, std::min(length, kExtractLength)};
    AtEnd = true;
  }
  TOriginals originals;
  const auto take = [&] {
    originals.clear();
    return CleanPiece(span.First - 1, span.Last - span.First + 1, kCleanExtract, originals);
  };
  std::string extract = take();
  // Cleaning can shorten the piece, so the span grows by 100 raw characters until 1000 cleaned
  // ones are there or the text ends. The whole span is cleaned anew because a run of spaces may
  // cross the old end.
  while (extract.size() < static_cast<size_t>(kExtractLength) && span.Last < length && !Stopped()) {
    span.Last = std::min(length, span.Last + kExtractGrowth);
    extract = take();
  }
  // Pos is where the search began, and Len reaches from there to the span's end: start 1 and Last
  // 1200 give 1199, so NextEntry continues at 1201.
  if (!replay) Extracts.push_back({start, span.Last - start, extract});
  if (AutoHeader) {
    int32_t end = 0;
    int32_t first_word = 0;
    const int32_t first = adapter_.FindFragment(extract, 1, true, end, first_word, kHeaderLength);
    if (first > 0 && end > first) {
      // Has to happen before the extract and its originals are moved into Present.
      Header = extract.substr(first - 1, end - first);
      while (!Header.empty() && Header.back() == ' ') Header.pop_back();
      HeaderOriginals = OriginalsWithin(originals, first - 1, Header.size());
    }
  }
  Present(std::move(extract), std::move(originals), false);
  return kHitConverted;
}

std::string THitView::CleanPiece(size_t first, size_t length, int32_t mode,
                                 TOriginals& originals) const {
  return CleanText(std::string_view(Text).substr(first, length), mode, stop_,
                   OriginalsWithin(TextOriginals, first, length), originals);
}

void THitView::Present(std::string text, TOriginals originals, bool preview) {
  Preview = preview;
  Shown = std::move(text);
  ShownOriginals = std::move(originals);
  // Marked in the cleaned text, since cleaning shifts positions and the marks must fit Shown.
  ShownMarks = finder_.Mark(Shown, "TXT");
  if (preview) Marks = ShownMarks;
}

void THitView::ShowMessage(std::string header, std::string text) {
  Header = std::move(header);
  HeaderOriginals.clear();
  Shown = std::move(text);
  ShownOriginals.clear();
  ShownMarks.clear();
  AtEnd = true;
}

void THitView::NextEntry() {
  if (!Ready) return;
  if (Preview) {
    if (MarkIndex + 1 < static_cast<int32_t>(Marks.size())) ++MarkIndex;
    return;
  }
  if (ExtractIndex + 1 < static_cast<int32_t>(Extracts.size())) {
    ++ExtractIndex;
    ShowExtract(Extracts[ExtractIndex].Pos, true);
    return;
  }
  if (AtEnd || Extracts.empty()) return;
  // A copy, since ShowExtract may append to Extracts and so move its elements.
  const TTextBlock current = Extracts[ExtractIndex];
  // The next extract starts right after the current one ends.
  if (ShowExtract(current.Pos + current.Len + 1, false) == kHitConverted && word_extract_) {
    ++ExtractIndex;
    return;
  }
  // No further text word was found. If the date or name fallback was shown instead, it has also
  // been appended, so it is dropped and the current extract is replayed over it.
  if (Extracts.size() > static_cast<size_t>(ExtractIndex) + 1) Extracts.pop_back();
  AtEnd = true;
  ShowExtract(current.Pos, true);
}

void THitView::PrevEntry() {
  if (!Ready) return;
  if (Preview) {
    if (MarkIndex > 0) --MarkIndex;
    return;
  }
  if (Extracts.empty()) {
    ShowExtract(1, false);
    return;
  }
  if (ExtractIndex > 0) --ExtractIndex;
  ShowExtract(Extracts[ExtractIndex].Pos, true);
}

void THitView::TogglePreview() {
  if (!Ready) return;
  if (!Preview) {
    TOriginals originals;
    // Extracts and ExtractIndex stay untouched, so leaving the preview returns to the same
    // extract.
    std::string whole = CleanPiece(0, Text.size(), kCleanPreview, originals);
    Present(std::move(whole), std::move(originals), true);
    MarkIndex = 0;
    return;
  }
  Preview = false;
  if (!Extracts.empty()) ShowExtract(Extracts[ExtractIndex].Pos, true);
}

bool THitView::CanGoPrev() const { return Preview ? MarkIndex > 0 : ExtractIndex > 0; }

bool THitView::CanGoNext() const {
  if (Preview) return MarkIndex + 1 < static_cast<int32_t>(Marks.size());
  if (Extracts.empty()) return false;
  // On the last remembered extract, true means only that the end is not known yet; NextEntry may
  // still find nothing and then sets AtEnd.
  return !(ExtractIndex + 1 == static_cast<int32_t>(Extracts.size()) && AtEnd);
}

int32_t THitView::Caret() const {
  if (!Preview || Marks.empty()) return 0;
  return Marks[MarkIndex].Pos - 1;
}

}  // namespace qx
