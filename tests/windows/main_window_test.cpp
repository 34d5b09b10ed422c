// The main window driven as a user drives it: searches and their history, the zone manager panel
// and its commands, the status display during zone jobs, the scheduled updates, and closing while
// a job runs.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include "app/link_label.h"
#include "app/schedule_dialog.h"
#include "app/wizard_select_page.h"
#include "browser/results_browser.h"
#include "platform/files.h"
#include "search/day_number.h"
#include "search/placement.h"
#include "tests/windows/main_window_fixture.h"

namespace qx::test {
namespace {

// Drives the main window through its own controls and reads the outcome from its widgets, the zone
// list, the registry and the messages collected in "shown". A window is opened first and zones are
// added to it after that, since opening it also makes the search interface. Zone jobs run inside
// the click that starts them, and the fixture calls on_document_ after each document, so that
// callback is where a test acts while a job is under way. Timer slots are called directly where
// waiting for the timers would take too long.
const QString kSelectZone = "Select the Search Zone please.";
const QString kZoneBusy = "Cannot proceed.\nSearch Zone is being Created or Updated now.";
const QString kCannotStart = "Unable to start program. Please reinstall.";

// Reads the history back from the registry, so it shows what the next start would find and not
// what the combo box holds.
std::vector<std::string> StoredHistory() {
  std::vector<std::string> queries;
  RegReadList(RegRoot::CurrentUser, kKey + "\\Config\\History", queries);
  return queries;
}

// The entries in list order, including the one that clears the history.
QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

// Starts with an open window and one zone of 30 generated documents. The results browser is left
// to the tests that need it, because a refused search is answered by a message alone.
class MainWindowSearchTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Must come before MakeZone, which needs both the search interface made with the window and
    // the window itself to refresh its zone selector.
    OpenWindow();
    MakeZone("Docs", "/z/a", 30);
    quest_ = Find<QComboBox>(*window_, "cbQuest");
    find_ = Find<QPushButton>(*window_, "bbFind");
  }
  enum class Run { kClick, kEnter };
  // Sets the text as if typed, then starts the search with the button or with Return in the edit
  // line, the two ways a user has.
  void Search(const QString& query, Run run = Run::kClick) {
    quest_->setEditText(query);
    if (run == Run::kClick) {
      find_->click();
    } else {
      QTest::keyClick(quest_->lineEdit(), Qt::Key_Return);
    }
  }

  QComboBox* quest_ = nullptr;
  QPushButton* find_ = nullptr;
};

// With a limit of 3 the fourth query pushes out the oldest: after common, even, odd and fizz, the
// list is fizz, odd, even. The clear entry is an extra item in the box; it does not count toward
// the limit and is not stored.
TEST_F(MainWindowSearchTest, HistoryKeepsTheNewestQueriesFirstAndTheClearEntryLast) {
  // Changed after the window was opened, so the limit has to be read when a query is added and not
  // once at the start.
  program.Settings.HistoryLength = 3;
  TFBrows browser(program);
  ConnectWindows(*window_, browser);
  for (const char* query : {"common", "even", "odd", "fizz"}) Search(query, Run::kEnter);
  EXPECT_EQ(Items(*quest_), QStringList({"fizz", "odd", "even", kClearHistoryEntry}));
  EXPECT_EQ(StoredHistory(), std::vector<std::string>({"fizz", "odd", "even"}));

  Search("EVEN");  // listed already, without regard to case: it keeps its place
  EXPECT_EQ(Items(*quest_), QStringList({"fizz", "odd", "even", kClearHistoryEntry}));
  EXPECT_TRUE(browser.isVisible());

  // Forgets earlier messages so that the check below speaks for the empty query alone.
  shown.clear();
  Search("");  // nothing at all: the results stay open, the history is unchanged
  EXPECT_TRUE(browser.isVisible());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Items(*quest_), QStringList({"fizz", "odd", "even", kClearHistoryEntry}));
  // A search that ends early must still clear its busy mark, or the next one would be held off.
  EXPECT_FALSE(window_->FindBusy());
}

