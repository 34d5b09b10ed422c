#include "browser/results_browser.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <unistd.h>

#include <algorithm>

#include "app/click_label.h"
#include "app/confirm.h"
#include "app/desktop_open.h"
#include "app/documents_folder.h"
#include "app/file_type.h"
#include "app/program.h"
#include "app/qt_text.h"
#include "app/stay_on_top.h"
#include "app/warning.h"
#include "app/window_placement.h"
#include "browser/hit_view_widget.h"
#include "browser/open_document.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/number.h"
#include "search/hits/hit_sort.h"
#include "search/hits/si_documents.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"

namespace qx {
namespace {

const std::string kBrowserKey = std::string(SettingsKey) + "\\Config\\Browser";
constexpr int kHeadHeight = 75;
constexpr int kPagerHeight = 44;
constexpr int kAnimationWidth = 32;
constexpr int kDefaultSort = kSortFileName;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

TClickLabel* MakeClickable(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* label = new TClickLabel(text, parent);
  label->setObjectName(name);
  return label;
}

TClickLabel* MakeLink(QWidget* parent, const char* name, const QString& text) {
  TClickLabel* link = MakeClickable(parent, name, text);
  QFont font = link->font();
  font.setBold(true);
  font.setUnderline(true);
  link->setFont(font);
  link->setStyleSheet("color: blue");
  link->adjustSize();
  return link;
}

}  // namespace

void TFBrows::ShowPicture(QLabel& label, const char* file) const {
  label.setPixmap(QPixmap(program_.ImageFile(file)));
  label.setProperty("image", QString::fromLatin1(file));
}

void TFBrows::ShowFileTypeIcon(QLabel& label, const std::string& path) const {
  DrawFileTypeIcon(label, Qt::white, path, program_.ImageFile("notype.ico"));
}

TFBrows::TFBrows(Program& program, QWidget* parent, SortSettings sort_settings)
    : QWidget(parent), program_(program), sort_settings_(sort_settings) {
  setObjectName("FBrows");
  setWindowTitle("Results Browser");
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  resize(439, 529);
  CreateHead();
  sbBrows = new QScrollArea(this);
  sbBrows->setObjectName("sbBrows");
  sbBrows->setFrameShape(QFrame::NoFrame);
  sbBrows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sbBrows->setWidgetResizable(false);
  HitArea = new QWidget;
  HitArea->setObjectName("HitArea");
  HitArea->setAutoFillBackground(true);
  HitArea->setPalette(white);
  sbBrows->setWidget(HitArea);
  sbBrows->viewport()->setPalette(white);
  sbBrows->setFocusPolicy(Qt::NoFocus);  // Tab goes to the hits' controls instead
  // A hit's control that takes the keyboard focus is scrolled into view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && HitArea->isAncestorOf(now)) sbBrows->ensureWidgetVisible(now, 0, 8);
  });
  CreatePager();
  ProcessTimer = new QTimer(this);
  ProcessTimer->setObjectName("ProcessTimer");
  ProcessTimer->setInterval(500);
  connect(ProcessTimer, &QTimer::timeout, this, &TFBrows::OnProcessTimer);
  CreateMenus();
  RestorePlacement(*this, kBrowserKey, true);
  LoadSortSettings();
  if (cbSort->currentIndex() < 0) cbSort->setCurrentIndex(kSortFolder);
  ShowDirection();
  connect(cbSort, &QComboBox::currentIndexChanged, this, &TFBrows::SortChange);
  ArrangeControls();
}

TFBrows::~TFBrows() {
  StopText = 1;
  // The views must go before the members do: si_documents_ is declared after Blocks and would
  // otherwise be destroyed first, while views still exist.
  FreeBlocks();
  if (sort_settings_ == SortSettings::Stored) {
    RegWriteStr(RegRoot::CurrentUser, kBrowserKey, "Sort", std::to_string(cbSort->currentIndex()));
    RegWriteStr(RegRoot::CurrentUser, kBrowserKey, "SortAZ", std::to_string(SortDirection));
  }
}

