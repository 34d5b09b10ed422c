// Search zones: a zone's settings in "database.ini", schedules and due dates, the zone list read
// from the registry, the current zone, deletion, and the status texts with a job's progress.
#include "search/train.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/registry_list.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "search/day_number.h"
#include "search/settings_registry.h"
#include "search/train_list.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

const std::string kKey(SettingsKey);

// Sets up zones in two independent steps: WriteZone makes the folder on disk and ListZones names
// folders in the registry, where TTrainList looks for them. Tests use one without the other to get
// missing or unlisted zones.
class ZoneTest : public test::QuarrixTest {
 protected:
  // A database folder below "db" with a "database.ini" as the database writes it, plus `extra`
  // lines in section "DataBase".
  std::string WriteZone(const std::string& folder, const std::string& name,
                        const std::string& extra = "") {
    // The extra lines land inside "DataBase", ahead of the next section, so each must end with a
    // line break or it would run into "[Base]".
    env.WriteFile("db/" + folder + "/database.ini",
                  "[DataBase]\r\nName = " + name + "\r\nTitle = " + name + "\r\n" + extra +
                      "[Base]\r\n\r\n[Storage]\r\n");
    return env.Path("db/" + folder);
  }
  // The folder list replaces the one written before. Without a current name, a CurrentBase from an
  // earlier call stays as it was.
  void ListZones(const std::vector<std::string>& folders, const std::string& current = "") {
    ASSERT_TRUE(WriteRegistryList(RegRoot::CurrentUser, kKey + "\\DataBases", folders));
    ASSERT_TRUE(RegWriteStr(RegRoot::CurrentUser, kKey, "DBPath", env.Path("db")));
    if (!current.empty()) {
      ASSERT_TRUE(RegWriteStr(RegRoot::CurrentUser, kKey + "\\Config\\Common", "CurrentBase",
                              current));
    }
  }
};

// Day 0 is 30 December 1899, so 1 January 1900 is day 2. From 1 January to 7 March 2001 there are
// 31 + 28 + 6 = 65 days: 36892 + 65 = 36957.
TEST(DayNumberTest, CountsDaysFromTheLastDaysOf1899) {
  EXPECT_EQ(DayNumber(1899, 12, 30), 0);
  EXPECT_EQ(DayNumber(1900, 1, 1), 2);
  EXPECT_EQ(DayNumber(1999, 12, 6), kDefaultLastUpdate);
  EXPECT_EQ(DayNumber(2001, 1, 1), 36892);
  EXPECT_EQ(DayNumber(2001, 3, 7), 36957);
  EXPECT_GT(TodayDayNumber(), DayNumber(2020, 1, 1));
}

TEST_F(ZoneTest, LoadsItsSettingsWithListsAsLines) {
  const std::string dir = WriteZone("Mail", "Mail",
                                    "FileTypes=TxtConv.TXT|MSWordConv.DOC\r\nDirs=/home/a|/home/b"
                                    "\r\nDirsExclude=/home/a/tmp\r\nShedule=2\r\nLastUpdate=40000\r\n");
  const TTrain train(dir);
  EXPECT_EQ(train.Status, kZoneReady);
  EXPECT_EQ(train.Dir, dir);
  EXPECT_EQ(train.Name, "Mail");
  EXPECT_EQ(train.FileTypes, "TxtConv.TXT\r\nMSWordConv.DOC");
  EXPECT_EQ(train.Dirs, "/home/a\r\n/home/b");
  EXPECT_EQ(train.DirsExclude, "/home/a/tmp");
  EXPECT_EQ(train.Shedule, kEveryMonth);
  EXPECT_EQ(train.LastUpdate, 40000);
  // The file separates list entries with "|" and the loaded zone with line breaks. SourceText uses
  // "|" again, but between the three lists, whose own entries keep their line breaks.
  EXPECT_EQ(train.SourceText(), "TxtConv.TXT\r\nMSWordConv.DOC|/home/a\r\n/home/b|/home/a/tmp");
}

