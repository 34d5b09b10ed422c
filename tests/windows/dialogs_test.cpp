// The small dialogs and the window placement: the schedule dialog storing into the zone that is
// current at OK, the about box's texts, and placements saved and restored through the settings.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <initializer_list>
#include <memory>

#include "app/about.h"
#include "app/confirm.h"
#include "app/options.h"
#include "app/program.h"
#include "app/schedule_dialog.h"
#include "app/settings.h"
#include "app/warning.h"
#include "app/window_placement.h"
#include "app/wizard_select_page.h"
#include "engine/registry_list.h"
#include "platform/registry.h"
#include "search/settings_ini.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "tests/windows/support/window_test.h"

namespace qx::test {
namespace {

// Drives the small dialogs through their named child widgets and checks the result in the
// registry, in the zones' database.ini files or on the labels. Each test writes its settings first
// and only then makes the objects that work from them, and the tests share no state beyond what
// their fixture sets up afresh. The schedule tests add two zones on disk and a search interface
// over them, while the others need just the temporary registry of the window fixture. Placements
// go both ways, from a window to its stored text and from stored text to a window.
const std::string kKey(SettingsKey);
const std::string kCommon = kKey + "\\Config\\Common";

// Gives both zones the schedule 1, so that a different number found in either file later can only
// come from the dialog.
class ScheduleTest : public WindowTest {
 protected:
  ScheduleTest() {
    for (const char* zone : {"Letters", "Music"}) {
      env.WriteFile(std::string("db/") + zone + "/database.ini",
                    std::string("[DataBase]\r\nName = ") + zone + "\r\nTitle = " + zone +
                        "\r\nShedule=1\r\n[Base]\r\n\r\n[Storage]\r\n");
    }
    // The list of zone folders, the index folder and the current zone all have to be stored before
    // TSI_QX is made, because the tests use its zone list straight away and expect "Letters" to be
    // current.
    WriteRegistryList(RegRoot::CurrentUser, kKey + "\\DataBases",
                      {env.Path("db/Letters"), env.Path("db/Music")});
    RegWriteStr(RegRoot::CurrentUser, kKey, "DBPath", env.Path("db"));
    RegWriteStr(RegRoot::CurrentUser, kCommon, "CurrentBase", "Letters");
    program.si_qx = std::make_unique<TSI_QX>("", kKey, program.StopRequested);
  }

  // Reads the file on disk and not the zone in memory, so it proves what was really stored and
  // still works once the search interface is gone.
  std::string StoredSchedule(const char* zone) const {
    return IniReadString(env.Path(std::string("db/") + zone + "/database.ini"), "DataBase", "Shedule");
  }