void TFBrows::CreateHead() {
  sbHead = new QFrame(this);
  sbHead->setObjectName("sbHead");
  Label1 = MakeLabel(sbHead, "Label1", "Search");
  Label1->move(8, 6);
  lbQuery = MakeLabel(sbHead, "lbQuery");
  lbQuery->setWordWrap(true);
  lbQuery->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2 = MakeLabel(sbHead, "Label2", "Found");
  Label2->move(8, 44);
  lbFound = MakeLabel(sbHead, "lbFound");
  QFont bold = lbFound->font();
  bold.setBold(true);
  lbFound->setFont(bold);
  Label5 = MakeLabel(sbHead, "Label5", "document(s)");
  Image1 = MakeClickable(sbHead, "Image1");
  ShowPicture(*Image1, "find_again.bmp");
  Image1->setToolTip("Find again!");
  connect(Image1, &TClickLabel::clicked, this, &TFBrows::FindAgainClick);
  RxDogRun = MakeLabel(sbHead, "RxDogRun");
  busy_movie_ = new QMovie(program_.ImageFile("busy.gif"), QByteArray(), this);
  RxDogRun->setMovie(busy_movie_);
  busy_movie_->jumpToFrame(0);
  ImageStop = MakeClickable(sbHead, "ImageStop");
  ShowPicture(*ImageStop, "stop.bmp");
  ImageStop->setToolTip("Stop");
  connect(ImageStop, &TClickLabel::clicked, this, &TFBrows::StopClick);
  PanelDelimiter = new QFrame(sbHead);
  PanelDelimiter->setObjectName("PanelDelimiter");
  PanelDelimiter->setAutoFillBackground(true);
  QPalette blue = PanelDelimiter->palette();
  blue.setColor(QPalette::Window, Qt::blue);
  PanelDelimiter->setPalette(blue);
}

void TFBrows::CreatePager() {
  sbPages = new QFrame(this);
  sbPages->setObjectName("sbPages");
  Prev = MakeLink(sbPages, "Prev", "<<Prev");
  Next = MakeLink(sbPages, "Next", "Next>>");
  Prev->move(8, 16);
  for (TClickLabel* link : {Prev, Next}) {
    connect(link, &TClickLabel::clicked, this, [this, link] { PageClick(*link); });
  }
  Prev->hide();
  Next->hide();
  Label4 = MakeLabel(sbPages, "Label4", "Sort by");
  cbSort = new QComboBox(sbPages);
  cbSort->setObjectName("cbSort");
  cbSort->addItems({"Folder", "Date", "File Name"});
  cbSort->setCurrentIndex(-1);
  cbSort->resize(90, cbSort->sizeHint().height());
  imAZ = MakeClickable(sbPages, "imAZ");
  imZA = MakeClickable(sbPages, "imZA");
  for (TClickLabel* picture : {imAZ, imZA}) {
    connect(picture, &TClickLabel::clicked, this, &TFBrows::DirectionClick);
  }
}

QAction* TFBrows::AddItem(QMenu& menu, const char* name, const QString& text,
                          const std::function<void(TBBlock&)>& command) {
  QAction* action = menu.addAction(text);
  action->setObjectName(name);
  // The view is looked up when the item is triggered, not when it is made, so one menu serves all
  // views. After FreeBlocks the pointer is null and the command does nothing.
  connect(action, &QAction::triggered, this, [this, command] {
    if (menu_block_ != nullptr) command(*menu_block_);
  });
  return action;
}

void TFBrows::CreateMenus() {
  pmFile = new QMenu(this);
  pmFile->setObjectName("pmFile");
  AddItem(*pmFile, "miOpen", "&Open", [](TBBlock& block) { block.Open(kOpenDefault); });
  AddItem(*pmFile, "miOpenNew", "Open in &New window",
          [](TBBlock& block) { block.Open(kOpenRegistered); });
  AddItem(*pmFile, "miOpenWith", "Open &with ...", [](TBBlock& block) { block.Open(kOpenChoose); });
  pmFile->addSeparator();
  AddItem(*pmFile, "miGoTo", "&Go to document", [this](TBBlock& block) { GoToDocument(block); });
  AddItem(*pmFile, "miSaveAs", "&Save As ...", [this](TBBlock& block) { SaveDocumentAs(block); });
  AddItem(*pmFile, "miDelete", "&Delete", [this](TBBlock& block) { DeleteDocument(block); });
  pmFile->addSeparator();
  AddItem(*pmFile, "miOptions", "O&ptions", [this](TBBlock&) { OpenOptions(); });

  pmEdit = new QMenu(this);
  pmEdit->setObjectName("pmEdit");
  AddItem(*pmEdit, "miPrev", "&Prev", [](TBBlock& block) { block.PrevEntry(); });
  AddItem(*pmEdit, "miNext", "&Next", [](TBBlock& block) { block.NextEntry(); });
  pmEdit->addSeparator();
  // This item and "List" call the same toggle; PrepareEditMenu enables just the one that leads to
  // the other state.
  AddItem(*pmEdit, "miPreview", "&Preview", [](TBBlock& block) { block.TogglePreview(); });
  AddItem(*pmEdit, "miList", "&List", [](TBBlock& block) { block.TogglePreview(); });
  pmEdit->addSeparator();
  AddItem(*pmEdit, "miSelectAll", "&Select all", [](TBBlock& block) { block.SelectAll(); });
  AddItem(*pmEdit, "miCopy", "&Copy", [](TBBlock& block) { block.Copy(); });
  pmEdit->addSeparator();
  AddItem(*pmEdit, "miEditOptions", "O&ptions", [this](TBBlock&) { OpenOptions(); });
}

