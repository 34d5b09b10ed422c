// TBBlock: the view of one hit in the results browser: its number, a header line, the file line
// (date and path) and an extract of the document's present text with the query words marked, plus
// the button column (previous and next entry, preview/list switch) and the document type's icon.
//
// What is shown comes from THitView (search/hits/hit_view.h), which converts the document afresh
// when the view is built and knows the states, extracts, marks and stepping; this class only draws
// it. The browser (TFBrows) creates one view per hit of the current page and frees them all when
// the page changes, the sort changes or it closes; the view's box "SB" + n is a child of the
// browser's hit area and dies with the view. Preview mode lets one view fill the hit area with the
// whole text. The file commands (open, go to, save as, delete) are reached through the browser's
// popup menus. User-interface thread only.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/click_label.h"
#include "app/qt_text.h"
#include "search/hits/hit_view.h"

class QFrame;
class QTextCharFormat;
class QTextCursor;
class QLabel;
class QTextEdit;
class QWidget;

namespace qx {

class TFBrows;

class TBBlock : public QObject {
  Q_OBJECT

 public:
  // Builds and loads the view of hit index n (from 0) of the browser's hits.
  TBBlock(TFBrows& browser, int32_t n, const std::string& descriptor);
  ~TBBlock() override;

  void NextEntry();
  void PrevEntry();
  void TogglePreview();
  // Opens the document (kOpenDefault, kOpenRegistered, kOpenChoose of browser/open_document.h).
  bool Open(int32_t mode);
  // Places the controls for list mode in the view's own box, or over the whole hit area.
  void Layout();
  // A new width for the view's box (the browser was resized).
  void SetWidth(int width);
  // The view's extract menu state: whether text is selected in the extract.
  bool HasSelection() const;
  void SelectAll();
  void Copy();

  // The controls Tab reaches, in their order: header, path, preview, previous and next entry.
  std::vector<QWidget*> TabStops() const;

  bool Ready() const { return Hit.Ready; }
  bool Preview() const { return Hit.Preview; }

  THitView Hit;
  bool InCommand = true;
  int32_t Number = 0;  // the hit index n
  QFrame* Box = nullptr;
  QLabel* NumLabel = nullptr;
  QLabel* DateLabel = nullptr;
  TClickLabel* FileLabel = nullptr;
  QLabel* FileCaption = nullptr;
  TClickLabel* HeadLabel = nullptr;
  QTextEdit* Extract = nullptr;
  QFrame* Tools = nullptr;
  TClickLabel* UpButton = nullptr;
  TClickLabel* DownButton = nullptr;
  QLabel* TypeIcon = nullptr;
  TClickLabel* PreviewButton = nullptr;
  int32_t ViewHeight = 0;
  int32_t FileLineHeight = 0;
  int32_t HeadLineHeight = 0;
  int32_t ExtractHeight = 0;

 private:
  void CreateControls();
  void Measure();
  void ShowState();
  // Puts the model's text into the extract, marks its words and places the caret.
  void ShowText();
  void FillPreview(const QString& text);
  void ShowEntry();
  void ShowCurrentMark();
  void SelectMark(QTextCursor& cursor, const TTextBlock& mark) const;
  QTextCharFormat MarkFormat() const;
  void RefreshNavigation();
  void LayoutList();
  void LayoutPreview();
  void FitHeader(int right_edge);
  void PlaceFileLine();
  void ShortenFileLabel(int right_edge);

  TFBrows& browser_;
  QString header_;                     // the whole header; HeadLabel may show it elided
  std::unique_ptr<TShownText> shown_;  // what Extract holds, with its positions
};

}  // namespace qx