// Newest first, the box holds "odd" at 0, "even" at 1 and the clear entry at 2. The second Down
// stays at 1, so nobody slides onto the clear entry with the arrow key.
TEST_F(MainWindowSearchTest, DownArrowStopsAtTheLastQueryAndTheClearEntryEmptiesTheList) {
  for (const char* query : {"even", "odd"}) Search(query);
  quest_->setCurrentIndex(0);
  QTest::keyClick(quest_->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(quest_->currentIndex(), 1);
  QTest::keyClick(quest_->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(quest_->currentIndex(), 1);
  EXPECT_EQ(quest_->currentText(), "even");

  quest_->setCurrentIndex(2);
  // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so the
  // test sends it itself.
  emit quest_->activated(2);
  EXPECT_EQ(Items(*quest_), QStringList({kClearHistoryEntry}));
  EXPECT_TRUE(StoredHistory().empty());
  // The stored count has to be an explicit 0; an empty list alone would not show that the registry
  // was written.
  EXPECT_EQ(RegReadInt(RegRoot::CurrentUser, kKey + "\\Config\\History", "Count"), 0);
}

// Each query takes another way out of the search: no hit, an unknown property, a word from the
// ignore list that the fixture writes to wrdstop.wrd, and a bracket left open. Each must give
// exactly one message.
TEST_F(MainWindowSearchTest, EachSearchResultHasItsAnswer) {
  const struct {
    const char* query;
    MessageKind kind;
    QString text;
  } cases[] = {
      {"zebra", MessageKind::kInformation, "Documents not found!"},
      {"COLOR:red", MessageKind::kWarning, "Irrelevant query! Document property is incorrect."},
      {"the", MessageKind::kWarning,
       "Irrelevant query! Word(s) is too short or in 'ignore' dictionary."},
      {"fizz (", MessageKind::kWarning,
       "Syntax error in query. Please check your query parameters."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    shown.clear();
    Search(c.query);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, c.kind);
    EXPECT_EQ(shown[0].text, c.text);
  }
  // Made only now, because the four answers above need no browser; a search with hits says nothing
  // and shows its results instead.
  TFBrows browser(program);
  ConnectWindows(*window_, browser);
  shown.clear();
  Search("fizz");
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(browser.isVisible());
}

// A query typed with letters the code page lacks reaches the engine as the plain words: the fi
// ligature and a u followed by a combining diaeresis (each was a "?" before, which the query
// language reads as a wildcard of one letter).
TEST_F(MainWindowSearchTest, AQueryTypedWithAccentsFindsThePlainWords) {
  TFBrows browser(program);
  ConnectWindows(*window_, browser);
  shown.clear();
  // With the ligature and the combining mark turned into plain letters, the query is "fizz AND
  // buzz". An empty "shown" rules out both the "not found" and the syntax answer.
  Search(QString::fromUtf8("\xEF\xAC\x81zz AND bu\xCC\x88zz"));
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(browser.isVisible());
}

// The search is started from within the running job, after its second document, which is possible
// because the job processes events and reports to the window as it goes.
TEST_F(MainWindowSearchTest, ASearchDuringAnUpdateIsRefusedAndTheJobShowsItsProgress) {
  // Widens the zone from 30 to 40 documents, so the update has new documents to index.
  program.si_qx->TrainList->SetZoneLists("Docs", kTypes, ZoneFolder("/z/a", 40), "");
  auto* gauge = Find<QProgressBar>(*window_, "CGauge");
  bool checked = false;
  // Runs inside the click below. The window hears of each status before this callback does, so its
  // panels and buttons are already up to date here.
  on_document_ = [&] {
    if (documents_ != 2) return;
    checked = true;
    EXPECT_FALSE(gauge->isHidden());
    EXPECT_EQ(window_->StatusPanelText(0), "Docs");
    EXPECT_FALSE(Find<QToolButton>(*window_, "ToolButtonNew")->isEnabled());
    EXPECT_TRUE(Find<QToolButton>(*window_, "ToolButtonStop")->isEnabled());
    Search("common");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, kZoneBusy);
    // The refusal must not leave the search marked as busy while the job goes on.
    EXPECT_FALSE(window_->FindBusy());
  };
  Find<QToolButton>(*window_, "ToolButtonUpdate")->click();
  // Guards against a job that never reached its second document, in which case none of the checks
  // above would have run.
  EXPECT_TRUE(checked);
  EXPECT_EQ(documents_, 40);  // every document of the zone is looked at
  EXPECT_TRUE(gauge->isHidden());
  EXPECT_TRUE(Find<QToolButton>(*window_, "ToolButtonNew")->isEnabled());
  EXPECT_EQ(window_->StatusPanelText(0), "Docs");
  EXPECT_EQ(window_->StatusPanelText(1), "Ready");
  EXPECT_EQ(program.si_qx->TrainList->Find("Docs")->LastUpdate, TodayDayNumber());
}

// Step by step: at document 2 the user looks at "Other" and the gauge hides, at document 3 the
// status timer's slot brings "Docs" back, and at document 4 the gauge is read.
TEST_F(MainWindowSearchTest, AnotherZoneLookedAtDuringAJobGivesWayToTheProgressAgain) {
  MakeZone("Other", "/z/b", 2);
  program.si_qx->TrainList->SetZoneLists("Docs", kTypes, ZoneFolder("/z/a", 40), "");
  auto* zones = Find<QComboBox>(*window_, "cbTrains");
  auto* gauge = Find<QProgressBar>(*window_, "CGauge");
  auto* status_timer = Find<QTimer>(*window_, "StatusTimer");
  EXPECT_FALSE(status_timer->isActive());
  on_document_ = [&] {
    if (documents_ == 2) {
      zones->setCurrentIndex(zones->findText("Other"));
      // Sent by hand because changing the index in code does not count as a user's choice.
      emit zones->activated(zones->currentIndex());
      EXPECT_EQ(window_->StatusPanelText(0), "Other");
      EXPECT_EQ(window_->StatusPanelText(1), "Ready");
      EXPECT_TRUE(gauge->isHidden());
      // The timer runs just for this detour: it was idle before the job, and it is what returns
      // the display to the progress.
      EXPECT_TRUE(status_timer->isActive());
    } else if (documents_ == 3) {
      // Called directly, so the test does not depend on how long the job takes compared with the
      // timer's interval.
      window_->StatusTimerTimer();
      EXPECT_FALSE(gauge->isHidden());
      EXPECT_EQ(window_->StatusPanelText(0), "Docs");
    } else if (documents_ == 4) {
      // The count went on while the gauge was hidden. Had it started again with the return to
      // "Docs", it would be lower at the fourth document.
      EXPECT_EQ(gauge->value(), 3);  // goes on from where it stood
    }
  };
  Find<QToolButton>(*window_, "ToolButtonUpdate")->click();
  // The job finishes on "Docs" but leaves the user's choice of another zone alone.
  EXPECT_EQ(program.si_qx->TrainList->CurrentName(), "Other");
}

// The close request first stops the job and is refused. The window then closes from the event
// loop, after the update has returned, so the engine is not freed under a job that still uses it.
TEST_F(MainWindowSearchTest, ClosingDuringAnUpdateStopsItWaitsAndThenClosesByItself) {
  // A run to the end would report 400 documents, far above the bound checked below.
  program.si_qx->TrainList->SetZoneLists("Docs", kTypes, ZoneFolder("/z/a", 400), "");
  window_->show();
  QSignalSpy closed(window_.get(), &TFMain::Closed);
  on_document_ = [&] {
    if (documents_ == 3) {
      // close() returns false because the window ignores the request while the job runs.
      EXPECT_FALSE(window_->close());
    }
  };
  Find<QToolButton>(*window_, "ToolButtonUpdate")->click();
  EXPECT_LT(documents_, 370);  // stopped early
  EXPECT_TRUE(window_->isVisible());
  // Still open when the click returns: the closing needs the event loop, which the wait below
  // provides.
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 3000));
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(program.si_qx, nullptr);  // the zone list was saved and the engine freed
  ASSERT_TRUE(ReadPlacement(kKey + "\\Config\\Common", "FMain").has_value());
  // The window keeps its width after it is hidden, so the stored value can still be compared with
  // it.
  EXPECT_EQ(ReadPlacement(kKey + "\\Config\\Common", "FMain")->width, window_->width());
}

