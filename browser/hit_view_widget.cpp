/*
 * Builds and runs the view of one hit in the results browser: number, header link, file line,
 * extract with highlighted marks, and the preview and step buttons. The constructor creates the
 * controls, measures them, loads the hit, fills in its data and lays it out, in that order because
 * each step uses the one before. Afterwards the view stands either as one row of the list or as a
 * preview filling the whole viewport; Hit.Preview decides which, and both layout and text filling
 * read it. Commands are guarded by InCommand, since filling a long preview lets window events in.
 * StopText, Working, ListMode and the list of blocks are shared with the browser.
 */
#include "browser/hit_view_widget.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

#include <algorithm>

#include "app/click_label.h"
#include "app/qt_text.h"
#include "app/settings.h"
#include "browser/open_document.h"
#include "browser/path_shortening.h"
#include "browser/results_browser.h"

namespace qx {
namespace {

constexpr int kToolsWidth = 32;
// The three preview buttons stand side by side in this width: the last starts at 64 and is 20
// wide, so it ends at 84.
constexpr int kPreviewToolsWidth = 84;
constexpr int kPreviewToolsHeight = 36;

// These values select the font in the browser's ItemFont.
enum ItemIndex { kItemHeader = 1, kItemCommon = 2, kItemText = 3 };

// Object names carry the hit number, so "Head" for hit 3 gives "Head3".
QString Named(const char* name, int32_t n) {
  return QString::fromLatin1(name) + QString::number(n);
}

// The label belongs to its parent, which deletes it. Plain labels are the default; links and
// buttons ask for TClickLabel.
template <class Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* name, int32_t n) {
  auto* label = new Label(QString(), parent);
  label->setObjectName(Named(name, n));
  return label;
}

// Labels paint with WindowText and text views with Text, so both roles get the item's colour and
// one function serves both kinds of widget.
void Wear(QWidget& widget, const TItemFont& item, bool bold, bool italic, bool underline) {
  QFont font = item.ToQFont();
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  widget.setFont(font);
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, item.ToQColor());
  palette.setColor(QPalette::Text, item.ToQColor());
  widget.setPalette(palette);
}

// Starts from the widget's present palette, so text colours set earlier by Wear stay. Window
// covers frames, Base the text view.
void MakeWhite(QWidget& widget) {
  widget.setAutoFillBackground(true);
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::Base, Qt::white);
  widget.setPalette(palette);
}

// Half a line more than the font's pixel height, halves dropped.
int LineHeight(const QFont& font) { return QFontInfo(font).pixelSize() * 3 / 2; }

// The height of that many lines of text in font as a text view stacks them. Its line heights are
// fractional: a rounded line spacing times the lines would cut the last line or show a part of
// the next one.
int LinesHeight(const QFont& font, int lines) {
  QTextDocument sample;
  sample.setDefaultFont(font);
  // Must match the margin of the extract's own document, also 0, or the measured height would not
  // fit the lines shown.
  sample.setDocumentMargin(0);
  sample.setPlainText(QStringList(lines, QStringLiteral("Xg")).join('\n'));
  return qCeil(sample.size().height());
}

}  // namespace

// Hit receives the address of the browser's StopText, so it can follow a stop while it works. The
// row height must be measured before the box is placed, and the box stays hidden until it has its
// content. InCommand is cleared last, because the step and preview commands do nothing while it is
// set.
TBBlock::TBBlock(TFBrows& browser, int32_t n, const std::string& descriptor)
    : Hit(*browser.Adapter, browser.Words, &browser.StopText), Number(n), browser_(browser) {
  CreateControls();
  Measure();
  // Place on the page, counted from 0: with 10 hits a page, hit 12 stands in row 2.
  const int32_t k = n % browser_.DocsOnPage();
  Box->setGeometry(0, k * (ViewHeight + FileLineHeight + 4), browser_.width() - 24, ViewHeight);
  Hit.Load(*browser_.Documents(), descriptor);
  ShowState();
  Layout();
  Box->show();
  RefreshNavigation();
  InCommand = false;
}

// The labels, the extract and the tool panel are children of Box, directly or through the panel,
// so Qt deletes them along with it.
TBBlock::~TBBlock() { delete Box; }

