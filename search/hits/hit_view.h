// THitView: what the view of one hit shows, without drawing it. Both the results browser and the
// terminal front build one per hit of a page.
//
// Load converts the document afresh (THitDocuments::GetDocumentFields) and sets `State`:
//   1 converted: the header and the first extract with the query words marked; `Ready` is set;
//   2 locked: no fields and the file still exists (or its state cannot be told), or no text;
//   3 moved or deleted: no fields, the file is gone ("no such file") and the zone's data source
//     exists; the document is then removed from the index (the only case that removes anything);
//   4 changed: none of the query words occur any more.
// The file a hit shows and opens is always the descriptor's path (native bytes); the "NAME" field
// (ANSI) only serves to find NAME: words. Texts are ANSI, searched and marked as such; each comes
// with the originals of its folded characters (platform/original_text.h), so that a front shows
// the document's own letters (DisplayUtf8) with the marks on them. For states 2 to 4 `Header` and `Shown` hold the messages
// the user sees and `AtEnd` is set. Stepping (NextEntry, PrevEntry) walks the extracts in list mode
// and the marked words of the whole text in preview mode; `ShownMarks` are the marked words of
// `Shown`. The documents service, adapter and words are borrowed; the stop flag (may be null) is
// polled by every text scan. Single thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/rec_block.h"
#include "search/hits/hit_text.h"

namespace qx {

inline constexpr int32_t kHitConverted = 1;
inline constexpr int32_t kHitLocked = 2;
inline constexpr int32_t kHitGone = 3;
inline constexpr int32_t kHitChanged = 4;

// Where a hit view gets its document from; TSI_QX serves it through search/hits/si_documents.h.
class THitDocuments {
 public:
  virtual ~THitDocuments() = default;
  // The fields converted afresh, or null.
  virtual std::unique_ptr<TRecBlock> GetDocumentFields(std::string_view descriptor) = 0;
  virtual uint32_t RemoveDocument(std::string_view descriptor) = 0;
  // Whether the data source of the zone can be created (a failed conversion then means more than
  // a missing plug-in).
  virtual bool SourceAvailable() = 0;
  // A page of hits is loaded between these two: the documents may keep what converting needs
  // (the data source and its converters) from the first hit to the last instead of making it
  // anew for each.
  virtual void BeginPage() {}
  virtual void EndPage() {}
};

// Brackets the loading of one page of hit views (THitDocuments::BeginPage and EndPage); does
// nothing without documents (null).
class THitPageScope {
 public:
  explicit THitPageScope(THitDocuments* documents) : documents_(documents) {
    if (documents_ != nullptr) documents_->BeginPage();
  }
  ~THitPageScope() {
    if (documents_ != nullptr) documents_->EndPage();
  }
  THitPageScope(const THitPageScope&) = delete;
  THitPageScope& operator=(const THitPageScope&) = delete;

 private:
  THitDocuments* documents_;
};

class THitView {
 public:
  THitView(const TWordsAdapter& adapter, const std::vector<std::string>& words,
           const int32_t* stop_text);

  // Loads the hit and shows its first extract; returns `State`.
  int32_t Load(THitDocuments& documents, std::string descriptor);
  // Shows the extract around the first "TXT" word at or after `start`: 1 shown, 4 no query word
  // left, 0 when `start` lies beyond the text. Unless replaying, the extract is remembered.
  int32_t ShowExtract(int32_t start, bool replay);
  void NextEntry();
  void PrevEntry();
  void TogglePreview();
  // Whether the previous / next entry exists (the "DocUp" / "DocDown" pictures).
  bool CanGoPrev() const;
  bool CanGoNext() const;
  // The 0-based caret position in `Shown` (the selected mark in preview mode, else 0).
  int32_t Caret() const;

  std::string Descriptor;
  std::string Path;       // the descriptor's path: the file shown and opened
  std::string NameField;  // the "NAME" field (ANSI)
  std::string Date;       // the "DATE" field
  std::string Text;       // the "TXT" field
  TOriginals TextOriginals;
  std::string Header;
  TOriginals HeaderOriginals;
  std::string Shown;  // the extract, the whole cleaned text (preview) or the state's message
  TOriginals ShownOriginals;
  std::vector<TTextBlock> ShownMarks;
  std::vector<TTextBlock> Extracts;
  std::vector<TTextBlock> Marks;  // preview mode
  int32_t ExtractIndex = 0;
  int32_t MarkIndex = 0;
  int32_t State = 0;
  bool Ready = false;
  bool AtEnd = false;
  bool AutoHeader = false;
  bool Preview = false;

 private:
  struct Span {
    int32_t First = 0;  // 1-based, inclusive
    int32_t Last = 0;
  };
  bool Stopped() const { return stop_ != nullptr && *stop_ != 0; }
  int32_t TextLength() const { return static_cast<int32_t>(Text.size()); }
  std::string HeaderText();
  Span ExtractAround(int32_t word) const;
  void Present(std::string text, TOriginals originals, bool preview);
  // The text's piece [first, first + length) (0-based) cleaned as `mode` says, with its originals.
  std::string CleanPiece(size_t first, size_t length, int32_t mode, TOriginals& originals) const;
  void ShowMessage(std::string header, std::string text);

  const TWordsAdapter& adapter_;
  TQueryWordFinder finder_;
  const int32_t* stop_;
  bool word_extract_ = false;  // the last ShowExtract found a "TXT" word
};

}  // namespace qx