// A folder that is away, such as an unmounted disk, must cost the user neither the zones nor the
// setting that points to it.
TEST_F(MainWindowTest, AMissingIndexFolderKeepsTheZonesUnavailableUntilItIsBack) {
  OpenWindow();
  MakeZone("Docs", "/z/a", 3);
  Find<QComboBox>(*window_, "cbQuest")->setEditText("common");
  Find<QPushButton>(*window_, "bbFind")->click();
  const std::string folder = RegReadString(RegRoot::CurrentUser, kKey, "DBPath");
  // Closed before the folder is moved, so the zone list is saved and the search interface released
  // while the folder is still there.
  CloseWindow();
  const std::string away = folder + ".unmounted";
  std::filesystem::rename(folder, away);

  env.ClearMessages();
  OpenWindow();
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_TRUE(env.Messages()[0].text.starts_with("The index folder " + folder + " cannot be found."));
  // Both halves matter: a changed DBPath or a fresh folder at the old place would hide the real
  // index when it comes back.
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kKey, "DBPath"), folder);
  EXPECT_FALSE(DirectoryExists(folder));  // no new folder in its place
  EXPECT_EQ(program.si_qx->TrainList->Names, std::vector<std::string>{"Docs"});
  EXPECT_EQ(program.si_qx->TrainList->GetStatus("Docs"), kZoneUnavailable);
  // The history lives in the registry and not in the index folder, so it is there regardless.
  EXPECT_EQ(Items(*Find<QComboBox>(*window_, "cbQuest")),
            QStringList({"common", kClearHistoryEntry}));

  std::filesystem::rename(away, folder);
  // A refresh is enough to find the zone ready again; the window does not have to be opened anew.
  window_->RefreshZoneList();
  EXPECT_EQ(program.si_qx->TrainList->GetStatus("Docs"), kZoneReady);
  EXPECT_EQ(Find<QComboBox>(*window_, "cbTrains")->count(), 1);
}