void TBBlock::CreateControls() {
  const int32_t n = Number;
  Box = new QFrame(browser_.HitArea);
  Box->setObjectName(Named("SB", n));
  Box->setFrameShape(QFrame::NoFrame);
  Box->hide();
  MakeWhite(*Box);
  const TItemFont common = browser_.ItemFont(kItemCommon);
  Wear(*Box, common, false, false, false);

  NumLabel = MakeLabel(Box, "Num", n);
  Wear(*NumLabel, common, true, false, false);
  NumLabel->setText(QString::number(n + 1));
  HeadLabel = MakeLabel<TClickLabel>(Box, "Head", n);
  Wear(*HeadLabel, browser_.ItemFont(kItemHeader), true, false, true);
  HeadLabel->setWordWrap(false);
  HeadLabel->setToolTip("Click to open document to edit/view");
  HeadLabel->setText("No text");
  FileCaption = MakeLabel(Box, "File1", n);
  Wear(*FileCaption, common, true, false, false);
  FileCaption->setText("File :");
  // PlaceFileLine reads this width to put the date after the caption.
  FileCaption->adjustSize();
  DateLabel = MakeLabel(Box, "Date", n);
  Wear(*DateLabel, common, true, true, false);
  FileLabel = MakeLabel<TClickLabel>(Box, "File", n);
  Wear(*FileLabel, common, false, false, true);

  Extract = new QTextEdit(Box);
  Extract->setObjectName(Named("Text", n));
  Extract->setReadOnly(true);
  Extract->setAcceptRichText(false);
  Extract->setFrameShape(QFrame::NoFrame);
  Extract->setLineWrapMode(QTextEdit::WidgetWidth);
  Extract->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Extract->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Extract->document()->setDocumentMargin(0);
  Extract->setFocusPolicy(Qt::ClickFocus);  // a click selects in it; Tab passes it by
  Wear(*Extract, browser_.ItemFont(kItemText), false, false, false);
  MakeWhite(*Extract);

  Tools = new QFrame(Box);
  Tools->setObjectName(Named("Panel", n));
  Tools->setFrameShape(QFrame::NoFrame);
  MakeWhite(*Tools);
  PreviewButton = MakeLabel<TClickLabel>(Tools, "Preview", n);
  browser_.ShowPicture(*PreviewButton, "preview.bmp");
  PreviewButton->setToolTip("Preview");
  UpButton = MakeLabel<TClickLabel>(Tools, "DocUp", n);
  UpButton->setToolTip("Previous Entry");
  DownButton = MakeLabel<TClickLabel>(Tools, "DocDown", n);
  DownButton->setToolTip("Next Entry");
  for (QLabel* button : {PreviewButton, UpButton, DownButton}) button->setAlignment(Qt::AlignCenter);
  TypeIcon = MakeLabel(Box, "DocType", n);
  TypeIcon->setScaledContents(true);
  for (TClickLabel* link : {HeadLabel, FileLabel}) {
    link->unsetCursor();  // a pointing hand once the document is ready to open
    connect(link, &TClickLabel::clicked, this, [this] { Open(kOpenDefault); });
  }
  connect(UpButton, &TClickLabel::clicked, this, &TBBlock::PrevEntry);
  connect(DownButton, &TClickLabel::clicked, this, &TBBlock::NextEntry);
  connect(PreviewButton, &TClickLabel::clicked, this, &TBBlock::TogglePreview);
}

// Reads the fonts, so CreateControls must have set them. With a header line of 21, a file line of
// 18 and an extract of 48, ViewHeight is 93, and rows follow each other every 93 + 18 + 4 = 115
// pixels.
void TBBlock::Measure() {
  ExtractHeight = LinesHeight(Extract->font(), browser_.TextStrings());
  HeadLineHeight = LineHeight(HeadLabel->font());
  FileLineHeight = LineHeight(FileLabel->font());
  ViewHeight = FileLineHeight + HeadLineHeight + ExtractHeight + 6;
}

// Called once, from the constructor. A second call would connect the menu handlers again and each
// request would then run them twice. The full header is kept in header_ because the label itself
// may hold a shortened one.
void TBBlock::ShowState() {
  header_ = TShownText(Hit.Header, Hit.HeaderOriginals).Text();
  HeadLabel->setText(header_);
  HeadLabel->adjustSize();
  DateLabel->setText(FromAnsi(Hit.Date));
  DateLabel->adjustSize();
  FileLabel->setToolTip(FromPath(Hit.Path));
  browser_.ShowFileTypeIcon(*TypeIcon, Hit.Path);
  TypeIcon->setGeometry(30, 0, 18, 18);
  // A hit that is not ready, or whose loading was stopped, gets neither the hand cursor nor the
  // menus.
  if (Hit.Ready && browser_.StopText == 0) {
    for (QWidget* link : {static_cast<QWidget*>(HeadLabel), static_cast<QWidget*>(FileLabel)}) {
      link->setCursor(Qt::PointingHandCursor);
      link->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(link, &QWidget::customContextMenuRequested, this, [this, link](const QPoint& at) {
        browser_.PopupFileMenu(*this, link->mapToGlobal(at));
      });
    }
    Extract->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Extract, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { browser_.PopupEditMenu(*this, Extract->mapToGlobal(at)); });
  } else {
    // Otherwise the text view would offer its own standard menu.
    Extract->setContextMenuPolicy(Qt::NoContextMenu);
  }
  ShowText();
}

