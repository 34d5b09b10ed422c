// quarrix-cli watch as a child process over a live zone: each change on disk reaches the searches
// of other quarrix-cli processes, excluded folders stay out, and a watch started again catches up
// on what changed while none ran. Every wait polls the search, within a bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/installer/installed_program.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using Paths = std::set<std::string>;

constexpr auto kLongestWait = std::chrono::seconds(30);
constexpr auto kPollEvery = std::chrono::milliseconds(200);

class WatchTest : public test::QuarrixTest {
 protected:
  void SetUp() override {
    test::InstallProgram(env);
    setenv("XDG_DATA_HOME", env.Path("data").c_str(), 1);
    docs_ = env.Path("docs");
    outside_ = env.Path("outside");
    env.WriteFile("docs/keeper.txt", "The lighthouse keeper wrote a journal.");
    env.WriteFile("docs/garden.txt", "Tomatoes and beans grow in the garden.");
    env.WriteFile("docs/old/attic.txt", "An attic full of letters.");
    env.WriteFile("outside/incoming.txt", "A comet crossed the sky.");
    const test::CliOutcome created = test::RunCli(
        env, {"create", "Docs", "--type", "txt", "--dir", docs_, "--exclude", docs_ + "/skip"});
    ASSERT_EQ(created.status, 0) << created.err;
    ASSERT_EQ(test::RunCli(env, {"schedule", "Docs", "live"}).status, 0);
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  // Starts quarrix-cli watch and waits for its first update, after which every change is heard.
  std::unique_ptr<test::BackgroundProgram> StartWatch() {
    auto watch =
        std::make_unique<test::BackgroundProgram>(env, test::BackgroundProgram::Cli({"watch"}));
    EXPECT_TRUE(PrintsWithin(*watch, "Docs: updated"));
    return watch;
  }

  // Polls what the program wrote until it holds `text`.
  static bool PrintsWithin(const test::BackgroundProgram& program, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + kLongestWait;
    while (program.OutputSoFar().find(text) == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(kPollEvery);
    }
    return program.OutputSoFar().find(text) != std::string::npos;
  }

  Paths Found(const std::string& query, const std::string& zone = "Docs") {
    std::istringstream lines(test::RunCli(env, {"search", zone, query, "--paths"}).out);
    Paths paths;
    for (std::string line; std::getline(lines, line);) paths.insert(line);
    return paths;
  }

  // Polls the search until it finds exactly `expected`; what it found last.
  Paths FoundWithin(const std::string& query, const Paths& expected,
                    const std::string& zone = "Docs") {
    const auto end = std::chrono::steady_clock::now() + kLongestWait;
    Paths found = Found(query, zone);
    while (found != expected && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(kPollEvery);
      found = Found(query, zone);
    }
    return found;
  }

  std::string docs_;
  std::string outside_;
};

TEST_F(WatchTest, EveryChangeOnDiskReachesTheSearchWhileWatching) {
  const auto watch = StartWatch();
  struct Case {
    const char* change;
    std::function<void()> act;
    std::string query;
    Paths expected;
  };
  const std::string& d = docs_;
  const std::string& o = outside_;
  const Case cases[] = {
      {"edit", [&] { env.WriteFile("docs/keeper.txt", "The keeper saw a nebula."); }, "nebula",
       {d + "/keeper.txt"}},
      // The same stamp (modification time to two seconds) as the version indexed: read again all
      // the same.
      {"edit keeping the time",
       [&] {
         const fs::file_time_type time = fs::last_write_time(d + "/keeper.txt");
         env.WriteFile("docs/keeper.txt", "The keeper saw a supernova.");
         fs::last_write_time(d + "/keeper.txt", time);
       },
       "supernova", {d + "/keeper.txt"}},
      {"create", [&] { env.WriteFile("docs/new.txt", "A quasar far away."); }, "quasar",
       {d + "/new.txt"}},
      {"delete", [&] { fs::remove(d + "/garden.txt"); }, "tomatoes", {}},
      {"rename", [&] { fs::rename(d + "/keeper.txt", d + "/renamed.txt"); }, "supernova",
       {d + "/renamed.txt"}},
      {"move in", [&] { fs::rename(o + "/incoming.txt", d + "/incoming.txt"); }, "comet",
       {d + "/incoming.txt"}},
      {"move out", [&] { fs::rename(d + "/renamed.txt", o + "/renamed.txt"); }, "supernova", {}},
      {"folder with files",
       [&] {
         env.WriteFile("docs/sub/a.txt", "A pulsar.");
         env.WriteFile("docs/sub/deep/b.txt", "Another pulsar.");
       },
       "pulsar", {d + "/sub/a.txt", d + "/sub/deep/b.txt"}},
      {"folder deleted", [&] { fs::remove_all(d + "/old"); }, "attic", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.act();
    EXPECT_EQ(FoundWithin(c.query, c.expected), c.expected);
  }

  // An excluded folder stays out: once a file written after it is found, it would be too.
  env.WriteFile("docs/skip/x.txt", "A galaxy.");
  env.WriteFile("docs/marker.txt", "A marker.");
  EXPECT_EQ(FoundWithin("marker", {d + "/marker.txt"}), Paths{d + "/marker.txt"});
  EXPECT_EQ(Found("galaxy"), Paths{});

  watch->Signal(SIGTERM);
  const test::CliOutcome ended = watch->Wait();
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_NE(ended.out.find("Docs: indexed " + d + "/new.txt\n"), std::string::npos) << ended.out;
  EXPECT_NE(ended.out.find("Docs: removed " + d + "/garden.txt\n"), std::string::npos);
}

TEST_F(WatchTest, AWatchStartedAgainCatchesUpAndCtrlCEndsIt) {
  auto watch = StartWatch();
  watch->Signal(SIGINT);
  EXPECT_EQ(watch->Wait().status, 0);

  env.WriteFile("docs/later.txt", "A meteor fell while nobody watched.");
  fs::remove(docs_ + "/garden.txt");
  watch = StartWatch();
  EXPECT_EQ(FoundWithin("meteor", {docs_ + "/later.txt"}), Paths{docs_ + "/later.txt"});
  EXPECT_EQ(Found("tomatoes"), Paths{});
  watch->Signal(SIGINT);
  EXPECT_EQ(watch->Wait().status, 0);
}

// Without names, watch follows the zones other programs make live, drop or delete while it runs.
TEST_F(WatchTest, AWatchOfTheLiveZonesFollowsTheStoredZones) {
  const auto watch = StartWatch();
  env.WriteFile("notes/first.txt", "A harbour at dawn.");
  ASSERT_EQ(test::RunCli(env, {"create", "Notes", "--type", "txt", "--dir", env.Path("notes")})
                .status,
            0);
  ASSERT_EQ(test::RunCli(env, {"schedule", "Notes", "live"}).status, 0);
  EXPECT_TRUE(PrintsWithin(*watch, "Notes: updated"));
  env.WriteFile("notes/second.txt", "A lantern in the fog.");
  const Paths second{env.Path("notes") + "/second.txt"};
  EXPECT_EQ(FoundWithin("lantern", second, "Notes"), second);

  ASSERT_EQ(test::RunCli(env, {"schedule", "Docs", "weekly"}).status, 0);
  EXPECT_TRUE(PrintsWithin(*watch, "Docs: no longer watched"));
  env.WriteFile("docs/unseen.txt", "An anchor.");
  env.WriteFile("notes/third.txt", "A buoy.");
  const Paths third{env.Path("notes") + "/third.txt"};
  EXPECT_EQ(FoundWithin("buoy", third, "Notes"), third);
  EXPECT_EQ(Found("anchor"), Paths{});

  ASSERT_EQ(test::RunCli(env, {"delete", "Notes"}).status, 0);
  EXPECT_TRUE(PrintsWithin(*watch, "Notes: no longer watched"));
  watch->Signal(SIGTERM);
  EXPECT_EQ(watch->Wait().status, 0);
}

// A zone folder that goes away (a disk unmounted, a folder moved elsewhere) and comes back is
// watched again: what it holds is found again and a file written into it afterwards too.
TEST_F(WatchTest, AZoneFolderThatComesBackIsWatchedAgain) {
  const auto watch = StartWatch();
  const Paths keeper{docs_ + "/keeper.txt"};
  fs::rename(docs_, outside_ + "/docs");
  EXPECT_EQ(FoundWithin("lighthouse", {}), Paths{});
  fs::rename(outside_ + "/docs", docs_);
  EXPECT_EQ(FoundWithin("lighthouse", keeper), keeper);
  env.WriteFile("docs/back.txt", "A lighthouse again.");
  const Paths both{docs_ + "/back.txt", docs_ + "/keeper.txt"};
  EXPECT_EQ(FoundWithin("lighthouse", both), both);
  watch->Signal(SIGTERM);
  EXPECT_EQ(watch->Wait().status, 0);
}

// A second watch of the live zones (the window program's beside the user's service) waits and
// takes over when the first ends, so no change is indexed twice.
TEST_F(WatchTest, OnlyOneWatchOfTheLiveZonesRunsAtATime) {
  auto first = StartWatch();
  test::BackgroundProgram second(env, test::BackgroundProgram::Cli({"watch"}));
  env.WriteFile("docs/while.txt", "A lighthouse beam.");
  const Paths while_first{docs_ + "/while.txt"};
  EXPECT_EQ(FoundWithin("beam", while_first), while_first);
  EXPECT_EQ(second.OutputSoFar(), "");

  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait().status, 0);
  EXPECT_TRUE(PrintsWithin(second, "Docs: updated"));
  env.WriteFile("docs/after.txt", "A foghorn.");
  const Paths after{docs_ + "/after.txt"};
  EXPECT_EQ(FoundWithin("foghorn", after), after);
  second.Signal(SIGTERM);
  const test::CliOutcome ended = second.Wait();
  EXPECT_EQ(ended.status, 0);
  EXPECT_NE(ended.err.find("another \"quarrix-cli watch\" keeps the live zones up to date"),
            std::string::npos)
      << ended.err;
}

TEST_F(WatchTest, WithoutALiveZoneOrWithAnUnknownOneWatchRefuses) {
  ASSERT_EQ(test::RunCli(env, {"schedule", "Docs", "weekly"}).status, 0);
  const test::CliOutcome none = test::RunCli(env, {"watch"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no live search zone"), std::string::npos) << none.err;
  const test::CliOutcome unknown = test::RunCli(env, {"watch", "Nothing"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no search zone \"Nothing\""), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace qx