// Both zones are due at once. The first tick updates A and leaves B as it was, and the second tick
// updates B.
TEST_F(MainWindowTest, TheScheduledCheckUpdatesOneDueZonePerTickAndNoneWhileAJobRuns) {
  OpenWindow();
  MakeZone("A", "/z/a", 3);
  MakeZone("B", "/z/b", 3);
  // Three days back with a daily schedule makes both zones clearly due.
  const int32_t long_ago = TodayDayNumber() - 3;
  for (const char* name : {"A", "B"}) {
    TTrain& zone = *program.si_qx->TrainList->Find(name);
    zone.Shedule = kEveryDay;
    zone.LastUpdate = long_ago;
    // Stored as well as set in memory, so the two agree if a zone is read from its file again.
    ASSERT_TRUE(zone.StoreShedule() && zone.StoreLastUpdate());
  }
  auto last_updates = [this] {
    return std::pair(program.si_qx->TrainList->Find("A")->LastUpdate,
                     program.si_qx->TrainList->Find("B")->LastUpdate);
  };
  auto* main_timer = Find<QTimer>(*window_, "MainTimer");
  EXPECT_TRUE(main_timer->isActive());
  // In milliseconds: half an hour between two checks.
  EXPECT_EQ(main_timer->interval(), 1800000);

  // Two independent signs of work in progress. The second marks only B as updating, yet the due
  // zone A must wait as well.
  const struct {
    const char* while_running;
    std::function<void(bool)> set;
  } jobs[] = {
      {"a document count", [this](bool on) { program.si_qx->Busy = on ? 1 : 0; }},
      {"a zone job",
       [this](bool on) {
         program.si_qx->TrainList->SetStatus("B", on ? kZoneUpdating : kZoneReady);
       }},
  };
  for (const auto& job : jobs) {
    SCOPED_TRACE(job.while_running);
    job.set(true);
    window_->MainTimerTimer();
    // Taken back before the check, so a failed comparison does not leave the window busy for the
    // next case.
    job.set(false);
    EXPECT_EQ(last_updates(), std::pair(long_ago, long_ago));
  }

  // Stop while nothing runs changes nothing, and the next update still runs to its end.
  Find<QToolButton>(*window_, "ToolButtonStop")->click();
  EXPECT_TRUE(shown.empty());
  window_->MainTimerTimer();
  // "A" now has today's number while B still has the old one, so a single tick did not run both.
  EXPECT_EQ(last_updates(), std::pair(TodayDayNumber(), long_ago));
  window_->MainTimerTimer();
  EXPECT_EQ(last_updates(), std::pair(TodayDayNumber(), TodayDayNumber()));
  // The timer has to keep running after its work, or later days would get no updates.
  EXPECT_TRUE(main_timer->isActive());
  EXPECT_TRUE(shown.empty());
}

TEST_F(MainWindowTest, WithoutAProgramFolderEveryCommandIsRefusedAndTheFirstTickEndsTheProgram) {
  // Replaces the program folder the fixture stored. It has to happen before the window opens,
  // because that is when the search interface is made or, as here, left out.
  ASSERT_TRUE(RegWriteStr(RegRoot::LocalMachine, kKey, "Path", ""));
  TFMain& window = OpenWindow();
  EXPECT_EQ(program.si_qx, nullptr);
  const int height = window.height();
  QTest::mouseClick(Find<TLinkLabel>(window, "lbArea"), Qt::LeftButton);
  // The link is refused too: without a search interface the zone manager has nothing to show, so
  // the window keeps its height.
  EXPECT_EQ(window.height(), height);
  Find<QPushButton>(window, "bbFind")->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, kCannotStart);

  QSignalSpy closed(&window, &TFMain::Closed);
  // Stands in for the first tick. Closed is counted right after the call, so the window closes
  // within it and does not wait for the event loop.
  window.MainTimerTimer();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(shown.back().text, kCannotStart);
}

