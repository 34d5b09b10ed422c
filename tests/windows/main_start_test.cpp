// The start of the program: the command line, the single-instance rule, the windows made and
// connected, and the program itself run as a user runs it (a second start, "/R" without a display,
// the end on SIGTERM).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLockFile>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <signal.h>

#include <fstream>
#include <string>

#include "app/help.h"
#include "app/link_label.h"
#include "app/options.h"
#include "app/single_instance.h"
#include "app/start_up.h"
#include "browser/hit_view_widget.h"
#include "browser/results_browser.h"
#include "platform/files.h"
#include "search/placement.h"
#include "tests/windows/main_window_fixture.h"

namespace qx::test {
namespace {

// Checks the start from the inside out: first the parsing of the arguments, the lock and the help
// pages as plain calls, then the windows made in this process, and last the built program as a
// child process. The child gets the test's environment, so it works on the same settings and
// folders and the test can read afterwards what it stored. Tests that end a child with SIGTERM
// first wait until its handler is in place, since the signal would otherwise kill it and no
// orderly exit could be seen.
TEST(StartCommandTest, TheFirstArgumentIsComparedWithoutCaseAndStartMinimisedWins) {
  // With the start minimised option set, "/R" and its file are both dropped: the mode is kTray and
  // plugin_file is empty. Without that option "/R" alone still means kInstallPlugin, with an empty
  // file, and an unknown switch such as "/x" is a normal start.
  const struct {
    QStringList arguments;
    int32_t options;
    StartMode mode;
    std::string plugin_file;
  } cases[] = {
      {{}, 0, StartMode::kNormal, ""},
      {{"/S"}, 0, StartMode::kTray, ""},
      {{"/s"}, 0, StartMode::kTray, ""},
      {{"/r", "/tmp/plug in.so"}, 0, StartMode::kInstallPlugin, "/tmp/plug in.so"},
      {{"/R"}, 0, StartMode::kInstallPlugin, ""},
      {{"/x"}, 0, StartMode::kNormal, ""},
      {{}, kOptionStartMinimized, StartMode::kTray, ""},
      {{"/R", "/tmp/plug.so"}, kOptionStartMinimized | kOptionStayOnTop, StartMode::kTray, ""},
      {{"/R", "/tmp/plug.so"}, kOptionStayOnTop, StartMode::kInstallPlugin, "/tmp/plug.so"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString() + " options " + std::to_string(c.options));
    const StartCommand command = ParseStartCommand(c.arguments, c.options);
    EXPECT_EQ(command.mode, c.mode);
    EXPECT_EQ(command.plugin_file, c.plugin_file);
  }
}

// The lock lives as long as the returned object. A second request for the same folder gets null
// even within one process, and resetting the first holder frees the folder for the next.
TEST_F(QuarrixTest, OnlyOneInstanceHoldsTheLockUntilItEnds) {
  const QString folder = QString::fromStdString(env.Dir());
  std::unique_ptr<QLockFile> first = AcquireSingleInstance(folder);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AcquireSingleInstance(folder), nullptr);
  first.reset();
  EXPECT_NE(AcquireSingleInstance(folder), nullptr);
}

TEST(HelpTest, EveryHelpContextOfTheWindowsHasItsPage) {
  for (const int context : {1010, 1015, 1020, 1050, 1060, 1070, 1080, 1120}) {
    const std::string page = HelpPagePath(SourceDataDir(), context);
    EXPECT_TRUE(FileExists(page)) << page;
  }
}

// The windows as the program makes them: each request reaches the window that answers it, and each
// event the windows that follow it.
TEST_F(MainWindowTest, MakeWindowsConnectsEachRequestToTheWindowThatAnswersIt) {
  // A Program of its own, apart from the fixture's, because MakeWindows builds the search
  // interface and the whole set of connected windows.
  Program windows;
  TFMain& main = windows.MakeWindows();
  ASSERT_NE(windows.si_qx, nullptr);
  ASSERT_EQ(windows.si_qx->CreateBase("Docs", kTypes, ZoneFolder("/z/a", 30), ""), QX_OK);
  main.RefreshZoneList();
  // The other windows are not reached through the main window, so they are looked up by object
  // name among the application's top-level widgets.
  const auto window = [](const char* name) {
    QWidget* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == name) found = top;
    }
    EXPECT_NE(found, nullptr) << "no window " << name;
    return found;
  };
  const auto click = [&main](const char* name) { Find<QAbstractButton>(main, name)->click(); };
  auto* new_zone = Find<QToolButton>(main, "ToolButtonNew");

  QTest::mouseClick(Find<TLinkLabel>(main, "lbAbout"), Qt::LeftButton);
  EXPECT_TRUE(window("FAbout")->isVisible());
  click("ToolButtonShedule");
  EXPECT_TRUE(window("FShedule")->isVisible());
  click("ToolButtonNew");
  ASSERT_TRUE(window("FWSelect")->isVisible());
  EXPECT_FALSE(new_zone->isEnabled()) << "zone jobs wait for the wizard";
  Find<QPushButton>(*window("FWSelect"), "bbNext")->click();
  EXPECT_TRUE(window("FWType")->isVisible());
  Find<QPushButton>(*window("FWType"), "bbCancel")->click();
  EXPECT_FALSE(window("FWType")->isVisible());
  EXPECT_TRUE(new_zone->isEnabled());

  Find<QComboBox>(main, "cbQuest")->setEditText("fizz");
  click("bbFind");
  auto* browser = dynamic_cast<TFBrows*>(window("FBrows"));
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(browser->isVisible());
  ASSERT_FALSE(browser->Blocks.empty());
  bool opened = false;
  // Has to be arranged before the action is triggered: the dialog is modal, so trigger() comes
  // back only after something has closed it, and "opened" is checked right after that.
  WhenModalOpens([&](QWidget& modal) {
    opened = modal.objectName() == "FOptions";
    static_cast<QDialog&>(modal).reject();
  });
  // The menu belongs to one result block, so it is prepared for the first block before its Options
  // action is looked up.
  browser->PrepareFileMenu(*browser->Blocks[0]);
  browser->pmFile->findChild<QAction*>("miOptions")->trigger();
  EXPECT_TRUE(opened) << "the browser's Options";

  // "Always On Top" from the main window's link: both windows follow it once the dialog closed.
  WhenModalOpens([](QWidget& modal) {
    Find<QCheckBox>(modal, "cbStayOnTop")->click();
    Find<QPushButton>(modal, "bbOk")->click();
  });
  QTest::mouseClick(Find<TLinkLabel>(main, "lbOptions"), Qt::LeftButton);
  EXPECT_TRUE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(browser->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  QTest::mouseClick(browser->Image1, Qt::LeftButton);  // "Find again!"
  EXPECT_FALSE(browser->isVisible());
  EXPECT_TRUE(main.isVisible());
}