void TBBlock::ShowText() {
  // The preview text ends its lines with CR; a line feed keeps every position where it was.
  shown_ = std::make_unique<TShownText>(Hit.Shown, Hit.ShownOriginals);
  // SelectMark and FillPreview turn mark positions into text positions through shown_, so it has
  // to be renewed before any mark is applied.
  QString text = shown_->Text();
  text.replace(QChar('\r'), QChar('\n'));
  Extract->clear();
  // New text can take over the format at the cursor; the reset keeps an earlier mark's bold colour
  // from spreading over it.
  Extract->setCurrentCharFormat(QTextCharFormat());
  if (Hit.Preview) {
    FillPreview(text);
    return;
  }
  Extract->setPlainText(text);
  QTextCursor cursor(Extract->document());
  for (const TTextBlock& mark : Hit.ShownMarks) {
    SelectMark(cursor, mark);
    cursor.mergeCharFormat(MarkFormat());
  }
  // The cursor still selects the last mark here. Moving it to the start drops that selection and
  // shows the extract from its first line.
  cursor.setPosition(0);
  Extract->setTextCursor(cursor);
}

// The whole text goes into the extract a slice at a time with the marks that lie in it, and the
// window gets its events after each slice: the first screen shows at once, the window repaints
// while a long text fills in, and the stop picture ends the filling (what is in stays).
void TBBlock::FillPreview(const QString& text) {
  // A text of 40,000 characters goes in as three slices, ending at 16384, 32768 and 40000.
  constexpr qsizetype kSlice = 16 * 1024;
  const std::vector<TTextBlock>& marks = Hit.ShownMarks;
  const QTextCharFormat marked = MarkFormat();
  QTextCursor cursor(Extract->document());
  size_t next_mark = 0;
  bool current_shown = false;
  for (qsizetype at = 0; at < text.size() && browser_.StopText == 0; at += kSlice) {
    const qsizetype filled = std::min(text.size(), at + kSlice);
    cursor.movePosition(QTextCursor::End);
    // The plain format is given explicitly, or a slice following a mark would continue in bold.
    cursor.insertText(text.mid(at, filled - at), QTextCharFormat());
    // A mark is applied once its end is in the document. One that runs from 16380 to 16390 waits
    // for the second slice. The loop stops at the first mark that does not fit yet, so the marks
    // must be in ascending order.
    for (; next_mark < marks.size() &&
           shown_->Position(marks[next_mark].Pos - 1 + marks[next_mark].Len) <= filled;
         ++next_mark) {
      SelectMark(cursor, marks[next_mark]);
      cursor.mergeCharFormat(marked);
    }
    // The selected mark is in once next_mark has passed its index: MarkIndex 2 needs three marks
    // applied. Without marks the first slice is enough, and the view stays at the top.
    if (!current_shown && (Hit.Marks.empty() || next_mark > static_cast<size_t>(Hit.MarkIndex))) {
      ShowCurrentMark();
      current_shown = true;
    }
    // Clicks arrive here in the middle of a command; InCommand makes this block's step and preview
    // commands ignore them.
    QCoreApplication::processEvents();
  }
}

// The selected mark is shown selected, so the eye finds it in the whole text.
void TBBlock::ShowCurrentMark() {
  QTextCursor cursor(Extract->document());
  if (!Hit.Marks.empty()) SelectMark(cursor, Hit.Marks[Hit.MarkIndex]);
  Extract->setTextCursor(cursor);
  Extract->ensureCursorVisible();
}