TEST_F(ZoneTest, AFolderWithoutANamedSettingsFileIsNoZoneAndAMissingOneIsUnavailable) {
  // The settings file exists here but its name is empty, which counts the same as having no
  // settings file.
  EXPECT_EQ(TTrain(WriteZone("Nameless", "")).Status, kZoneNotLoadable);
  env.WriteFile("db/Empty/other.txt", "no settings");
  EXPECT_EQ(TTrain(env.Path("db/Empty")).Status, kZoneNotLoadable);
  const TTrain missing(env.Path("db/Missing"));
  EXPECT_EQ(missing.Status, kZoneUnavailable);
  // With no settings to read, the name is taken from the last part of the path, so the zone can
  // still be shown.
  EXPECT_EQ(missing.Name, "Missing");
  // Passing lists does not turn a missing folder into a zone being created.
  EXPECT_NE(TTrain(env.Path("db/Missing"), "a", "b", "c").Status, kZoneCreating);
}

TEST_F(ZoneTest, ScheduleAndLastUpdateReadDefensively) {
  // A schedule that is absent, empty or not a number falls back to weekly. A number outside 0 to
  // 4, such as 7 or -1, means never, so an unknown value starts no updates. A last update that
  // cannot be read becomes the default day.
  const struct {
    const char* lines;
    int32_t shedule;
    int32_t last_update;
  } cases[] = {
      {"", kEveryWeek, kDefaultLastUpdate},
      {"Shedule=0\r\n", kEveryDay, kDefaultLastUpdate},
      {"Shedule=3\r\nLastUpdate=41000\r\n", kNever, 41000},
      {"Shedule=weekly\r\nLastUpdate=soon\r\n", kEveryWeek, kDefaultLastUpdate},
      {"Shedule=4\r\n", kLive, kDefaultLastUpdate},
      {"Shedule=7\r\n", kNever, kDefaultLastUpdate},
      {"Shedule=-1\r\n", kNever, kDefaultLastUpdate},
      {"Shedule=\r\n", kEveryWeek, kDefaultLastUpdate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const TTrain train(WriteZone("Z", "Z", c.lines));
    EXPECT_EQ(train.Shedule, c.shedule);
    EXPECT_EQ(train.LastUpdate, c.last_update);
  }
}

TEST_F(ZoneTest, StoreWritesItsKeysAndKeepsTheDatabaseKeys) {
  const std::string dir = WriteZone("Docs", "Docs", "Server = QXDataServer\r\n");
  TTrain train(dir);
  train.FileTypes = "TxtConv.TXT\r\nHtmlConv.HTM";
  train.Dirs = "/srv/docs";
  train.Shedule = kEveryDay;
  train.LastUpdate = 45000;
  // Each call writes its own keys into the existing file. The Server line and the other sections,
  // which belong to the database, have to survive all three.
  ASSERT_TRUE(train.StoreLists());
  ASSERT_TRUE(train.StoreShedule());
  ASSERT_TRUE(train.StoreLastUpdate());

  const std::string text = test::TestEnvironment::ReadFile(JoinPath(dir, "database.ini"));
  // The line break between the two entries in memory is stored as "|", which keeps the list on one
  // line of the file.
  EXPECT_NE(text.find("FileTypes=TxtConv.TXT|HtmlConv.HTM\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Server = QXDataServer\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Storage]"), std::string::npos) << text;
  const TTrain again(dir);
  EXPECT_EQ(again.Name, "Docs");
  EXPECT_EQ(again.FileTypes, train.FileTypes);
  EXPECT_EQ(again.Dirs, "/srv/docs");
  EXPECT_EQ(again.DirsExclude, "");
  EXPECT_EQ(again.Shedule, kEveryDay);
  EXPECT_EQ(again.LastUpdate, 45000);
}

TEST_F(ZoneTest, StoreNeverRecreatesTheFileOfADeletedZone) {
  const std::string dir = WriteZone("Gone", "Gone");
  const TTrain train(dir);
  // The file disappears after the zone was loaded, as when the zone is deleted elsewhere. Storing
  // must then fail and not leave a new settings file behind.
  std::remove(JoinPath(dir, "database.ini").c_str());
  EXPECT_FALSE(train.StoreLists());
  EXPECT_FALSE(train.StoreShedule());
  EXPECT_FALSE(FileExists(JoinPath(dir, "database.ini")));
}

TEST_F(ZoneTest, ANewZoneTakesItsListsAndIsDueInAWeek) {
  // The file holds other values on purpose: the constructor that takes lists ignores both and
  // starts with a weekly schedule and today as the last update.
  const std::string dir = WriteZone("New", "New", "Shedule=3\r\nLastUpdate=100\r\n");
  const TTrain train(dir, "TxtConv.TXT", "/a\r\n/b", "/a/x");
  EXPECT_EQ(train.Status, kZoneCreating);
  EXPECT_EQ(train.Dirs, "/a\r\n/b");
  EXPECT_EQ(train.DirsExclude, "/a/x");
  EXPECT_EQ(train.Shedule, kEveryWeek);
  EXPECT_EQ(train.LastUpdate, TodayDayNumber());
}

// The limit itself counts as due: 1, 7 and 30 days. A last update in the future, here by 3 days,
// is not due, and neither never nor live becomes due however much time passes.
TEST_F(ZoneTest, IsDueAfterTheScheduledNumberOfDays) {
  const struct {
    int32_t shedule;
    int32_t days_since_update;
    bool due;
  } cases[] = {
      {kEveryDay, 0, false},    {kEveryDay, 1, true},      {kEveryWeek, 6, false},
      {kEveryWeek, 7, true},    {kEveryMonth, 29, false},  {kEveryMonth, 30, true},
      {kNever, 100000, false},  {kLive, 100000, false},  {kEveryDay, -3, false},
  };
  TTrain train(WriteZone("Z", "Z"));
  // A fixed day is passed to IsDue, so the cases do not depend on the clock.
  const int32_t today = DayNumber(2024, 5, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shedule << " after " << c.days_since_update);
    train.Shedule = c.shedule;
    train.LastUpdate = today - c.days_since_update;
    EXPECT_EQ(train.IsDue(today), c.due);
  }
}