// The program itself, in a child process with this test's settings and folders.
class ProgramTest : public MainWindowTest {
 protected:
  // The base class goes first because it sets XDG_DATA_HOME, and the copy of the environment taken
  // next has to contain it for the child to use the test's folders.
  void SetUp() override {
    MainWindowTest::SetUp();
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString(env.Path("")));
    // A leak report at exit would change the exit code, which these tests compare with 0 and 1.
    environment_.insert("ASAN_OPTIONS", "detect_leaks=0");
  }

  // The caller has to keep the returned object while the child should run, since destroying a
  // QProcess kills a child that is still running. The child's error output goes to the test's own.
  std::unique_ptr<QProcess> Start(const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QX_TEST_PROGRAM_PATH, arguments);
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
  }

  // True once the program has installed its handler of SIGTERM: from then on a SIGTERM is kept
  // until the main window has started and then closes it in order.
  static bool HandlesTerminate(const QProcess& process) {
    std::ifstream status("/proc/" + std::to_string(process.processId()) + "/status");
    for (std::string line; std::getline(status, line);) {
      // SigCgt is a hexadecimal mask of the caught signals in which signal n has bit n - 1.
      // SIGTERM is 15 on Linux, so a mask of 4000 means that it is handled.
      if (line.rfind("SigCgt:", 0) == 0) {
        return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
      }
    }
    // Also reached when the process has ended and its status file cannot be opened, so a waiting
    // caller polls until its timeout.
    return false;
  }

  // Tests may change it before they call Start; a child already running is not affected.
  QProcessEnvironment environment_;
};

// NormalExit for the first process shows that it ended by itself, because a process killed by the
// signal would be reported as CrashExit.
TEST_F(ProgramTest, ASecondStartEndsAtOnceAndSigtermClosesTheFirstInOrder) {
  std::unique_ptr<QProcess> first = Start({});
  ASSERT_TRUE(QTest::qWaitFor([&] { return HandlesTerminate(*first); }, 30000));

  std::unique_ptr<QProcess> second = Start({"/S"});
  ASSERT_TRUE(second->waitForFinished(30000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  // The second start must give way without disturbing the one that holds the lock.
  EXPECT_EQ(first->state(), QProcess::Running);

  first->terminate();  // SIGTERM
  ASSERT_TRUE(first->waitForFinished(30000));
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first->exitCode(), 0);
  // The orderly close saved the window's placement.
  EXPECT_TRUE(ReadPlacement(kKey + "\\Config\\Common", "FMain").has_value());
}

// Had the install switch won, the child would have ended by itself with code 1, as in the next
// test, instead of still running here.
TEST_F(ProgramTest, WithStartMinimisedSetTheInstallSwitchStartsTheProgramInstead) {
  ASSERT_TRUE(RegWriteInt(RegRoot::CurrentUser, kKey + "\\Config\\Common", "Options",
                          kOptionStartMinimized));
  std::unique_ptr<QProcess> process = Start({"/R", "/nowhere/plug.so"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return HandlesTerminate(*process); }, 30000));
  EXPECT_EQ(process->state(), QProcess::Running);
  process->terminate();
  ASSERT_TRUE(process->waitForFinished(30000));
  EXPECT_EQ(process->exitCode(), 0);
}

// Both ways of having nothing to install, no file named and a file that does not exist, end with
// code 1.
TEST_F(ProgramTest, InstallingAPlugInNeedsNoDisplayAndEndsAlsoWithoutAFile) {
  environment_.insert("QT_QPA_PLATFORM", "xcb");  // a window would fail without a display
  environment_.remove("DISPLAY");
  environment_.remove("WAYLAND_DISPLAY");
  for (const QStringList& arguments : {QStringList{"/r"}, QStringList{"/R", "/nowhere/plug.so"}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    std::unique_ptr<QProcess> process = Start(arguments);
    ASSERT_TRUE(process->waitForFinished(30000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 1);  // nothing was registered
  }
  // The main window stores its placement when it closes, so a missing value fits a run that never
  // had one.
  EXPECT_FALSE(ReadPlacement(kKey + "\\Config\\Common", "FMain").has_value());
}

}  // namespace
}  // namespace qx::test