void TFBrows::LoadSortSettings() {
  if (sort_settings_ == SortSettings::Untouched) return;
  const std::optional<int32_t> sort =
      ParseInt32(RegReadString(RegRoot::CurrentUser, kBrowserKey, "Sort"));
  const std::optional<int32_t> direction =
      ParseInt32(RegReadString(RegRoot::CurrentUser, kBrowserKey, "SortAZ"));
  const int32_t index = sort.value_or(kDefaultSort);
  cbSort->setCurrentIndex(index >= 0 && index < cbSort->count() ? index : -1);
  // Anything but the exact value of kSortDescending becomes 0, because the number is later joined
  // to the sort key by |, where stray bits would change the key.
  SortDirection = direction.value_or(0) == kSortDescending ? kSortDescending : 0;
}

void TFBrows::UseDocuments(THitDocuments* documents, const TWordsAdapter* adapter) {
  documents_ = documents;
  Adapter = adapter;
}

THitDocuments* TFBrows::Documents() const {
  return documents_ != nullptr ? documents_ : si_documents_.get();
}

TItemFont TFBrows::ItemFont(int item) const {
  TItemFont font;
  program_.Settings.GetItemFont(font, QLatin1String(kTextItemNames[item]));
  return font;
}

QColor TFBrows::HighlightColor() const { return program_.Settings.HighlightColor; }

int32_t TFBrows::DocsOnPage() const { return std::max(1, program_.Settings.DocsOnPage); }

int32_t TFBrows::TextStrings() const { return std::max(1, program_.Settings.TextStrings); }

void TFBrows::FollowStayOnTop() {
  SetStayOnTop(*this, (program_.Settings.Flags & kOptionStayOnTop) != 0);
}

void TFBrows::ShowResults(const QString& query, const std::vector<std::string>& words,
                          const std::vector<std::string>& hits) {
  ListMode = true;
  Words = words;
  Hits = hits;
  lbQuery->setText(query);
  lbFound->setText(QString::number(hits.size()));
  if (documents_ == nullptr) {
    TSI_QX* si = program_.si_qx.get();
    si_documents_ = si != nullptr ? std::make_unique<TSI_QXDocuments>(*si) : nullptr;
    Adapter = si != nullptr ? si->WordsAdapter() : nullptr;
  }
  if (Adapter == nullptr || Documents() == nullptr) {
    ShowMessageBox("FBrowser: Can't find words adapter !");
    return;
  }
  SortHits(Hits, std::max(0, cbSort->currentIndex()) | SortDirection);
  ShowDirection();
  if (isMinimized()) showNormal();
  show();
  raise();
  QApplication::processEvents();
  EnterWorking();
  BuildPager();
  BuildPage(PositionPager(0));
  if (!Blocks.empty()) Blocks.front()->HeadLabel->setFocus();  // Enter opens the first hit
  QApplication::processEvents();
  LeaveWorking();
}

void TFBrows::ShowDirection() {
  const bool descending = SortDirection == kSortDescending;
  ShowPicture(*imAZ, descending ? "A_Z.bmp" : "A_Z_p.bmp");
  ShowPicture(*imZA, descending ? "Z_A_p.bmp" : "Z_A.bmp");
  imAZ->adjustSize();
  imZA->adjustSize();
}

void TFBrows::SortChange() {
  if (Working()) return;
  SortAndShowFirstPage();
}

void TFBrows::DirectionClick() {
  if (Working()) return;
  SortDirection = SortDirection == kSortDescending ? 0 : kSortDescending;
  ShowDirection();
  SortAndShowFirstPage();
}

void TFBrows::SortAndShowFirstPage() {
  EnterWorking();
  FreeBlocks();
  SortHits(Hits, std::max(0, cbSort->currentIndex()) | SortDirection);
  BuildPage(PositionPager(0));
  LeaveWorking();
}

