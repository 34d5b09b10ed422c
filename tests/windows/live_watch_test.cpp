// The watch the window program runs beside itself for the live zones: started only when a zone is
// live, its lines handed on as they come, a change on disk searchable through it, and ended with
// the window (Stop) without waiting for anything.
#include "app/live_watch.h"

#include <signal.h>

#include <QTest>
#include <cstdlib>
#include <string>

#include "tests/cli/cli_process.h"
#include "tests/installer/installed_program.h"
#include "tests/windows/support/window_test.h"

namespace qx::test {
namespace {

constexpr int kLongestWaitMs = 30'000;

class LiveWatchTest : public WindowTest {
 protected:
  void SetUp() override {
    InstallProgram(env);
    setenv("XDG_DATA_HOME", env.Path("data").c_str(), 1);
    env.WriteFile("docs/keeper.txt", "The lighthouse keeper wrote a journal.");
    ASSERT_EQ(RunCli(env, {"create", "Docs", "--type", "txt", "--dir", env.Path("docs")}).status,
              0);
    ASSERT_EQ(RunCli(env, {"schedule", "Docs", "live"}).status, 0);
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  bool ReportedWithin(const QString& line) {
    return QTest::qWaitFor([&] { return lines_.contains(line); }, kLongestWaitMs);
  }

  QStringList lines_;
};

TEST_F(LiveWatchTest, RunsWhileAZoneIsLiveAndHandsOnWhatItIndexed) {
  TLiveWatch watch(CliPath());
  QObject::connect(&watch, &TLiveWatch::Reported, [&](const QString& line) { lines_ << line; });
  watch.Follow(false);
  EXPECT_FALSE(watch.Running());

  watch.Follow(true);
  EXPECT_TRUE(watch.Running());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !lines_.filter("Docs: updated").isEmpty(); }, kLongestWaitMs))
      << lines_.join('\n').toStdString();
  env.WriteFile("docs/letter.txt", "A letter about the comet.");
  const std::string letter = env.Path("docs") + "/letter.txt";
  EXPECT_TRUE(ReportedWithin(QString::fromStdString("Docs: indexed " + letter)))
      << lines_.join('\n').toStdString();
  EXPECT_EQ(RunCli(env, {"search", "Docs", "comet", "--paths"}).out, letter + "\n");

  watch.Stop();
  EXPECT_FALSE(watch.Running());
}

// The window's watch beside one the user runs as a service: it waits, and says so.
TEST_F(LiveWatchTest, BesideAnotherWatchItWaitsAndSaysSo) {
  BackgroundProgram service(env, BackgroundProgram::Cli({"watch"}));
  TLiveWatch watch(CliPath());
  QStringList notices;
  QObject::connect(&watch, &TLiveWatch::Notice, [&](const QString& line) { notices << line; });
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return service.OutputSoFar().find("Docs: updated") != std::string::npos; },
      kLongestWaitMs));
  watch.Follow(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, kLongestWaitMs));
  EXPECT_TRUE(notices.value(0).startsWith("another \"quarrix-cli watch\" keeps the live zones"))
      << notices.join('\n').toStdString();
  watch.Stop();
  service.Signal(SIGTERM);
  EXPECT_EQ(service.Wait().status, 0);
}

}  // namespace
}  // namespace qx::test
