// One set of zones for every Quarrix process: quarrix-cli in child processes and a search
// interface held by this process (as the window program holds one) change the same zones, and
// neither undoes what the other did. Each scenario is a test of its own; the interleaved jobs run
// two shell loops of quarrix-cli at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/registry_list.h"
#include "engine/result_codes.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/system_info.h"
#include "search/day_number.h"
#include "search/first_run.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "tests/cli/cli_process.h"
#include "tests/installer/installed_program.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// A std::string rather than the constant itself, so that the helpers can append subkeys such as
// "\\DataBases" to it with +.
const std::string kKey(SettingsKey);
const std::string kTxt = "TxtConv.TXT";

class SharedZonesTest : public test::QuarrixTest {
 protected:
  // The program is installed first because both RunFirstRunSetup and the search interface take the
  // Path value read from the registry afterwards. XDG_DATA_HOME is set before either runs,
  // replacing any value the machine already has. The folder that RunFirstRunSetup returns is where
  // the tests look for zone folders.
  void SetUp() override {
    test::InstallProgram(env);
    setenv("XDG_DATA_HOME", env.Path("data").c_str(), 1);
    docs_ = env.Path("docs");
    env.WriteFile("docs/keeper.txt", "The lighthouse keeper wrote a journal.");
    env.WriteFile("more/garden.txt", "Tomatoes and beans grow in the garden.");
    index_ = RunFirstRunSetup(RegReadString(RegRoot::LocalMachine, kKey, "Path"));
    si_ = std::make_unique<TSI_QX>(RegReadString(RegRoot::LocalMachine, kKey, "Path"), kKey,
                                   stop_requested_);
    ASSERT_EQ(si_->StartStatus, QX_OK);
  }
  // The search interface goes first, so that its destructor still runs with the test's data folder
  // in the environment. A test may have reset it already; a second reset does nothing.
  void TearDown() override {
    si_.reset();
    unsetenv("XDG_DATA_HOME");
  }

  test::CliOutcome Run(const std::vector<std::string>& args) { return test::RunCli(env, args); }

  // The zone names the other process sees now.
  std::vector<std::string> WindowZones() {
    // Refreshing comes first so that the list takes in what child processes did. The names are
    // returned as a copy, which later refreshes cannot change.
    si_->RefreshZones();
    return si_->TrainList->Names;
  }
  // Sorted because the order of the stored entries depends on which process registered its zone
  // first; Folders sorts the same way, so the two compare directly.
  std::vector<std::string> StoredFolders() const {
    std::vector<std::string> folders =
        ReadRegistryList(RegRoot::CurrentUser, kKey + "\\DataBases");
    std::sort(folders.begin(), folders.end());
    return folders;
  }
  // Reads the zone's database.ini from disk on each call, past anything the search interface holds
  // in memory. "<no file>" keeps a file that failed to load apart from an empty value.
  std::string ZoneValue(const std::string& zone, const std::string& key) const {
    IniFile ini(JoinPath(JoinPath(index_, zone), "database.ini"));
    return ini.Load() ? ini.ReadString("DataBase", key) : "<no file>";
  }
  std::vector<std::string> Folders(const std::vector<std::string>& zones) const {
    std::vector<std::string> folders;
    for (const std::string& zone : zones) folders.push_back(JoinPath(index_, zone));
    std::sort(folders.begin(), folders.end());
    return folders;
  }

  std::string docs_;
  std::string index_;
  // Declared before si_, whose constructor receives it: members are destroyed in reverse order, so
  // it outlives the search interface.
  int32_t stop_requested_ = 0;
  std::unique_ptr<TSI_QX> si_;
};

