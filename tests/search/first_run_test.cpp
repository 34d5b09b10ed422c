// The user's first-run setup: a new index folder, empty zones and history, the fallbacks; and the
// later starts, which forget nothing when a folder is missing.
#include "search/first_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/system_info.h"
#include "search/settings_registry.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

const std::string kKey(SettingsKey);

class FirstRunTest : public test::QuarrixTest {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", env.Path("data").c_str(), 1);
    program_ = env.Path("program");
    ASSERT_TRUE(MakeDirectories(program_));
    RegWriteInt(RegRoot::CurrentUser, kKey + "\\DataBases", "Count", 4);
    RegWriteInt(RegRoot::CurrentUser, kKey + "\\Config\\History", "Count", 2);
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  int32_t ZoneCount() const {
    return RegReadInt(RegRoot::CurrentUser, kKey + "\\DataBases", "Count");
  }

  std::string program_;
};

TEST_F(FirstRunTest, MakesAPrivateIndexFolderAndForgetsTheZones) {
  const std::string folder = RunFirstRunSetup(program_);
  EXPECT_EQ(folder, env.Path("data/quarrix/" + UserName()));
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kKey, "DBPath"), folder);
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kKey, "Path"), program_);
  EXPECT_EQ(ZoneCount(), 0);
  EXPECT_EQ(RegReadInt(RegRoot::CurrentUser, kKey + "\\Config\\History", "Count"), 0);

  // Set up once: the next start keeps everything.
  RegWriteInt(RegRoot::CurrentUser, kKey + "\\DataBases", "Count", 3);
  EXPECT_EQ(RunFirstRunSetup(program_), folder);
  EXPECT_EQ(ZoneCount(), 3);

  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(FirstRunTest, AMissingFolderForgetsNothing) {
  const std::string folder = RunFirstRunSetup(program_);
  RegWriteInt(RegRoot::CurrentUser, kKey + "\\DataBases", "Count", 3);

  // The disk that holds the indexes is not mounted: the same folder, the zones kept, one warning
  // that names it, and no new folder made.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(RunFirstRunSetup(program_), folder);
  EXPECT_EQ(ZoneCount(), 3);
  EXPECT_FALSE(DirectoryExists(folder));
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "The index folder " + folder +
                                        " cannot be found. Connect the disk that holds it: its "
                                        "Search Zones are kept and come back when it is there.");

  // The program was moved: its new folder is remembered, the zones stay.
  ASSERT_TRUE(MakeDirectories(folder));
  const std::string moved = env.Path("moved");
  ASSERT_TRUE(MakeDirectories(moved));
  std::filesystem::remove_all(program_);
  EXPECT_EQ(RunFirstRunSetup(moved), folder);
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kKey, "Path"), moved);
  EXPECT_EQ(ZoneCount(), 3);
  EXPECT_EQ(env.Messages().size(), 1u);
}

TEST_F(FirstRunTest, FallsBackToATickFolderThenToTheProgramFolder) {
  ASSERT_TRUE(MakeDirectories(env.Path("data/quarrix/" + UserName())));
  const std::string folder = RunFirstRunSetup(program_);
  EXPECT_TRUE(FileNamePart(folder).starts_with("DataBase_")) << folder;
  EXPECT_TRUE(DirectoryExists(folder));
  EXPECT_TRUE(env.Messages().empty());

  RegWriteStr(RegRoot::CurrentUser, kKey, "DBPath", "");
  env.WriteFile("blocked", "a file where the data folder should be");
  setenv("XDG_DATA_HOME", env.Path("blocked").c_str(), 1);
  EXPECT_EQ(RunFirstRunSetup(program_), program_);
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_TRUE(env.Messages()[0].text.starts_with("Can't create DataBase path : " +
                                                 env.Path("blocked/quarrix/DataBase_")));
}

}  // namespace
}  // namespace qx