  Program program;
};

// One dialog goes through three rounds, which also shows that hiding it by Cancel or OK leaves it
// usable.
TEST_F(ScheduleTest, OkStoresIntoTheZoneCurrentAtThatMomentCancelStoresNothing) {
  ASSERT_EQ(program.si_qx->TrainList->CurrentName(), "Letters");
  TFShedule dialog(program);
  dialog.SetSchedule(1);
  dialog.show();
  EXPECT_FALSE(dialog.isModal());
  EXPECT_TRUE(Find<QRadioButton>(dialog, "rbShedule1")->isChecked());
  QTest::mouseClick(Find<QRadioButton>(dialog, "rbShedule3"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(dialog, "bbCancel"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(StoredSchedule("Letters"), "1");

  // Loads the zone's own value again, so the 3 picked in the cancelled round does not carry over.
  dialog.SetSchedule(program.si_qx->TrainList->Current->Shedule);
  dialog.show();
  QTest::mouseClick(Find<QRadioButton>(dialog, "rbShedule2"), Qt::LeftButton);
  ASSERT_TRUE(program.si_qx->SelectZone("Music"));  // the user picks another zone meanwhile
  // The dialog was filled from "Letters", but OK looks up the current zone when it is clicked: the
  // 2 lands in "Music" and "Letters" keeps its 1.
  QTest::mouseClick(Find<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(StoredSchedule("Music"), "2");
  EXPECT_EQ(StoredSchedule("Letters"), "1");

  dialog.SetSchedule(kLive);
  dialog.show();
  EXPECT_TRUE(Find<QRadioButton>(dialog, "rbShedule4")->isChecked());
  QTest::mouseClick(Find<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
  EXPECT_EQ(StoredSchedule("Music"), "4");
}

TEST_F(ScheduleTest, TheArrowKeysChooseTheFrequencyAsSoonAsTheDialogOpens) {
  TFShedule dialog(program);
  dialog.SetSchedule(1);
  dialog.show();
  // Without an active window there may be no focus widget, and the key press below would have no
  // receiver.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(dialog.Schedule(), 2);
}

// Covers two separate gaps: a zone list with no current zone, then no search interface at all. The
// dialog outlives the reset, so it has to look at the program again at each OK.
TEST_F(ScheduleTest, WithoutACurrentZoneOrSearchInterfaceOkStoresNothing) {
  program.si_qx->TrainList->Current = nullptr;
  TFShedule dialog(program);
  dialog.SetSchedule(0);
  dialog.show();
  QTest::mouseClick(Find<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
  program.si_qx.reset();
  dialog.show();
  QTest::mouseClick(Find<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
  EXPECT_EQ(StoredSchedule("Letters"), "1");
  EXPECT_EQ(StoredSchedule("Music"), "1");
}

TEST_F(WindowTest, AboutShowsTheVersionAndTheInstallationsTexts) {
  RegWriteStr(RegRoot::LocalMachine, kCommon, "QX_HOMEPAGE", "file:///opt/quarrix/help/index.html");
  Program program;
  // Settings come from the user's root while the texts shown here are written to the machine's
  // root, so the labels have to draw on the machine values.
  ReadSettings(RegRoot::CurrentUser, program.Settings);
  {
    TFAbout about(program);
    about.show();
    EXPECT_EQ(Find<QLabel>(about, "lbVersion")->text(), "Version 3.2");
    EXPECT_EQ(Find<QLabel>(about, "lbMaker")->text(), kDefaultMaker);
    EXPECT_TRUE(Find<QLabel>(about, "lbHomePage")->text().contains("file:///opt/quarrix/help/index.html"));
    EXPECT_FALSE(Find<QLabel>(about, "lbMail")->isVisible()) << "no contact address installed";
    EXPECT_EQ(Find<QLabel>(about, "lbBuild")->text(), "");
  }
  RegWriteStr(RegRoot::LocalMachine, kCommon, "QX_MAKER", "Example Software");
  RegWriteStr(RegRoot::LocalMachine, kCommon, "QX_CONTACT", "help@example.org");
  // A second dialog is made after the new values are written; the first one, which showed the
  // defaults, is already gone with its scope.
  TFAbout about(program);
  about.show();
  EXPECT_EQ(Find<QLabel>(about, "lbMaker")->text(), "Example Software");
  auto* mail = Find<QLabel>(about, "lbMail");
  EXPECT_TRUE(mail->isVisible());
  EXPECT_TRUE(mail->text().contains("href=\"mailto:help@example.org\"")) << mail->text().toStdString();
  QTest::mouseClick(Find<QPushButton>(about, "bbOK"), Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
}

// A placement is one text, "left,top,width,height", stored under the window's object name, which
// is why each window here is named "FBrows" before it is saved or restored.
TEST_F(WindowTest, PlacementIsSavedAndRestoredThroughTheSettings) {
  QWidget window;
  window.setObjectName("FBrows");
  window.setGeometry(30, 40, 500, 300);
  ASSERT_TRUE(SavePlacement(window, kCommon));
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kCommon, "FBrows"), "30,40,500,300");

  // With size, a width of 0 or -640 makes the whole text unusable and the window stays at
  // 0,0,200,100. Without size just the position counts, so "10,20,0,300" still moves the window to
  // 10,20 and leaves it 200 by 100.
  const struct {
    const char* stored;
    bool with_size;
    QRect expected;
  } cases[] = {
      {"10,20,640,480", true, {10, 20, 640, 480}},
      {"10,20,640,480", false, {10, 20, 200, 100}},
      {"10,20,0,300", true, {0, 0, 200, 100}},
      {"10,20,0,300", false, {10, 20, 200, 100}},
      {"10,20,-640,480", true, {0, 0, 200, 100}},
      {" 7 , x8,320", true, {0, 0, 200, 100}},
  };
  for (const auto& c : cases) {
    RegWriteStr(RegRoot::CurrentUser, kCommon, "FBrows", c.stored);
    QWidget restored;
    restored.setObjectName("FBrows");
    restored.setGeometry(0, 0, 200, 100);
    RestorePlacement(restored, kCommon, c.with_size);
    EXPECT_EQ(restored.geometry(), c.expected) << c.stored << " with size " << c.with_size;
  }

  // An empty user value counts as no value, so the restore goes on to the machine's root.
  RegWriteStr(RegRoot::CurrentUser, kCommon, "FBrows", "");
  RegWriteStr(RegRoot::LocalMachine, kCommon, "FBrows", "5,6,700,500");
  QWidget fallback;
  fallback.setObjectName("FBrows");
  EXPECT_TRUE(RestorePlacement(fallback, kCommon, true));
  EXPECT_EQ(fallback.geometry(), QRect(5, 6, 700, 500)) << "the machine value when the user has none";

  // The user value is still the empty text from above; if either state were saved, the last check
  // would find numbers there.
  for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
    window.setWindowState(state);
    EXPECT_FALSE(SavePlacement(window, kCommon));
  }
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kCommon, "FBrows"), "");
}

// A window of fixed size offers no maximise button: it says which buttons its frame has
// (CustomizeWindowHint) and leaves maximise out.
TEST_F(WindowTest, FixedSizeWindowsOfferNoMaximiseButton) {
  Program program;
  TFOptions options(program);
  TFAbout about(program);
  TFShedule schedule(program);
  TFConfirm confirm;
  TFWarning warning;
  TFWSelect wizard_page(program);
  // The element type is spelled out because pointers to six different classes would not give a
  // common type by themselves.
  for (const QWidget* window : std::initializer_list<const QWidget*>{
           &options, &about, &schedule, &confirm, &warning, &wizard_page}) {
    SCOPED_TRACE(window->objectName().toStdString());
    ASSERT_EQ(window->minimumSize(), window->maximumSize()) << "not of fixed size";
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  }
}

}  // namespace
}  // namespace qx::test