TEST_F(ZoneTest, TheListLoadsNamedZonesSortedAndSelectsTheFirst) {
  // Five folders give four zones: the one with an empty name is dropped, while the missing one
  // stays as unavailable under its folder's name.
  ListZones({WriteZone("b", "Beta"), WriteZone("n", ""), env.Path("db/missing"),
             WriteZone("a", "alpha"), WriteZone("c", "Gamma")});
  const TTrainList list(kKey);
  EXPECT_TRUE(list.Loaded);
  EXPECT_EQ(list.DbPath, env.Path("db"));
  ASSERT_EQ(list.Trains.size(), 4u);
  EXPECT_EQ(list.Trains[0]->Name, "Beta");  // registry order
  // Names are sorted without regard to case, so "alpha" comes before "Beta"; in byte order the
  // capital would come first. Trains keeps the registry's order, so an index into one does not fit
  // the other.
  EXPECT_EQ(list.Names, (std::vector<std::string>{"alpha", "Beta", "Gamma", "missing"}));
  EXPECT_EQ(list.GetStatus("missing"), kZoneUnavailable);
  // No current zone was stored, so the first of the sorted names is taken.
  EXPECT_EQ(list.CurrentName(), "alpha");
  EXPECT_EQ(list.Find("beta"), nullptr);  // names compare with case
  EXPECT_EQ(list.GetStatus("Nope"), kZoneUnknown);
}

TEST_F(ZoneTest, TheCurrentZoneComesFromTheRegistry) {
  ListZones({WriteZone("a", "Alpha"), WriteZone("b", "Beta")}, "Beta");
  EXPECT_EQ(TTrainList(kKey).CurrentName(), "Beta");

  ListZones({WriteZone("a", "Alpha")}, "Beta");
  TTrainList list(kKey);
  // A stored name that is no longer listed selects nothing; the first zone does not take its
  // place. Status calls must therefore cope with a null Current.
  EXPECT_EQ(list.Current, nullptr);
  EXPECT_EQ(list.CurrentStatus(), kZoneUnknown);
  EXPECT_EQ(list.StatusText(0, 0), "");
  EXPECT_FALSE(list.Select("Beta"));
  EXPECT_TRUE(list.Select("Alpha"));
  EXPECT_EQ(list.CurrentStatus(), kZoneReady);
}