TEST_F(SharedZonesTest, ZonesCreatedInEitherProcessAreKeptByBoth) {
  ASSERT_EQ(si_->CreateBase("Window1", kTxt, docs_, ""), QX_OK);
  ASSERT_EQ(Run({"create", "Cli1", "--type", "txt", "--dir", docs_}).status, 0);
  // The window's next zone must not make the registry forget the one made meanwhile.
  ASSERT_EQ(si_->CreateBase("Window2", kTxt, docs_, ""), QX_OK);

  EXPECT_EQ(StoredFolders(), Folders({"Cli1", "Window1", "Window2"}));
  EXPECT_EQ(WindowZones(), (std::vector<std::string>{"Cli1", "Window1", "Window2"}));
  const test::CliOutcome zones = Run({"zones"});
  for (const std::string name : {"Cli1", "Window1", "Window2"}) {
    EXPECT_NE(zones.out.find(name + "\tweekly\t"), std::string::npos) << zones.out;
  }
  // A zone the other process made is searched here too.
  std::vector<std::string> words;
  std::vector<std::string> hits;
  EXPECT_EQ(si_->Search("Cli1", "lighthouse", words, hits), QX_OK);
  // Only keeper.txt lies in docs_; garden.txt is in another folder, which this zone does not
  // cover.
  EXPECT_EQ(hits.size(), 1u);
}

TEST_F(SharedZonesTest, SettingsChangedInOneProcessAreNotRevertedByTheOther) {
  ASSERT_EQ(si_->CreateBase("Notes", kTxt, docs_, ""), QX_OK);
  // From here on, what the search interface learned when it created Notes is older than what is
  // stored, so writing its own copy back would lose the folder and the schedule.
  ASSERT_EQ(Run({"extend", "Notes", "--dir", env.Path("more")}).status, 0);
  ASSERT_EQ(Run({"schedule", "Notes", "daily"}).status, 0);

  // The window's own jobs and its closing write nothing back over them.
  ASSERT_EQ(si_->UpdateZone("Notes"), QX_OK);
  const TTrain* notes = si_->TrainList->Find("Notes");
  ASSERT_NE(notes, nullptr);
  // The same two folders are joined by a line break in memory and by "|" in database.ini, as the
  // check after closing shows.
  EXPECT_EQ(notes->Dirs, docs_ + "\r\n" + env.Path("more"));
  EXPECT_EQ(notes->Shedule, kEveryDay);
  // Destroying the interface here lets the checks below see whatever its closing writes. It also
  // ends the use of notes, which points into its list.
  si_.reset();
  EXPECT_EQ(ZoneValue("Notes", "Dirs"), docs_ + "|" + env.Path("more"));
  EXPECT_EQ(ZoneValue("Notes", "Shedule"), "0");
  EXPECT_EQ(Run({"search", "Notes", "tomatoes", "--paths"}).out, env.Path("more/garden.txt\n"));
}

TEST_F(SharedZonesTest, AZoneDeletedInOneProcessLeavesTheOthersList) {
  ASSERT_EQ(si_->CreateBase("Gone", kTxt, docs_, ""), QX_OK);
  ASSERT_EQ(si_->CreateBase("Stay", kTxt, docs_, ""), QX_OK);
  // Makes the zone about to vanish the current one, so that the refresh has to move the selection
  // to a zone that still exists.
  si_->SelectZone("Gone");
  ASSERT_EQ(Run({"delete", "Gone"}).status, 0);

  env.ClearMessages();
  EXPECT_EQ(WindowZones(), std::vector<std::string>{"Stay"});
  EXPECT_EQ(si_->TrainList->CurrentName(), "Stay");
  // Its schedule ends with it, and a job naming it finds nothing, without a box.
  EXPECT_EQ(si_->TrainList->DueZone(TodayDayNumber() + 400), "Stay");
  EXPECT_EQ(si_->UpdateZone("Gone"), QX_NOT_FOUND);
  EXPECT_TRUE(env.Messages().empty());
  EXPECT_EQ(StoredFolders(), Folders({"Stay"}));
  EXPECT_FALSE(DirectoryExists(JoinPath(index_, "Gone")));
}