void TBBlock::SelectMark(QTextCursor& cursor, const TTextBlock& mark) const {
  // Mark positions count from 1 and cursor positions from 0. The document's character count
  // includes the closing paragraph separator, so "abc" counts 4 and its last cursor position is 3.
  // Clamping to that end matters when a stopped preview holds only part of the text: a mark beyond
  // it becomes an empty selection there.
  const int end = Extract->document()->characterCount() - 1;
  cursor.setPosition(std::min(end, shown_->Position(mark.Pos - 1)));
  cursor.setPosition(std::min(end, shown_->Position(mark.Pos - 1 + mark.Len)),
                     QTextCursor::KeepAnchor);
}

// Sets only colour and weight, so merging it leaves the font family and size of the text alone.
QTextCharFormat TBBlock::MarkFormat() const {
  QTextCharFormat marked;
  marked.setForeground(browser_.HighlightColor());
  marked.setFontWeight(QFont::Bold);
  return marked;
}

// Changes only the pictures; the buttons stay clickable at either end. Must run after each step or
// change of view.
void TBBlock::RefreshNavigation() {
  browser_.ShowPicture(*UpButton, Hit.CanGoPrev() ? "sprev.bmp" : "sprev1.bmp");
  browser_.ShowPicture(*DownButton, Hit.CanGoNext() ? "snext.bmp" : "snext1.bmp");
}

void TBBlock::NextEntry() {
  if (!Hit.Ready || InCommand) return;
  InCommand = true;
  // A stop left over from an earlier command would otherwise still count against this one.
  browser_.StopText = 0;
  Hit.NextEntry();
  ShowEntry();
  RefreshNavigation();
  InCommand = false;
}

void TBBlock::PrevEntry() {
  if (!Hit.Ready || InCommand) return;
  InCommand = true;
  browser_.StopText = 0;
  Hit.PrevEntry();
  ShowEntry();
  RefreshNavigation();
  InCommand = false;
}

// In preview the whole text is already there: a step only moves the selection.
void TBBlock::ShowEntry() {
  if (Hit.Preview) {
    ShowCurrentMark();
  } else {
    ShowText();
  }
}

void TBBlock::TogglePreview() {
  if (!Hit.Ready || InCommand || browser_.Working()) return;
  InCommand = true;
  browser_.StopText = 0;  // a stop ended the last command, not this one
  if (!Hit.Preview) {
    // Entered before anything changes and left only after the text is filled in, because
    // FillPreview handles window events in between.
    browser_.EnterWorking();
    for (const std::unique_ptr<TBBlock>& other : browser_.Blocks) {
      if (other.get() != this) other->Box->hide();
    }
    // Flips Hit.Preview, which Layout and ShowText go by, so it comes before both. Layout comes
    // before ShowText so that scrolling to the selected mark works with the final size of the
    // extract.
    Hit.TogglePreview();
    browser_.ListMode = false;
    browser_.sbBrows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The preview box is placed at the top left of HitArea, so a list scrolled down has to return
    // to 0 to show it.
    browser_.sbBrows->verticalScrollBar()->setValue(0);
    Layout();
    ShowText();
    browser_.LeaveWorking();
  } else {
    Hit.TogglePreview();
    browser_.ListMode = true;
    browser_.sbBrows->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Layout();
    ShowText();
    for (const std::unique_ptr<TBBlock>& other : browser_.Blocks) other->Box->show();
    // LayoutPreview gave HitArea the size of the viewport. It has to be arranged for the list
    // again before the list can scroll to this hit.
    browser_.ArrangeHitArea();
    browser_.sbBrows->ensureWidgetVisible(Box, 0, 0);
  }
  RefreshNavigation();
  InCommand = false;
}

// Returns false without trying to open anything unless the hit's conversion succeeded.
bool TBBlock::Open(int32_t mode) {
  if (Hit.State != kHitConverted) return false;
  return OpenDocument(browser_, Hit.Path, mode);
}

void TBBlock::Layout() {
  if (Hit.Preview) {
    LayoutPreview();
  } else {
    LayoutList();
  }
}

void TBBlock::SetWidth(int width) {
  if (!Hit.Preview) Box->resize(width, ViewHeight);
  Layout();
}