TEST_F(ZoneTest, AddZoneAppendsAZoneBeingCreated) {
  ListZones({WriteZone("Old", "Old")}, "Old");
  TTrainList list(kKey);
  // The database folder has to exist before AddZone, which finds it below DbPath by the zone's
  // name. Without the folder it returns null, as the last check shows.
  WriteZone("Fresh", "Fresh");
  TTrain* added = list.AddZone("Fresh", "TxtConv.TXT", "/home", "");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Dir, env.Path("db/Fresh"));
  EXPECT_EQ(added->Status, kZoneCreating);
  EXPECT_EQ(list.Trains.back().get(), added);
  EXPECT_EQ(list.Names, (std::vector<std::string>{"Fresh", "Old"}));
  // Adding a zone does not select it.
  EXPECT_EQ(list.CurrentName(), "Old");
  // The answer is false while a zone is being created; the refresh test below shows the same for a
  // zone being updated.
  EXPECT_FALSE(list.VerifyStatus());
  EXPECT_EQ(list.AddZone("NoDatabase", "", "", ""), nullptr);
}

TEST_F(ZoneTest, DeletingAnyZoneMakesTheFirstRemainingOneCurrent) {
  ListZones({WriteZone("c", "Cherry"), WriteZone("a", "apple"), WriteZone("b", "Banana")},
            "Banana");
  TTrainList list(kKey);
  list.Delete("apple");  // not current
  EXPECT_EQ(list.CurrentName(), "Banana");
  // Deleting an unknown name changes nothing.
  list.Delete("Unknown");
  EXPECT_EQ(list.Names.size(), 2u);
  list.Select("Cherry");
  list.Delete("Banana");
  EXPECT_EQ(list.CurrentName(), "Cherry");
  // Once the last zone is gone, Current is null and must not be used.
  list.Delete("Cherry");
  EXPECT_EQ(list.Current, nullptr);
  EXPECT_TRUE(list.Trains.empty());
  EXPECT_TRUE(list.Names.empty());
}

// Never is skipped for its schedule and Fresh for its update today. Weekly and Old are both due,
// and Weekly wins because it comes first in the registry, although Old sorts before it by name.
TEST_F(ZoneTest, DueZoneIsTheFirstDueZoneInListOrder) {
  const int32_t today = TodayDayNumber();
  ListZones({WriteZone("n", "Never", "Shedule=3\r\nLastUpdate=1\r\n"),
             WriteZone("f", "Fresh", "Shedule=0\r\nLastUpdate=" + std::to_string(today) + "\r\n"),
             WriteZone("w", "Weekly", "Shedule=1\r\nLastUpdate=" + std::to_string(today - 7) +
                                          "\r\n"),
             WriteZone("o", "Old", "")});
  TTrainList list(kKey);
  EXPECT_EQ(list.DueZone(), "Weekly");
  list.MarkUpdated("Weekly");
  EXPECT_EQ(list.DueZone(), "Old");  // no LastUpdate: due at once
  // On that day Old has waited 0 days, and the last updates of Weekly and Fresh lie in the future.
  EXPECT_EQ(list.DueZone(kDefaultLastUpdate), "");  // a day when nothing was due yet
}

TEST_F(ZoneTest, StatusTextShowsTheCurrentZoneWithTheJobsProgress) {
  // Only creating and updating show a percentage. 43 of 100 appears as 42%, a total of 0 gives 0%
  // without a division by zero, and more done than expected stops at 98%.
  const struct {
    int32_t status;
    uint32_t done;
    uint32_t total;
    const char* text;
  } cases[] = {
      {kZoneReady, 5, 10, "Ready"},
      {kZoneCreating, 43, 100, "Creating  (42%)"},
      {kZoneUpdating, 43, 100, "View  (42%)"},
      {kZoneCreating, 0, 0, "Creating  (0%)"},
      {kZoneCreating, 1, 0, "Creating  (0%)"},
      {kZoneUpdating, 50, 10, "View  (98%)"},
      {kZoneUnknown, 1, 1, "Unknown"},
      {kZoneCounting, 1, 1, "Make statistic"},
  };
  ListZones({WriteZone("z", "Zone")});
  TTrainList list(kKey);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    list.SetStatus("Zone", c.status);
    EXPECT_EQ(list.StatusText(c.done, c.total), c.text);
  }
}