TEST_F(SharedZonesTest, CreatingANameThatTheOtherProcessIsIndexingClearsNothing) {
  // Enough files to keep the child indexing while this process looks for its lock.
  constexpr int kFiles = 1500;
  for (int i = 0; i < kFiles; ++i) {
    env.WriteFile("big/f" + std::to_string(i) + ".txt", "lantern number " + std::to_string(i));
  }
  test::BackgroundProgram indexing(
      env, test::BackgroundProgram::Cli({"create", "Big", "--type", "txt", "--dir",
                                         env.Path("big")}));
  // Wait until the other process writes the index (it holds the folder's write lock).
  const std::string lock_path = JoinPath(JoinPath(index_, "Big"), "database.lock");
  bool held = false;
  // Up to 6000 tries with 10 ms between them, so the wait lasts at least a minute before giving
  // up. Until the child has created the lock file, open fails and the loop just tries again.
  for (int tries = 0; tries < 6000 && !held; ++tries) {
    const int fd = open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      // With LOCK_NB, flock fails at once when another process holds the lock, which is the state
      // waited for. If it succeeds, this process has the lock itself, and the close below releases
      // it before the sleep.
      held = flock(fd, LOCK_EX | LOCK_NB) != 0;
      close(fd);
    }
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Which of the two codes comes back depends on how far the child has got, so either counts as a
  // refusal.
  const int32_t refused = si_->CreateBase("Big", kTxt, docs_, "");
  EXPECT_TRUE(refused == QX_DATABASE_EXISTS || refused == QX_BUSY) << refused;

  const test::CliOutcome created = indexing.Wait();
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.out, "Big: 1,500 document(s) indexed\n");
  EXPECT_TRUE(held) << "the indexing ended before it could be met";
  // Every file contains "lantern", so the full count shows that the refused create emptied
  // nothing. This output has no thousands separator, unlike the "1,500" above.
  EXPECT_NE(Run({"search", "Big", "lantern"}).out.find("Found " + std::to_string(kFiles)),
            std::string::npos);
  EXPECT_EQ(StoredFolders(), Folders({"Big"}));
}

TEST_F(SharedZonesTest, FiftyInterleavedJobsLeaveExactlyTheZonesBothMade) {
  // Each loop: 10 creates, 10 schedule changes, 5 deletes, while the other loop does the same.
  const auto loop = [&](const std::string& prefix) {
    const std::string dir = "'" + docs_ + "'";
    // The script takes the program to run from "$1". Each failing command adds a line to stderr,
    // so an empty stderr means that all 25 jobs of a loop succeeded. The three inner loops run in
    // turn, so deletes start only after that prefix's schedule changes.
    return "for i in 1 2 3 4 5 6 7 8 9 10; do \"$1\" create " + prefix + "$i --type txt --dir " +
           dir + " >/dev/null || echo create $i failed >&2; done; " +
           "for i in 1 2 3 4 5 6 7 8 9 10; do \"$1\" schedule " + prefix +
           "$i daily || echo schedule $i failed >&2; done; " +
           "for i in 1 2 3 4 5; do \"$1\" delete " + prefix +
           "$i || echo delete $i failed >&2; done";
  };
  // Both shells are started before either is waited for; otherwise the jobs would not overlap.
  test::BackgroundProgram first(env, test::BackgroundProgram::Shell(loop("A")));
  test::BackgroundProgram second(env, test::BackgroundProgram::Shell(loop("B")));
  const test::CliOutcome first_done = first.Wait();
  const test::CliOutcome second_done = second.Wait();
  EXPECT_EQ(first_done.err, "");
  EXPECT_EQ(second_done.err, "");

  std::vector<std::string> kept;
  for (const std::string prefix : {"A", "B"}) {
    for (int i = 6; i <= 10; ++i) kept.push_back(prefix + std::to_string(i));
  }
  // Text order differs from number order: A6 to A10 becomes A10, A6, A7, A8, A9. WindowZones is
  // not sorted by its helper, so the list itself must come in this order.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(StoredFolders(), Folders(kept));
  EXPECT_EQ(WindowZones(), kept);
  for (const std::string& zone : kept) {
    EXPECT_EQ(ZoneValue(zone, "Shedule"), "0") << zone;
    EXPECT_EQ(ZoneValue(zone, "Dirs"), docs_) << zone;
  }
  for (const std::string prefix : {"A", "B"}) {
    for (int i = 1; i <= 5; ++i) {
      EXPECT_FALSE(DirectoryExists(JoinPath(index_, prefix + std::to_string(i))));
    }
  }
}

