/*
 * Runs the main window: query field, links, status bar, zone panel, and the tray icon with its
 * menu. The constructor builds these parts in a fixed order and starts the search interface; the
 * first show restores the placement and applies the options. A search goes from bbFindClick
 * through CheckReady to si_qx->Search, and hits leave as the ResultsFound signal. The wanted
 * height is kept in form_height_, from which PlaceBottomParts positions the lower parts. Closing
 * waits for running work, then FormClose saves and tears down once, guarded by closed_.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>

#include "app/about.h"
#include "app/confirm.h"
#include "app/default_button.h"
#include "app/desktop_open.h"
#include "app/help.h"
#include "app/link_label.h"
#include "app/live_watch.h"
#include "app/options.h"
#include "app/program.h"
#include "app/qt_text.h"
#include "app/stay_on_top.h"
#include "app/warning.h"
#include "app/window_placement.h"
#include "app/work_scope.h"
#include "app/zone_panel.h"
#include "engine/result_codes.h"
#include "platform/codepage.h"
#include "search/first_run.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"

namespace qx {
namespace {

const std::string kKey(SettingsKey);
const std::string kCommonKey = kKey + "\\Config\\Common";
const std::string kHistoryKey = kKey + "\\Config\\History";

constexpr int kHelpMainWindow = 1010;
constexpr int kHelpQueries = 1015;

// The window is laid out by its outer width, which counts a
// three-pixel frame on either side of the client area.
constexpr int kFrameWidth = 6;
constexpr int kStatusBarHeight = 22;
constexpr int kBelowSearchArea = 30;  // status bar and the margin above it

const QString kCannotStart = "Unable to start program. Please reinstall.";

}  // namespace

TFMain::TFMain(Program& program, QWidget* parent) : QWidget(parent), program_(program) {
  // Holds find_busy_ until the constructor returns, as bbFindClick does during a search.
  const WorkScope being_made(find_busy_);
  setObjectName("FMain");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  program_.Path = RegReadString(RegRoot::LocalMachine, kKey, "Path");
  setWindowIcon(QIcon(program_.ImageFile("quarrix.ico")));

  // The order matters: CreateMenu connects to sbArea, which must exist by then, SetCaptions looks
  // up the actions made by CreateMenu, and LayOutFromToolBar measures the captions.
  CreateControls();
  CreateZonePanel();
  CreateMenu();
  SetCaptions();
  LayOutFromToolBar();

  start_options_ = RegReadInt(RegRoot::CurrentUser, kCommonKey, "Options");
  sbFind->show();
  sbArea->hide();
  MainTimer->start();
  // Cleared before StartSearchInterface hands the flag to TSI_QX; FormClose sets it to 1.
  program_.StopRequested = 0;
  program_.si_qx.reset();
  StartStatus = 0;
  // Without a stored path si_qx stays null, and CheckReady then refuses with the cannot-start
  // message.
  if (!program_.Path.empty()) StartSearchInterface();
  ApplyStayOnTop(start_options_);
}

TFMain::~TFMain() {
  // A window destroyed without a completed close still saves its state and ends the watch here.
  if (!closed_) FormClose();
}

void TFMain::CreateControls() {
  sbFind = new QWidget(this);
  sbFind->setObjectName("sbFind");
  qxImage = new QLabel(sbFind);
  qxImage->setObjectName("qxImage");
  qxImage->setPixmap(QPixmap(program_.ImageFile("logo.bmp")));
  qxImage->setGeometry(8, 8, 64, 64);
  qxImage->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(qxImage, &QLabel::customContextMenuRequested,
          [this](const QPoint& at) { RxMenu->popup(qxImage->mapToGlobal(at)); });

  auto make_link = [this](const char* name) {
    auto* link = new TLinkLabel(QString(), sbFind);
    link->setObjectName(name);
    return link;
  };
  lbHome = make_link("lbHome");
  lbHelp = make_link("lbHelp");
  lbArea = make_link("lbArea");
  lbOptions = make_link("lbOptions");
  lbAbout = make_link("lbAbout");
  lbAdvanced = new QLabel(sbFind);
  lbAdvanced->setObjectName("lbAdvanced");
  lbAdvanced->hide();
  // The address is read at the click, so a home page changed in the settings meanwhile is used.
  connect(lbHome, &TLinkLabel::clicked, [this] { OpenWebPage(program_.Settings.HomePage); });
  connect(lbHelp, &TLinkLabel::clicked, [this] { ShowHelpTopic(program_.Path, kHelpQueries); });
  connect(lbArea, &TLinkLabel::clicked, this, &TFMain::ToggleZoneManager);
  connect(lbOptions, &TLinkLabel::clicked, this, &TFMain::ShowOptionsDialog);
  connect(lbAbout, &TLinkLabel::clicked, this, &TFMain::ShowAboutBox);

  cbQuest = new QComboBox(sbFind);
  cbQuest->setObjectName("cbQuest");
  cbQuest->setEditable(true);
  cbQuest->setInsertPolicy(QComboBox::NoInsert);
  // Lets eventFilter see the key presses before the combo box acts on them.
  cbQuest->installEventFilter(this);
  connect(cbQuest->lineEdit(), &QLineEdit::returnPressed, this, &TFMain::bbFindClick);
  connect(cbQuest, &QComboBox::activated, [this](int index) {
    // The last entry is the clear entry, so choosing it empties the history instead of leaving its
    // caption as a query.
    if (index == cbQuest->count() - 1) ClearHistory();
  });
  bbFind = new TDefaultButton(sbFind);
  bbFind->setObjectName("bbFind");
  connect(bbFind, &QPushButton::clicked, this, &TFMain::bbFindClick);

  StatusBar = new QWidget(this);
  StatusBar->setObjectName("StatusBar");
  auto make_panel = [this](const char* name) {
    auto* panel = new QLabel(StatusBar);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setIndent(3);
    return panel;
  };
  StatusPanel0 = make_panel("StatusPanel0");
  StatusPanel1 = make_panel("StatusPanel1");
  CGauge = new QProgressBar(StatusBar);
  CGauge->setObjectName("CGauge");
  CGauge->setTextVisible(false);
  CGauge->hide();

  pdMain = new QFrame(this);
  pdMain->setObjectName("pdMain");
  pdMain->setAutoFillBackground(true);
  QPalette navy = pdMain->palette();
  navy.setColor(QPalette::Window, QColor(0, 0, 0x80));
  pdMain->setPalette(navy);
  pdMain->hide();

  MainTimer = new QTimer(this);
  MainTimer->setObjectName("MainTimer");
  // 1800000 milliseconds are 30 minutes.
  MainTimer->setInterval(1800000);
  connect(MainTimer, &QTimer::timeout, this, &TFMain::MainTimerTimer);
  StatusTimer = new QTimer(this);
  StatusTimer->setObjectName("StatusTimer");
  StatusTimer->setInterval(2000);
  connect(StatusTimer, &QTimer::timeout, this, &TFMain::StatusTimerTimer);
  TimerClose = new QTimer(this);
  TimerClose->setObjectName("TimerClose");
  // Not started here: closeEvent starts it when a close has to wait.
  TimerClose->setInterval(1000);
  connect(TimerClose, &QTimer::timeout, this, &TFMain::TimerCloseTimer);
}

void TFMain::CreateMenu() {
  // One menu serves the picture, the zone panel and the tray icon.
  RxMenu = new QMenu(this);
  RxMenu->setObjectName("RxMenu");
  RxMenu->setStyleSheet(
      "QMenu { background: white; border: 1px solid gray; }"
      "QMenu::item { padding: 2px 15px 2px 15px; }"
      "QMenu::item:selected { background: palette(highlight); color: palette(highlighted-text); }"
      "QMenu::item:disabled { color: gray; }"
      "QMenu::separator { height: 1px; background: lightgray; margin: 3px 4px; }");
  // Actions start without a caption. SetCaptions finds them by object name and uses the result
  // unchecked, so a name changed here must be changed in its table too.
  auto add = [this](const char* name, auto action) {
    QAction* item = RxMenu->addAction(QString());
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, action);
    return item;
  };
  QAction* find_it = add("FindIt1", [this] { TrayIconClick(); });
  QFont bold = find_it->font();
  bold.setBold(true);
  find_it->setFont(bold);
  RxMenu->setDefaultAction(find_it);
  RxMenu->addSeparator();
  add("Train1", [this] {
    // The value 2 asks that no zone is being created or updated; a selected zone is not required,
    // as the wizard may be making the first one.
    if (CheckReady(2)) ToolButtonNewClick();
  });
  RxMenu->addSeparator();
  add("AddStartup1", [] {
    TFOptions::AddToStartup(ToPath(QCoreApplication::applicationFilePath()), kMainTitle);
  });
  add("RemoveStartup1", [] { TFOptions::RemoveFromStartup(kMainTitle); });
  RxMenu->addSeparator();
  add("Options1", [this] { ShowOptionsDialog(); });
  add("FindinInternet1", [this] { OpenWebPage(program_.Settings.SearchPage); });
  add("About1", [this] { ShowAboutBox(); });
  RxMenu->addSeparator();
  add("Close1", [this] { MinimizeToTray(); });
  add("Exit1", [this] { close(); });

  RxTrayIcon = new QSystemTrayIcon(QIcon(program_.ImageFile("quarrix.ico")), this);
  RxTrayIcon->setObjectName("RxTrayIcon");
  RxTrayIcon->setContextMenu(RxMenu);
  connect(RxTrayIcon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) TrayIconClick();
  });
  sbArea->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sbArea, &QWidget::customContextMenuRequested,
          [this](const QPoint& at) { RxMenu->popup(sbArea->mapToGlobal(at)); });
}

void TFMain::SetCaptions() {
  setWindowTitle(kMainTitle);
  const std::pair<const char*, const char*> menu_captions[] = {
      {"FindIt1", "&Find It!"},          {"Train1", "&Start Wizard"},
      {"AddStartup1", "Add &To Startup"}, {"RemoveStartup1", "Remove &From Startup"},
      {"Options1", "&Options"},          {"FindinInternet1", "&Web Search Service"},
      {"About1", "&About"},              {"Close1", "&Minimize"},
      {"Exit1", "&Exit"}};
  for (const auto& [name, caption] : menu_captions) {
    RxMenu->findChild<QAction*>(name)->setText(caption);
  }
  const std::string maker = RegReadString(RegRoot::LocalMachine, kCommonKey, "QX_MAKER");
  lbHome->setText(maker.empty() ? QString(kDefaultMaker) : FromAnsi(maker));
  lbHelp->setText("Help");
  lbAdvanced->setText("Advanced Search");
  lbOptions->setText("Options");
  lbAbout->setText("About");
  bbFind->setText("Find It!");
}

// The width comes from the zone toolbar; the links stand in a column at x, right of the picture.
// The zone manager link takes two lines there; the column is as wide as its longer line or the
// widest of the other links.
void TFMain::LayOutFromToolBar() {
  // The widths read below are those of the captions, so the labels are fitted first. lbArea is
  // measured by its two lines instead.
  for (QLabel* label : {lbHome, lbHelp, lbOptions, lbAbout}) label->adjustSize();
  const QFontMetrics link_metrics(lbArea->font());
  const int area_width = std::max(link_metrics.horizontalAdvance("Search Zone"),
                                  link_metrics.horizontalAdvance("Manager"));
  const int links_width =
      std::max({lbAbout->width(), lbHelp->width(), lbOptions->width(), area_width});
  // With the toolbar ending at 250 and a widest link of 70, w is 270 and x is 270 - 70 - 14 = 186.
  // That is below 192, so w grows by 6 to 276 and x becomes 192. The minimum leaves lbHome at
  // least 192 - 88 = 104 pixels between the picture and the links.
  int w = sbArea->ToolBarRight() + 20;
  int x = w - links_width - 14;
  if (x < 192) {
    w += 192 - x;
    x = 192;
  }
  const int client_width = w - kFrameWidth;
  lbArea->setWordWrap(true);
  lbArea->setText(sbArea->Title());
  lbHome->setWordWrap(true);
  lbHome->setGeometry(80, 8, x - 80 - 8, lbHome->heightForWidth(x - 80 - 8));
  int y = 8;
  for (QLabel* link : {lbHelp, lbArea, lbOptions, lbAbout}) {
    const int width = client_width - x - 6;
    // The size hint stands in when the label reports no positive height for this width.
    link->setGeometry(x, y, width, link->heightForWidth(width) > 0 ? link->heightForWidth(width)
                                                                    : link->sizeHint().height());
    // QRect::bottom() is top + height - 1, so adding 3 leaves two free pixels: a link 16 high at y
    // 8 ends at 23 and the next starts at 26.
    y = link->geometry().bottom() + 3;
  }
  const int quest_left = 8;
  // Starts below whichever reaches lower, the column of links or the picture.
  cbQuest->setGeometry(quest_left, std::max(y, qxImage->geometry().bottom()) + 8,
                       w - 2 * quest_left - kFrameWidth, cbQuest->sizeHint().height());
  bbFind->resize(std::max(90, bbFind->sizeHint().width()), bbFind->sizeHint().height());
  // Centres the button in the client area. For w 276 and a button 90 wide, 276 - 138 - 45 - 3 =
  // 90, the same as (270 - 90) / 2.
  bbFind->move(w - w / 2 - bbFind->width() / 2 - kFrameWidth / 2,
               cbQuest->geometry().bottom() + 8);
  sbFind->setGeometry(0, 0, client_width, bbFind->geometry().bottom() + 10);

  pdMain->setGeometry(8, 0, w - 2 * 8 - kFrameWidth, 2);
  // The height with the zone panel closed: the search area, an 8-pixel margin and the 22-pixel
  // status bar.
  form_height_ = sbFind->height() + kBelowSearchArea;
  setFixedSize(client_width, form_height_);
  PlaceBottomParts();
}

// The status bar stays at the bottom edge with the gauge on it, the zone panel right above it and
// the separator in the gap between the search area and the panel.
void TFMain::PlaceBottomParts() {
  const int bottom = form_height_ - kStatusBarHeight;
  StatusBar->setGeometry(0, bottom, width(), kStatusBarHeight);
  StatusPanel0->setGeometry(0, 0, 180, kStatusBarHeight);
  StatusPanel1->setGeometry(182, 0, width() - 182, kStatusBarHeight);
  CGauge->setGeometry(184, 3, width() - 184 - 4, kStatusBarHeight - 6);
  // The panel hangs from the status bar by its bottom edge, so when its height changes this has to
  // run again to move its top.
  sbArea->setGeometry(0, bottom - sbArea->height(), width(), sbArea->height());
  pdMain->move(pdMain->x(), sbFind->height() + 12);
}

// From the height last asked for, not from height(): a window manager answers a resize later, and
// steps that build on a height not yet applied would lose pixels.
void TFMain::GrowForm(int pixels) {
  // A negative count shrinks the window, as when FitSearchAreaToFont meets a smaller font.
  form_height_ += pixels;
  setFixedHeight(form_height_);
  PlaceBottomParts();
}

void TFMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The parts take their widths from width(), so they are placed again once the new size has been
  // applied.
  PlaceBottomParts();
}

void TFMain::StartSearchInterface() {
  RunFirstRunSetup(program_.Path);
  // LoadHistory appends its queries and the clear entry, so the list has to be empty first.
  cbQuest->clear();
  LoadHistory();
  program_.si_qx = std::make_unique<TSI_QX>(program_.Path, kKey, program_.StopRequested);
  StartStatus = program_.si_qx->StartStatus;
  // After a failed start si_qx still exists but no live watch is made. StartStatus keeps the code,
  // which FormShow and CheckReady test before they use the interface.
  if (StartStatus != QX_OK) return;
  LiveWatch = new TLiveWatch(TLiveWatch::CliBesideProgram(), this);
  connect(LiveWatch, &TLiveWatch::Reported, this, &TFMain::ShowLiveLine);
  connect(LiveWatch, &TLiveWatch::Notice, this, &TFMain::ShowLiveLine);
  FollowLiveZones();
}

void TFMain::Start(bool in_tray) {
  if (!in_tray) {
    show();
  } else if (TrayAvailable()) {
    // The window has not been shown at this point, so FormShow has not run; it runs when
    // TrayIconClick calls show() for the first time.
    RxTrayIcon->show();
    RefreshTrayHint();
  } else {
    // Without a tray there would be no icon to bring a hidden window back, so it starts minimized.
    showMinimized();
  }
}

bool TFMain::TrayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TFMain::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored, and must not count as the program's first show.
  if (!shown_before_ && !event->spontaneous()) {
    shown_before_ = true;
    FormShow();
  }
  QWidget::showEvent(event);
}

void TFMain::FormShow() {
  RestorePlacement(*this, kCommonKey, false);
  ApplyOptions();
  RxTrayIcon->hide();
  if (StartStatus == QX_OK && program_.si_qx != nullptr && program_.si_qx->TrainList->Loaded) {
    RefreshZoneList();
    const std::string current = program_.si_qx->TrainList->CurrentName();
    // With an empty list there is nothing to select; the wizard is offered below instead.
    if (!program_.si_qx->TrainList->Names.empty()) program_.si_qx->SelectZone(current);
    ShowZoneStatus(current, "");
    if (program_.si_qx->TrainList->Names.empty()) OfferFirstZone();
  } else if (StartStatus != QX_OK) {
    ShowWarning(nullptr, kCannotStart);
  }
}

// Without any zone nothing can be searched: the zone manager opens, and once the window is up
// the wizard is offered.
void TFMain::OfferFirstZone() {
  ShowZoneManager();
  QTimer::singleShot(0, this, [this] {
    if (Confirm(*this, kNoZoneYet)) ToolButtonNewClick();
  });
}

void TFMain::ApplyOptions() {
  const TSettings& settings = program_.Settings;
  TItemFont font;
  settings.GetItemFont(font, kTextItemNames[0]);
  cbQuest->setFont(font.ToQFont());
  settings.GetItemFont(font, kTextItemNames[2]);
  sbArea->SetSelectorFont(font.ToQFont());
  // Both fonts have to be set by now, since the new height comes from the size hint of cbQuest,
  // which follows its font.
  FitSearchAreaToFont();
  // The hidden test keeps an already open panel from being opened again each time the options are
  // applied.
  if ((settings.Flags & kOptionOpenZoneManager) != 0 && sbArea->isHidden()) ShowZoneManager();
  emit OptionsApplied();
}

// The search field takes the height its font needs; the button and the window follow it.
void TFMain::FitSearchAreaToFont() {
  // The window grows by the difference: if the field goes from 22 to 28 pixels, the button moves
  // down by 6, sbFind gets 6 taller and GrowForm receives 6.
  const int old_height = sbFind->height();
  cbQuest->resize(cbQuest->width(), cbQuest->sizeHint().height());
  bbFind->move(bbFind->x(), cbQuest->geometry().bottom() + 8);
  sbFind->resize(sbFind->width(), bbFind->geometry().bottom() + 10);
  GrowForm(sbFind->height() - old_height);
}

void TFMain::ApplyStayOnTop(int32_t flags) { SetStayOnTop(*this, (flags & kOptionStayOnTop) != 0); }

// The options dialog is modal: it has closed when the request returns.
void TFMain::ShowOptionsDialog() {
  emit OptionsRequested();
  ApplyOptions();
  ApplyStayOnTop(program_.Settings.Flags);
}

void TFMain::ShowAboutBox() { emit AboutRequested(); }

void TFMain::OpenWebPage(const std::string& address) {
  if (!address.empty()) OpenOnDesktop(this, address);
}

bool TFMain::CheckReady(int32_t flags) {
  // The flags are bits that add conditions: 1 wants a selected zone, 2 wants VerifyStatus to pass,
  // 4 wants the current zone to be ready. A search passes 7 for all three. The tests run in this
  // order and the first failure shows its message, so the user sees one warning per request.
  if (StartStatus != QX_OK || program_.si_qx == nullptr) {
    ShowWarning(nullptr, kCannotStart);
    return false;
  }
  const TTrainList& zones = *program_.si_qx->TrainList;
  if ((flags & 1) != 0 && zones.Current == nullptr) {
    ShowWarning(this, "Select the Search Zone please.");
    return false;
  }
  if ((flags & 2) != 0 && !zones.VerifyStatus()) {
    ShowWarning(this, "Cannot proceed.\nSearch Zone is being Created or Updated now.");
    return false;
  }
  // Tested before the general not-ready case below, which would otherwise report a missing folder
  // as an update in progress.
  if ((flags & 4) != 0 && zones.CurrentStatus() == kZoneUnavailable) {
    ShowWarning(this,
                "The folder of the Search Zone cannot be found:\n" + FromPath(zones.Current->Dir));
    return false;
  }
  if ((flags & 4) != 0 && zones.CurrentStatus() != kZoneReady) {
    ShowWarning(this, "Cannot find a documents.\nSearch Zone is being Created or Updated now.");
    return false;
  }
  return true;
}

void TFMain::bbFindClick() {
  // A request made during a search or while a results page is being built is dropped, not queued.
  if (FindBusy() || program_.PagesBeingBuilt != 0) return;
  // Comes before CheckReady, so that the zone is judged by the refreshed list.
  RefreshZoneList();
  if (!CheckReady(7)) return;
  // Held to the end of the function, so the messages and the ResultsFound handlers called directly
  // from here still count as part of the search.
  const WorkScope searching(find_busy_);
  std::vector<std::string> words;
  std::vector<std::string> hits;
  const QString query = cbQuest->currentText();
  if (!query.isEmpty()) {
    emit SearchStarting();
    // Stored before the search runs, so a query that fails or finds nothing can still be recalled
    // and corrected.
    AddToHistory(query);
    SaveHistory();
    const int32_t code =
        program_.si_qx->Search(ToAnsi(sbArea->SelectedZone()), ToAnsi(query), words, hits);
    switch (code) {
      case QX_FAILED: ShowWarning(this, "Cannot open database."); break;
      case QX_OK:
        // An empty result is a successful search, so it gets an information box and no
        // ResultsFound.
        if (hits.empty()) {
          ShowInformation(this, "Documents not found!");
        } else {
          emit ResultsFound(query, words, hits);
        }
        break;
      case QX_UNKNOWN_FIELD:
        ShowWarning(this, "Irrelevant query! Document property is incorrect.");
        break;
      case QX_ALL_WORDS_REJECTED:
        ShowWarning(this, "Irrelevant query! Word(s) is too short or in 'ignore' dictionary.");
        break;
      case QX_QUERY_SYNTAX:
        ShowWarning(this, "Syntax error in query. Please check your query parameters.");
        break;
      default: break;
    }
  }
}

void TFMain::LoadHistory() {
  std::vector<std::string> queries;
  RegReadList(RegRoot::CurrentUser, kHistoryKey, queries);
  for (const std::string& query : queries) cbQuest->addItem(FromAnsi(query));
  // Other methods take the last entry for the clear entry by its position, so nothing may be
  // appended after it.
  cbQuest->addItem(kClearHistoryEntry);
  // Index -1 leaves the field without a chosen query at start.
  cbQuest->setCurrentIndex(-1);
}

// The queries of the list, without the clear entry that always stands last.
void TFMain::SaveHistory() const {
  std::vector<std::string> queries;
  for (int i = 0; i + 1 < cbQuest->count(); ++i) queries.push_back(ToAnsi(cbQuest->itemText(i)));
  // A hive that cannot be written has shown its message; the list stays in the window.
  IgnoreResult(RegWriteList(RegRoot::CurrentUser, kHistoryKey, queries));
}

// A new query goes first; one already listed (compared without case) keeps its place. The list
// keeps at most HistoryLength queries, and the clear entry stays last.
void TFMain::AddToHistory(const QString& query) {
  const std::string ansi = ToAnsi(query);
  for (int i = 0; i + 1 < cbQuest->count(); ++i) {
    if (AnsiSameText(ToAnsi(cbQuest->itemText(i)), ansi)) return;
  }
  cbQuest->insertItem(0, query);
  const int32_t length = program_.Settings.HistoryLength;
  // count() includes the clear entry. With HistoryLength 10 and 11 queries there are 12 entries:
  // the loop removes the clear entry and the last query, and the clear entry is then added back
  // behind the remaining 10. A length of zero or less keeps no query.
  if (cbQuest->count() > std::max(length, 0)) {
    while (cbQuest->count() > std::max(length, 0)) cbQuest->removeItem(cbQuest->count() - 1);
    cbQuest->addItem(kClearHistoryEntry);
  }
  // Changing the entries can change the text in the field, so the query is written back.
  cbQuest->setEditText(query);
}

void TFMain::ClearHistory() {
  cbQuest->clear();
  cbQuest->addItem(kClearHistoryEntry);
  cbQuest->setCurrentIndex(-1);
  cbQuest->clearEditText();
  // Writes the now empty list, so the stored history is cleared along with the visible one.
  SaveHistory();
}

// The Down arrow never selects the clear entry: on the last query it stays where it is.
bool TFMain::eventFilter(QObject* watched, QEvent* event) {
  // With three queries count() is 4 and the last query has index 2: 2 + 1 >= 3 holds and the key
  // is swallowed. At index 1 the test fails and the arrow moves on. With the clear entry alone,
  // index -1 gives 0 >= 0, so the key is swallowed too.
  if (watched == cbQuest && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
      cbQuest->currentIndex() + 1 >= cbQuest->count() - 1) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// F1 in the zone manager panel opens the panel's own page (app/zone_panel.h).
void TFMain::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelpTopic(program_.Path, kHelpMainWindow);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized() && TrayAvailable()) {
    // Posted instead of called, so that hide() runs after the state change has been handled and
    // not in the middle of it.
    QTimer::singleShot(0, this, &TFMain::MinimizeToTray);
  }
}

void TFMain::MinimizeToTray() {
  if (!TrayAvailable()) {
    if (!isMinimized()) showMinimized();
    return;
  }
  hide();
  // The icon is shown while the window is hidden, since a click on it brings the window back.
  RxTrayIcon->show();
  RefreshTrayHint();
}

void TFMain::TrayIconClick() {
  // Until the zone list is loaded, a click leaves the window hidden.
  if (program_.si_qx == nullptr || !program_.si_qx->TrainList->Loaded) return;
  // The first opening goes through show(), which lets FormShow restore the placement. Later ones
  // use showNormal(), which also undoes a minimized state.
  if (shown_before_) {
    showNormal();
    raise();
    activateWindow();
  } else {
    show();
  }
  RxTrayIcon->hide();
  cbQuest->setFocus();
}

void TFMain::ShowQuery() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  cbQuest->setFocus();
}

void TFMain::ZoneListChanged() {
  RefreshZoneList();
  if (program_.si_qx != nullptr) ShowZoneStatus(program_.si_qx->TrainList->CurrentName(), "");
  ShowUnreadableFiles();
}

void TFMain::RefreshTrayHint() {
  const bool loaded = program_.si_qx != nullptr && program_.si_qx->TrainList->Loaded;
  const QString status = loaded ? FromAnsi(program_.si_qx->StatusText()) : QString();
  // Reads "title - status" when the search interface has a status text, otherwise the title alone.
  RxTrayIcon->setToolTip(status.isEmpty() ? QString(kMainTitle)
                                          : QString(kMainTitle) + " - " + status);
}

QString TFMain::StatusPanelText(int panel) const {
  return (panel == 0 ? StatusPanel0 : StatusPanel1)->text();
}

// A close waits for whatever works on the search interface: a zone job or document count, a
// search, or a results page being built. The job is asked to stop and the close is retried every
// second until it has.
void TFMain::closeEvent(QCloseEvent* event) {
  // FormClose has already run, so a further close has nothing left to wait for or save.
  if (closed_) return event->accept();
  ToolButtonStopClick();
  const bool working = (program_.si_qx != nullptr && program_.si_qx->Busy != 0) || FindBusy() ||
                       program_.PagesBeingBuilt != 0;
  if (working) {
    event->ignore();
    TimerClose->start();
    return;
  }
  FormClose();
  event->accept();
  emit Closed();
}

void TFMain::TimerCloseTimer() {
  // Looks at zone work alone. close() runs closeEvent again, which also checks for a search or a
  // page being built and restarts this timer if one is still going on.
  if (program_.si_qx != nullptr && program_.si_qx->Busy != 0) return;
  TimerClose->stop();
  close();
}

void TFMain::FormClose() {
  // Set first, so that a close, a SaveSession or the destructor arriving from here on does not
  // repeat the work.
  closed_ = true;
  MainTimer->stop();
  TimerClose->stop();
  // Raised before si_qx is destroyed, because the interface was built with this flag. The live
  // watch is stopped before that too.
  program_.StopRequested = 1;
  if (LiveWatch != nullptr) LiveWatch->Stop();
  if (!sbArea->isHidden()) HideZoneManager();
  SaveHistory();
  program_.si_qx.reset();
  StartStatus = 0;
  SaveWindowPlacement();
  cbQuest->setFocus();
}

void TFMain::SaveSession() const {
  // After FormClose the history and placement are already stored and si_qx is gone.
  if (closed_) return;
  SaveHistory();
  // Saves the current zone without ending anything; the window can go on working afterwards.
  if (program_.si_qx != nullptr) program_.si_qx->TrainList->SaveCurrentZone();
  SaveWindowPlacement();
}

// Not for a window that was never shown (started in the tray and never opened).
void TFMain::SaveWindowPlacement() const {
  if (shown_before_) SavePlacement(*this, kCommonKey);
}

}  // namespace qx