void TFBrows::FreePageLinks() {
  for (QLabel* link : PageLinks) delete link;
  PageLinks.clear();
}

void TFBrows::BuildPager() {
  FreePageLinks();
  PageList.Build(static_cast<int32_t>(Hits.size()), DocsOnPage(), program_.Settings.PagesInList);
  QFont font("MS Sans Serif", 10);
  const int widest = QFontMetrics(font).horizontalAdvance(QString::number(PageList.PageCount));
  page_step_ = std::max(18, widest + 4);
  for (int32_t i = 0; i < PageList.WindowSize; ++i) {
    TClickLabel* link = MakeClickable(sbPages, ("lb_" + std::to_string(i)).c_str());
    link->setFont(font);
    link->setStyleSheet("color: blue");
    link->setGeometry(Prev->x() + Prev->width() + 18 + i * page_step_, 16,
                      std::max(20, page_step_ + 2), 18);
    connect(link, &TClickLabel::clicked, this, [this, link] { PageClick(*link); });
    link->show();
    PageLinks.push_back(link);
  }
  FitPagerWidth();
}

// The page links and "Next>>" run from the left, the sort controls stand at the right edge: the
// window is never narrower than both need side by side.
void TFBrows::FitPagerWidth() {
  const int next_right = NextLeft() + Next->width();
  const int sort_width = Label4->width() + 6 + cbSort->width() + 6 + imAZ->width() + 2 +
                         imZA->width() + 8;
  const int needed = next_right + 12 + sort_width;
  setMinimumWidth(needed);
  if (width() < needed) resize(needed, height());
}

int TFBrows::NextLeft() const {
  return Prev->x() + Prev->width() + 18 + PageList.WindowSize * page_step_ + 4;
}

int32_t TFBrows::PositionPager(int32_t page) {
  const int32_t shown = PageList.Position(page);
  const std::vector<int32_t> visible = PageList.VisiblePages();
  for (size_t i = 0; i < PageLinks.size() && i < visible.size(); ++i) {
    QLabel* link = PageLinks[i];
    link->setText(QString::number(visible[i] + 1));
    QFont font = link->font();
    font.setBold(visible[i] == shown);
    font.setUnderline(visible[i] != shown);
    link->setFont(font);
    link->setCursor(visible[i] == shown ? Qt::ArrowCursor : Qt::PointingHandCursor);
  }
  Prev->setVisible(PageList.PageCount > 0 && PageList.PrevVisible(shown));
  Next->setVisible(PageList.PageCount > 0 && PageList.NextVisible(shown));
  Next->move(NextLeft(), Prev->y());
  return shown;
}

void TFBrows::PageClick(QLabel& link) {
  if (Working()) return;
  int32_t page = 0;
  if (&link == Next) {
    page = CurrentPage + 1;
  } else if (&link == Prev) {
    page = CurrentPage - 1;
  } else {
    const std::optional<int32_t> number = ParseInt32(link.text().toStdString());
    if (!number || *number - 1 == CurrentPage) return;  // the label of the page shown is inert
    page = *number - 1;
  }
  EnterWorking();
  FreeBlocks();
  BuildPage(PositionPager(page));
  LeaveWorking();
}

void TFBrows::BuildPage(int32_t page) {
  const int32_t docs = DocsOnPage();
  if (static_cast<int64_t>(page) * docs > static_cast<int64_t>(Hits.size())) return;
  sbBrows->verticalScrollBar()->setEnabled(false);
  FreeBlocks();
  StopText = 0;
  CurrentPage = page;
  CloseRequested = false;
  ListMode = true;
  const int32_t end = std::min<int64_t>(Hits.size(), static_cast<int64_t>(page) * docs + docs);
  const THitPageScope page_scope(end > page * docs ? Documents() : nullptr);  // none for no hits
  for (int32_t n = page * docs; n < end; ++n) {
    Blocks.push_back(std::make_unique<TBBlock>(*this, n, Hits[n]));
    ArrangeHitArea();
    QApplication::processEvents();
  }
  ArrangeHitArea();
  OrderTabs();
  sbBrows->verticalScrollBar()->setEnabled(true);
  sbBrows->verticalScrollBar()->setValue(0);
}