void TBBlock::LayoutList() {
  const int32_t k = Number % browser_.DocsOnPage();
  Box->setGeometry(0, k * (ViewHeight + FileLineHeight + 4), browser_.width() - 24, ViewHeight);
  // For a width of 600 the tools start at 568, and header and path end by 560. The extract starts
  // at 31 and is 600 - 32 - 39 = 529 wide, so it ends at 560 too.
  const int width = Box->width();
  NumLabel->setGeometry(3, 1, 20, 18);
  Tools->setGeometry(width - kToolsWidth, 0, kToolsWidth, ViewHeight);
  FitHeader(Tools->x() - 8);
  PlaceFileLine();
  PreviewButton->setGeometry(4, 2, 20, 20);
  browser_.ShowPicture(*PreviewButton, "preview.bmp");
  PreviewButton->setToolTip("Preview");
  UpButton->setGeometry(2, 26, 28, 28);
  DownButton->setGeometry(2, 54, 28, 28);
  ShortenFileLabel(Tools->x() - 8);
  Extract->setFrameShape(QFrame::NoFrame);
  Extract->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Extract->setGeometry(31, HeadLineHeight + FileLineHeight + 4, width - kToolsWidth - 39,
                       ExtractHeight);
  Tools->raise();
}

void TBBlock::LayoutPreview() {
  const QSize area = browser_.sbBrows->viewport()->size();
  // With HitArea exactly as large as the viewport there is nothing to scroll; the extract gets the
  // scroll bar instead.
  browser_.HitArea->resize(area);
  Box->setGeometry(0, 0, area.width(), area.height());
  NumLabel->setGeometry(3, 1, 20, 18);
  Tools->setGeometry(area.width() - kPreviewToolsWidth, 1, kPreviewToolsWidth, kPreviewToolsHeight);
  FitHeader(Tools->x() - 8);
  PlaceFileLine();
  UpButton->setGeometry(4, 4, 28, 28);
  DownButton->setGeometry(32, 4, 28, 28);
  PreviewButton->setGeometry(64, 6, 20, 20);
  browser_.ShowPicture(*PreviewButton, "list.bmp");
  PreviewButton->setToolTip("List");
  ShortenFileLabel(Tools->x() - 8);  // the buttons stand beside the header and the file line
  // With a header line of 21 and a file line of 18 the text starts at 43, below the tool panel,
  // which ends at 37.
  const int top = FileCaption->y() + FileLineHeight + 4;
  Extract->setFrameShape(QFrame::StyledPanel);
  Extract->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // In a very low window the height stops at 0 instead of going negative.
  Extract->setGeometry(0, top, area.width(), std::max(0, area.height() - top));
  // With small fonts the extract can start above the panel's lower edge; raising the panel keeps
  // the buttons on top.
  Tools->raise();
}

// The header ends before right_edge, with an ellipsis when it is longer.
void TBBlock::FitHeader(int right_edge) {
  HeadLabel->move(53, 1);
  const int room = std::max(0, right_edge - HeadLabel->x());
  // Shortens from header_, not from the label's present text, so a wider window brings the cut
  // words back.
  HeadLabel->setText(QFontMetrics(HeadLabel->font()).elidedText(header_, Qt::ElideRight, room));
  HeadLabel->adjustSize();
}

// The date starts at 69 at the earliest. A caption 40 wide pushes it to 35 + 40 + 4 = 79.
// ShortenFileLabel builds on this position, so the layouts call it afterwards.
void TBBlock::PlaceFileLine() {
  FileCaption->move(35, HeadLineHeight);
  // The date follows the caption, however wide the caption's font makes it.
  DateLabel->move(std::max(69, FileCaption->x() + FileCaption->width() + 4), HeadLineHeight);
}

void TBBlock::ShortenFileLabel(int right_edge) {
  // The path starts after the date, however wide the date font makes it.
  const int left = std::max(140, DateLabel->x() + DateLabel->width() + 6);
  const QFontMetrics metrics(FileLabel->font());
  // With a right edge of 560 and a date at 69 that is 80 wide, the path starts at 155 and has 405
  // pixels. Candidates are measured in the label's own font, starting again from the full path.
  const int room = right_edge - left;
  FileLabel->setText(ShortenPath(FromPath(Hit.Path), [&](const QString& candidate) {
    return metrics.horizontalAdvance(candidate) <= room;
  }));
  FileLabel->adjustSize();
  FileLabel->move(left, HeadLineHeight);
}

// In the order Tab should visit them. The extract is left out because it takes focus only by a
// click.
std::vector<QWidget*> TBBlock::TabStops() const {
  return {HeadLabel, FileLabel, PreviewButton, UpButton, DownButton};
}

bool TBBlock::HasSelection() const { return Extract->textCursor().hasSelection(); }

void TBBlock::SelectAll() { Extract->selectAll(); }

void TBBlock::Copy() {
  // With nothing selected the clipboard keeps what it holds.
  if (HasSelection()) Extract->copy();
}

}  // namespace qx