// Three clicks open, close and open again. Comparing with the height at the start each time shows
// that no pixels are gained or lost on the way.
TEST_F(MainWindowTest, TheZoneManagerGrowsTheWindowAndShrinksItBackByTheSameAmount) {
  TFMain& window = OpenWindow();
  auto* link = Find<TLinkLabel>(window, "lbArea");
  auto* panel = Find<QWidget>(window, "sbArea");
  const int closed_height = window.height();
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(window.height(), closed_height + 127);
  EXPECT_FALSE(panel->isHidden());
  EXPECT_EQ(panel->height(), 108);
  // bottom() of a QRect is its last row, y + height - 1, so this equality means that the panel
  // ends directly above the status bar, without gap or overlap.
  EXPECT_EQ(panel->geometry().bottom(), Find<QWidget>(window, "StatusBar")->y() - 1);
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(window.height(), closed_height);
  EXPECT_TRUE(panel->isHidden());
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(window.height(), closed_height + 127);
}

TEST_F(MainWindowTest, AfterTheWizardMadeAZoneTheStatusBarNamesTheNewCurrentZone) {
  TFMain& window = OpenWindow();
  MakeZone("Docs", "/z/a", 3);
  // Puts the old zone's name in the status bar first, so the check at the end proves a change and
  // not a panel that was empty before.
  window.ShowZoneStatus("Docs", "");
  ASSERT_EQ(window.StatusPanelText(0), "Docs");
  // What the wizard's last page does: the zone made and current, then the list changed.
  ASSERT_EQ(program.si_qx->CreateBase("Letters", kTypes, ZoneFolder("/z/b", 2), ""), QX_OK);
  // Selected before the window is told, since ZoneListChanged takes the current zone from the
  // list.
  program.si_qx->SelectZone("Letters");
  window.ZoneListChanged();
  EXPECT_EQ(Find<QComboBox>(window, "cbTrains")->currentText(), "Letters");
  EXPECT_EQ(window.StatusPanelText(0), "Letters");
}

// The first start without a zone opens the zone manager and offers the wizard; a zone the
// installation made ("Samples") counts as a zone.
TEST_F(MainWindowTest, TheFirstStartWithoutAZoneOpensTheZoneManagerAndOffersTheWizard) {
  // Made and connected before Start, so the wizard's first page is there to answer when the window
  // asks for it.
  TFWSelect first_page(program);
  TFMain& window = OpenWindow();
  QObject::connect(&window, &TFMain::ZoneWizardRequested, &first_page, &TFWSelect::StartZoneWizard);
  window.Start(false);
  EXPECT_FALSE(Find<QWidget>(window, "sbArea")->isHidden());
  // The panel is open as soon as Start returns, but the offer comes later from the event loop and
  // has to be waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
  EXPECT_EQ(shown[0].kind, MessageKind::kConfirmation);
  EXPECT_EQ(shown[0].text, kNoZoneYet);
  EXPECT_TRUE(first_page.isVisible());
  first_page.close();
  CloseWindow();

  shown.clear();
  OpenWindow();
  MakeZone("Samples", "/z/samples", 3);
  // Closed and opened again so that "Samples" is found as a stored zone, as on a real second
  // start.
  CloseWindow();
  TFMain& again = OpenWindow();
  again.Start(false);
  // Lets pending events run once; an offer queued by Start would show up here.
  QTest::qWait(0);
  EXPECT_TRUE(Find<QWidget>(again, "sbArea")->isHidden());
  EXPECT_TRUE(shown.empty());
}