TEST_F(SharedZonesTest, AMissingIndexFolderKeepsTheZonesUntilItIsBack) {
  ASSERT_EQ(Run({"create", "Docs", "--type", "txt", "--dir", docs_}).status, 0);
  const std::string away = env.Path("unmounted");
  std::filesystem::rename(index_, away);

  const test::CliOutcome zones = Run({"zones"});
  EXPECT_EQ(zones.out, "Docs\tunavailable\t\n");
  EXPECT_NE(zones.err.find("The index folder " + index_ + " cannot be found."), std::string::npos)
      << zones.err;
  const test::CliOutcome update = Run({"update", "Docs"});
  EXPECT_EQ(update.status, 2);
  EXPECT_NE(update.err.find("The folder of the Search Zone cannot be found:"), std::string::npos)
      << update.err;
  EXPECT_FALSE(DirectoryExists(index_));  // no new index folder made in its place
  EXPECT_EQ(StoredFolders(), Folders({"Docs"}));
  // The zone is still registered, so the result differs from the QX_NOT_FOUND that a deleted zone
  // gives.
  EXPECT_EQ(si_->UpdateZone("Docs"), QX_DATABASE_NOT_OPENED);

  // Renaming onto a folder that has contents throws, so this step also depends on nothing having
  // filled index_ in the meantime.
  std::filesystem::rename(away, index_);
  EXPECT_EQ(Run({"zones"}).out, "Docs\tweekly\t" + docs_ + "\n");
  EXPECT_EQ(Run({"search", "Docs", "lighthouse", "--paths"}).out, docs_ + "/keeper.txt\n");
  EXPECT_EQ(WindowZones(), std::vector<std::string>{"Docs"});
  EXPECT_EQ(si_->TrainList->GetStatus("Docs"), kZoneReady);
}

TEST_F(SharedZonesTest, ALockThatCannotBeTakenSaysWhy) {
  ASSERT_EQ(Run({"create", "Docs", "--type", "txt", "--dir", docs_}).status, 0);
  const std::string lock_path = JoinPath(JoinPath(index_, "Docs"), "database.lock");
  {
    // Another program writes the zone.
    const int fd = open(lock_path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open descriptor, which O_CLOEXEC keeps from programs started by
    // exec. It must stay open until the update has ended, because closing it releases the lock.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const test::CliOutcome busy = Run({"update", "Docs"});
    close(fd);
    EXPECT_NE(busy.err.find("Database is in use by another program:"), std::string::npos)
        << busy.err;
  }
  // A lock file that cannot be opened for writing is no other program.
  std::filesystem::remove(lock_path);
  // A directory under the lock's name cannot be opened for writing even by root, whereas removed
  // permission bits would not stop root.
  std::filesystem::create_directory(lock_path);
  const test::CliOutcome blocked = Run({"update", "Docs"});
  EXPECT_EQ(blocked.err.find("in use by another program"), std::string::npos) << blocked.err;
  EXPECT_NE(blocked.err.find("Database folder cannot be written:\n" + JoinPath(index_, "Docs")),
            std::string::npos)
      << blocked.err;
}

TEST_F(SharedZonesTest, NamesWithOuterBlanksAreRefusedAtEntry) {
  // Covers a leading blank, a trailing blank and a name that is nothing but a blank.
  for (const std::string name : {" Pad", "Pad ", " "}) {
    const test::CliOutcome refused = Run({"create", name, "--type", "txt", "--dir", docs_});
    EXPECT_EQ(refused.status, 2) << name;
    EXPECT_NE(refused.err.find("cannot"), std::string::npos) << refused.err;
    // The refusal has to be put in words: a message that mentions a code fails here.
    EXPECT_EQ(refused.err.find("code"), std::string::npos) << refused.err;
  }
  EXPECT_EQ(StoredFolders(), std::vector<std::string>{});
}

}  // namespace
}  // namespace qx
