// The start of the program: the command line, the single-instance rule, and the program itself
// run as a user runs it (a second start, "/R" without a display, the end on SIGTERM).
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <signal.h>

#include <fstream>
#include <string>

#include "app/help.h"
#include "app/options.h"
#include "app/single_instance.h"
#include "app/start_up.h"
#include "platform/files.h"
#include "search/placement.h"
#include "tests/windows/main_window_fixture.h"

namespace qx::test {
namespace {

// Tests start-up on two levels: the parsing, lock and help page functions are called directly,
// while the ProgramTest cases launch the built program as a child process and judge it by its exit
// and by what it stored. The child works on the test's own settings through its environment, so a
// case writes settings before Start and reads results after the child has ended. Start returns
// before the program is ready; a case that wants to end a running child in order first polls
// HandlesTerminate.
TEST(StartCommandTest, TheFirstArgumentIsComparedWithoutCaseAndStartMinimisedWins) {
  // The option bit decides, not just any option: "/R" with a file gives kTray and no plug-in file
  // when kOptionStartMinimized is set, but kInstallPlugin with the file when only kOptionStayOnTop
  // is set. "/R" alone is still an install, with an empty file name.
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

TEST_F(QuarrixTest, OnlyOneInstanceHoldsTheLockUntilItEnds) {
  const QString folder = QString::fromStdString(env.Dir());
  std::unique_ptr<QLockFile> first = AcquireSingleInstance(folder);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AcquireSingleInstance(folder), nullptr);
  // Destroying the QLockFile releases the lock, so the holder of the pointer decides how long the
  // instance counts as running.
  first.reset();
  EXPECT_NE(AcquireSingleInstance(folder), nullptr);
}

TEST(HelpTest, EveryHelpContextOfTheWindowsHasItsPage) {
  for (const int context : {1010, 1015, 1020, 1050, 1060, 1070, 1080, 1120}) {
    const std::string page = HelpPagePath(SourceDataDir(), context);
    EXPECT_TRUE(FileExists(page)) << page;
  }
}

// The program itself, in a child process with this test's settings and folders.
class ProgramTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A copy of the environment as it stands now. It has to follow the base set-up, which sets
    // XDG_DATA_HOME; a later setenv would not reach the child.
    environment_ = QProcessEnvironment::systemEnvironment();
    // Children started by one case share this runtime folder, which lies in the test's folder and
    // not in the user's session.
    environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString(env.Path("")));
    // In a build with AddressSanitizer a leak report at exit would change the exit code that the
    // cases compare.
    environment_.insert("ASAN_OPTIONS", "detect_leaks=0");
  }

  // Returns once the process exists, not once it is ready. Destroying the QProcess kills a child
  // that still runs, so a failed case leaves none behind.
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
      if (line.rfind("SigCgt:", 0) == 0) {
        // SigCgt is a hexadecimal mask of the caught signals in which signal n has bit n - 1:
        // SIGTERM is 15, so bit 14, 0x4000.
        return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
      }
    }
    // Also reached when the status file cannot be opened; the caller's wait then polls on until
    // its time is up.
    return false;
  }

  QProcessEnvironment environment_;
};

TEST_F(ProgramTest, ASecondStartEndsAtOnceAndSigtermClosesTheFirstInOrder) {
  std::unique_ptr<QProcess> first = Start({});
  ASSERT_TRUE(QTest::qWaitFor([&] { return HandlesTerminate(*first); }, 30000));

  std::unique_ptr<QProcess> second = Start({"/S"});
  ASSERT_TRUE(second->waitForFinished(30000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);

  first->terminate();  // SIGTERM
  ASSERT_TRUE(first->waitForFinished(30000));
  // Without a handler SIGTERM would kill the process, which QProcess reports as CrashExit.
  EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first->exitCode(), 0);
  // The orderly close saved the window's placement.
  EXPECT_TRUE(ReadPlacement(kKey + "\\Config\\Common", "FMain").has_value());
}

TEST_F(ProgramTest, WithStartMinimisedSetTheInstallSwitchStartsTheProgramInstead) {
  ASSERT_TRUE(RegWriteInt(RegRoot::CurrentUser, kKey + "\\Config\\Common", "Options",
                          kOptionStartMinimized));
  std::unique_ptr<QProcess> process = Start({"/R", "/nowhere/plug.so"});
  // In install mode this missing file would end the process with code 1, as the next test shows,
  // and the handler would not be seen in a running process.
  ASSERT_TRUE(QTest::qWaitFor([&] { return HandlesTerminate(*process); }, 30000));
  EXPECT_EQ(process->state(), QProcess::Running);
  process->terminate();
  ASSERT_TRUE(process->waitForFinished(30000));
  EXPECT_EQ(process->exitCode(), 0);
}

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
  // An orderly close of the main window stores its placement, so its absence shows that neither
  // run got that far.
  EXPECT_FALSE(ReadPlacement(kKey + "\\Config\\Common", "FMain").has_value());
}

}  // namespace
}  // namespace qx::test