// Tab walks the window from the top down: the head's pictures, each hit's controls, then the
// pager and the sort controls.
void TFBrows::OrderTabs() {
  std::vector<QWidget*> chain = {Image1, ImageStop};
  for (const std::unique_ptr<TBBlock>& block : Blocks) {
    const std::vector<QWidget*> stops = block->TabStops();
    chain.insert(chain.end(), stops.begin(), stops.end());
  }
  chain.push_back(Prev);
  chain.insert(chain.end(), PageLinks.begin(), PageLinks.end());
  chain.insert(chain.end(), {Next, cbSort, imAZ, imZA});
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TFBrows::FreeBlocks() {
  menu_block_ = nullptr;
  Blocks.clear();
  ListMode = true;
  sbBrows->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TFBrows::EnterWorking() {
  if (!working_) working_.emplace(program_.PagesBeingBuilt);
  cbSort->setEnabled(false);
  imAZ->setEnabled(false);
  imZA->setEnabled(false);
  ProcessTimer->start();
  busy_movie_->start();
  sbBrows->setCursor(Qt::WaitCursor);
  sbPages->setCursor(Qt::WaitCursor);
}

void TFBrows::LeaveWorking() {
  busy_movie_->stop();
  busy_movie_->jumpToFrame(0);
  if (!CloseRequested) ProcessTimer->stop();
  cbSort->setEnabled(true);
  imAZ->setEnabled(true);
  imZA->setEnabled(true);
  sbBrows->unsetCursor();
  sbPages->unsetCursor();
  working_.reset();
}

// While Working is set, close() only reaches closeEvent, which refuses it again, so a pending
// request is repeated at each tick until the page is done.
void TFBrows::OnProcessTimer() {
  QApplication::processEvents();
  if (CloseRequested && isVisible()) close();
}

// The flag and the event rounds come first, so that work in progress can see the stop before the
// window closes. While a page is being built the close is only noted, but QueryRequested goes out
// at once.
void TFBrows::FindAgainClick() {
  StopText = 1;
  QApplication::processEvents();
  QApplication::processEvents();
  close();
  emit QueryRequested();
}

void TFBrows::StopClick() { StopText = 1; }

void TFBrows::PrepareFileMenu(TBBlock& block) {
  menu_block_ = &block;
  const bool converted = block.Hit.State == kHitConverted;
  for (const char* name : {"miOpen", "miOpenNew", "miOpenWith", "miGoTo", "miDelete"}) {
    // The items are found by object name, so the names must be those given in CreateMenus: for an
    // unknown name findChild answers null and the call on it would crash.
    pmFile->findChild<QAction*>(name)->setEnabled(converted);
  }
}

void TFBrows::PrepareEditMenu(TBBlock& block) {
  menu_block_ = &block;
  pmEdit->findChild<QAction*>("miPrev")->setEnabled(block.Ready() && block.Hit.CanGoPrev());
  pmEdit->findChild<QAction*>("miNext")->setEnabled(block.Ready() && block.Hit.CanGoNext());
  pmEdit->findChild<QAction*>("miCopy")->setEnabled(block.HasSelection());
  pmEdit->findChild<QAction*>("miList")->setEnabled(block.Preview());
  pmEdit->findChild<QAction*>("miPreview")->setEnabled(!block.Preview());
}

void TFBrows::PopupFileMenu(TBBlock& block, const QPoint& global) {
  PrepareFileMenu(block);
  pmFile->popup(global);
}

void TFBrows::PopupEditMenu(TBBlock& block, const QPoint& global) {
  PrepareEditMenu(block);
  pmEdit->popup(global);
}

void TFBrows::GoToDocument(TBBlock& block) {
  if (block.Hit.Path.size() > 2) OpenOnDesktop(this, FileFolderPart(block.Hit.Path));
}

void TFBrows::SaveDocumentAs(TBBlock& block) {
  const std::string source = block.Hit.Path;
  QString& folder = program_.Settings.SaveFolder;
  QFileDialog dialog(this, "Save As");
  dialog.setObjectName("SaveDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  // The first Save As starts in the documents folder, every later one where the last one saved.
  dialog.setDirectory(folder.isEmpty() ? FromPath(DocumentsFolder()) : folder);
  dialog.selectFile(FromPath(FileNamePart(source)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string target = ToPath(dialog.selectedFiles().first());
  folder = FromPath(FileFolderPart(target));
  if (target == source) return;
  if (FileExists(target) &&
      !Confirm(*this, FromPath(target) + " already exists.\nDo you want to replace it?")) {
    return;
  }
  std::string content;
  if (!ReadWholeFile(source, content) || !ReplaceFileAtomically(target, content)) {
    ShowWarning(this, "Cannot save the document as " + FromPath(target));
  }
}

void TFBrows::DeleteDocument(TBBlock& block) {
  if (!Confirm(*this, "Are you sure you want delete file ?\n" + FromPath(block.Hit.Path))) return;
  // The view dies when the browser closes: keep what is needed after that.
  const std::string descriptor = block.Hit.Descriptor;
  const std::string path = block.Hit.Path;
  if (FileExists(path)) ::unlink(path.c_str());
  if (THitDocuments* documents = Documents()) documents->RemoveDocument(descriptor);
  close();
  emit FindAgainRequested();
}

void TFBrows::OpenOptions() { emit OptionsRequested(); }

void TFBrows::ArrangeHitArea() {
  int bottom = 0;
  for (const std::unique_ptr<TBBlock>& block : Blocks) {
    // In list mode views count even when hidden, since isVisible() is false for all of them while
    // the window itself is hidden, and resizeEvent hides them for a moment too.
    if (block->Box->isVisible() || ListMode) {
      // bottom() is the last row inside a QRect, hence the + 1: a box at y 10 that is 100 high has
      // bottom() 109 and ends at 110. With 4 rows added below, the list is 114 high, or as high as
      // the viewport if that is more.
      bottom = std::max(bottom, block->Box->geometry().bottom() + 1);
    }
  }
  const QSize viewport = sbBrows->viewport()->size();
  HitArea->resize(viewport.width(),
                  ListMode ? std::max(viewport.height(), bottom + 4) : viewport.height());
}

// The head and the sort controls are placed from the right edge leftwards, each by the position of
// the one before, so the order must stay. At width 439 the animation goes to x = 403, ImageStop to
// its left and Image1 left of that.
void TFBrows::ArrangeControls() {
  const int width = this->width();
  sbHead->setGeometry(0, 0, width, kHeadHeight);
  RxDogRun->setGeometry(width - kAnimationWidth - 4, 6, kAnimationWidth, kAnimationWidth);
  ImageStop->adjustSize();
  ImageStop->move(RxDogRun->x() - ImageStop->width() - 6, 8);
  Image1->adjustSize();
  Image1->move(ImageStop->x() - Image1->width() - 6, 8);
  lbQuery->setGeometry(60, 6, std::max(20, Image1->x() - 60 - 10), 34);
  lbFound->adjustSize();
  lbFound->move(60, 44);
  Label5->move(lbFound->x() + lbFound->width() + 6, 44);
  PanelDelimiter->setGeometry(4, kHeadHeight - 7, width - 8, 5);
  sbPages->setGeometry(0, height() - kPagerHeight, width, kPagerHeight);
  imZA->move(width - imZA->width() - 8, 14);
  imAZ->move(imZA->x() - imAZ->width() - 2, 14);
  cbSort->move(imAZ->x() - cbSort->width() - 6, 12);
  Label4->adjustSize();
  Label4->move(cbSort->x() - Label4->width() - 6, 16);
  // The list gets the rows that head and pager leave, 529 - 75 - 44 = 410 at the initial size; max
  // keeps a very low window from giving a negative height.
  sbBrows->setGeometry(0, kHeadHeight, width, std::max(0, height() - kHeadHeight - kPagerHeight));
  ArrangeHitArea();
}

void TFBrows::closeEvent(QCloseEvent* event) {
  if (Working()) {
    CloseRequested = true;
    ProcessTimer->start();
    event->ignore();
    return;
  }
  StopText = 1;
  FreeBlocks();
  FreePageLinks();
  ProcessTimer->stop();
  CloseRequested = false;
  SavePlacement(*this, kBrowserKey);
  event->accept();
}

void TFBrows::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeControls();
  const int view_width = width() - 24;
  for (const std::unique_ptr<TBBlock>& block : Blocks) {
    if (ListMode) block->Box->hide();
    // In list mode each view gets the new width while hidden, and all are shown again together
    // below. In preview mode only the view in preview is resized.
    if (ListMode || block->Preview()) block->SetWidth(view_width);
  }
  if (ListMode) {
    for (const std::unique_ptr<TBBlock>& block : Blocks) block->Box->show();
  }
  ArrangeHitArea();
}

// Esc closes the window as its close button does (deferred while a page is built).
void TFBrows::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFBrows::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QFont query_font = ItemFont(0).ToQFont();
  query_font.setBold(true);
  lbQuery->setFont(query_font);
  ArrangeControls();
  StopText = 0;
}

}  // namespace qx