TEST_F(ZoneTest, EachChangeIsStoredAtOnceAndOnlyItsOwnKeys) {
  ListZones({WriteZone("a", "Alpha"), WriteZone("b", "Beta")});
  {
    TTrainList list(kKey);
    // Loaded before the changes below, so its copies are out of date on purpose. By the end of the
    // block both lists have Beta selected, so the order in which they are destroyed does not
    // affect the remembered zone.
    TTrainList other(kKey);  // another process holding the same zones
    list.Select("Beta");
    EXPECT_TRUE(list.SetCurrentShedule(kEveryMonth));
    // A zone object built from the folder reads the file, which shows that the change was stored
    // without closing the list.
    EXPECT_EQ(TTrain(env.Path("db/b")).Shedule, kEveryMonth);
    EXPECT_TRUE(list.SetZoneLists("Alpha", "TxtConv.TXT", "/x\r\n/y", ""));
    EXPECT_EQ(TTrain(env.Path("db/a")).Dirs, "/x\r\n/y");
    // The other copy still holds the old values; its own change writes only its own key.
    other.Select("Beta");
    // This list still holds Alpha without folders. Had MarkUpdated written the whole zone, the
    // folders stored above would be lost.
    EXPECT_TRUE(other.MarkUpdated("Alpha"));
    EXPECT_EQ(TTrain(env.Path("db/a")).Dirs, "/x\r\n/y");
    EXPECT_EQ(TTrain(env.Path("db/b")).Shedule, kEveryMonth);
    // Refresh answers whether anything changed, so a second call with no change in between returns
    // false.
    EXPECT_TRUE(other.Refresh());
    EXPECT_EQ(other.Find("Alpha")->Dirs, "/x\r\n/y");
    EXPECT_FALSE(other.Refresh());  // nothing changed since
  }  // the current zone is remembered when the list goes
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kKey + "\\Config\\Common", "CurrentBase"), "Beta");
  EXPECT_EQ(TTrainList(kKey).CurrentName(), "Beta");
}

TEST_F(ZoneTest, RefreshFollowsZonesCreatedAndDeletedElsewhereAndKeepsRunningJobs) {
  ListZones({WriteZone("a", "Alpha"), WriteZone("b", "Beta")});
  TTrainList list(kKey);
  list.Select("Beta");
  // The pointer is kept to show that the refresh leaves the very same object in place; a running
  // job may still hold it.
  TTrain* alpha = list.Find("Alpha");
  list.SetStatus("Alpha", kZoneUpdating);  // a job of this process runs on it

  ListZones({WriteZone("c", "Gamma")});  // elsewhere: Alpha and Beta gone from the list, Gamma new
  ASSERT_TRUE(list.Refresh());
  // Alpha is no longer in the registry but stays because it is being updated. Beta has no job and
  // goes, even though it was the current zone.
  EXPECT_EQ(list.Names, (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(list.Find("Alpha"), alpha);  // the running job's zone object stays
  EXPECT_EQ(list.GetStatus("Alpha"), kZoneUpdating);
  EXPECT_EQ(list.CurrentName(), "Alpha");  // Beta went: the first name is current
  EXPECT_FALSE(list.VerifyStatus());

  // A listed folder that is missing is an unavailable zone, back when the folder is.
  list.SetStatus("Alpha", kZoneReady);
  ListZones({env.Path("db/c"), env.Path("db/unmounted")});
  ASSERT_TRUE(list.Refresh());
  EXPECT_EQ(list.GetStatus("unmounted"), kZoneUnavailable);
  EXPECT_EQ(list.Find("unmounted")->Dir, env.Path("db/unmounted"));
  // An unavailable zone does not count as busy.
  EXPECT_TRUE(list.VerifyStatus());
  list.Select("unmounted");
  EXPECT_EQ(list.StatusText(0, 0), "Unavailable");
  EXPECT_EQ(list.DueZone(TodayDayNumber() + 400), "Gamma");
  // The folder is back with settings of its own, so the name stored there replaces the one taken
  // from the path.
  WriteZone("unmounted", "Later");
  ASSERT_TRUE(list.Refresh());
  EXPECT_EQ(list.Names, (std::vector<std::string>{"Gamma", "Later"}));
}

}  // namespace
}  // namespace qx