// Tab walks through the four links, and Space on the zone manager link opens the panel.
TEST_F(MainWindowTest, TheLinksAreReachedWithTabAndClickedWithTheKeyboard) {
  TFMain& window = OpenWindow();
  MakeZone("Docs", "/z/a", 3);
  window.Start(false);
  // Focus moves only in an active window, and the loop below sends each key to whichever widget
  // has the focus at that moment.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  Find<QWidget>(window, "lbHome")->setFocus();
  QStringList reached;
  for (int tab = 0; tab < 4; ++tab) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached << QApplication::focusWidget()->objectName();
  }
  // Starting from lbHome, four presses must give exactly these links in this order, with no other
  // control in between.
  EXPECT_EQ(reached, QStringList({"lbHelp", "lbArea", "lbOptions", "lbAbout"}));
  auto* area = Find<TLinkLabel>(window, "lbArea");
  area->setFocus();
  QTest::keyClick(area, Qt::Key_Space);
  EXPECT_FALSE(Find<QWidget>(window, "sbArea")->isHidden());
}

// A control the keyboard reaches looks different from the same control without the focus:
// "Find It!" (the default button, whose edge alone looks the same focused or not) and a link.
TEST_F(MainWindowTest, TheControlsTheKeyboardReachesShowTheFocus) {
  TFMain& window = OpenWindow();
  MakeZone("Docs", "/z/a", 3);
  window.Start(false);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const char* name : {"bbFind", "lbHelp"}) {
    SCOPED_TRACE(name);
    auto* control = Find<QWidget>(window, name);
    // Moves the focus away first, so that the picture taken next is of the control without it.
    Find<QWidget>(window, "cbQuest")->setFocus();
    const QImage unfocused = control->grab().toImage();
    // Walks there with Tab instead of calling setFocus, because Qt styles may draw the focus mark
    // only after the keyboard was used to move it.
    while (QApplication::focusWidget() != control) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_NE(control->grab().toImage(), unfocused);
  }
}

// Each command is clicked with an empty selector and must answer with one request to pick a zone,
// and nothing else.
TEST_F(MainWindowTest, WithoutZonesTheZoneCommandsAskForAZone) {
  TFMain& window = OpenWindow();
  window.RefreshZoneList();
  EXPECT_EQ(Find<QComboBox>(window, "cbTrains")->count(), 0);
  for (const char* button : {"ToolButtonDelete", "ToolButtonUpdate", "ToolButtonShedule"}) {
    SCOPED_TRACE(button);
    shown.clear();
    Find<QToolButton>(window, button)->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kSelectZone);
  }
}

// Goes through the question twice, first answered with no and then with yes. After the deletion
// the remaining zone becomes current, and the status bar follows it.
TEST_F(MainWindowTest, DelAsksFirstAndRemovesTheZoneFromTheSelector) {
  TFMain& window = OpenWindow();
  MakeZone("Docs", "/z/a", 3);
  MakeZone("Other", "/z/b", 3);
  auto* zones = Find<QComboBox>(window, "cbTrains");
  ASSERT_EQ(Items(*zones), QStringList({"Docs", "Other"}));
  EXPECT_EQ(zones->currentText(), "Docs");

  confirm_answer = false;
  Find<QToolButton>(window, "ToolButtonDelete")->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, MessageKind::kConfirmation);
  EXPECT_EQ(shown[0].text, "Are you sure you want to delete Search Zone?\nDocs");
  EXPECT_EQ(zones->count(), 2);

  confirm_answer = true;
  Find<QToolButton>(window, "ToolButtonDelete")->click();
  EXPECT_EQ(Items(*zones), QStringList({"Other"}));
  EXPECT_EQ(zones->currentText(), "Other");
  EXPECT_EQ(window.StatusPanelText(0), "Other");
  EXPECT_EQ(window.StatusPanelText(1), "Ready");
}

// The schedule is changed only in memory after the zone was made, so the dialog has to take its
// value from the current zone at the click.
TEST_F(MainWindowTest, ScheduleShowsTheCurrentZonesChoiceModeless) {
  TFShedule dialog(program);
  TFMain& window = OpenWindow();
  ConnectWindows(window, dialog);
  MakeZone("Docs", "/z/a", 3);
  program.si_qx->TrainList->Current->Shedule = kEveryMonth;
  Find<QToolButton>(window, "ToolButtonShedule")->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.isModal());
  EXPECT_EQ(dialog.Schedule(), kEveryMonth);
  EXPECT_TRUE(shown.empty());
}

// Which branch runs depends on the desktop. Without a notification area a hidden window could not
// be brought back by the user, so it is minimised and stays reachable.
TEST_F(MainWindowTest, StartingInTheTrayWithoutANotificationAreaMinimisesTheWindow) {
  TFMain& window = OpenWindow();
  window.Start(true);
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.findChild<QSystemTrayIcon*>("RxTrayIcon")->isVisible());
  } else {
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
  }
}

}  // namespace
}  // namespace qx::test
