// The options dialog driven like a user: settings copied for a new user, Apply/Ok/Cancel/Defaults
// and what they store, fonts reaching the other windows, the autostart entry, and the Plug-Ins
// page listing and unplugging converters.
#include "app/options.h"
#include "app/program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>

#include <signal.h>
#include <sys/resource.h>

#include "app/file_type.h"
#include "app/font_dialog.h"
#include "app/qt_text.h"
#include "browser/results_browser.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/startup_group.h"
#include "search/settings_ini.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "tests/platform/scoped_env.h"
#include "tests/windows/support/window_test.h"

namespace qx::test {
namespace {

// Both paths are used under either registry root, so a machine value and the user's copy of it
// differ only in the root.
const std::string kCommon = std::string(SettingsKey) + "\\Config\\Common";
const std::string kBrowser = std::string(SettingsKey) + "\\Config\\Browser";

// Shared ground for the dialog tests. The order matters: registry values first, then
// ReadUserSettings into program.Settings, then a TFOptions built on that program, because the
// dialog's controls start from the settings already read.
class OptionsTest : public WindowTest {
 protected:
  OptionsTest() { program.Path = SourceDataDir(); }

  static int32_t UserInt(const std::string& key, const char* name) {
    return RegReadInt(RegRoot::CurrentUser, key, name);
  }
  // Stores the user's settings and has the program read them, as at its start.
  void StoreUser(int32_t options, int32_t history) {
    // Callers pass a history above 0. A stored HistoryLength of 0 marks a user without settings,
    // and the read below would then take the machine's values instead.
    RegWriteInt(RegRoot::CurrentUser, kCommon, "Options", options);
    RegWriteInt(RegRoot::CurrentUser, kCommon, "HistoryLength", history);
    ReadUserSettings(program.Settings);
  }
  // Writes the registry only. The values reach the program when ReadUserSettings finds a new user,
  // or reach the dialog's controls through its Defaults button.
  static void StoreMachine(int32_t options, int32_t history, int32_t docs_on_page) {
    RegWriteInt(RegRoot::LocalMachine, kCommon, "Options", options);
    RegWriteInt(RegRoot::LocalMachine, kCommon, "HistoryLength", history);
    RegWriteInt(RegRoot::LocalMachine, kBrowser, "DocsOnPage", docs_on_page);
    RegWriteStr(RegRoot::LocalMachine, kBrowser, "HeaderFontName", "Courier New");
    RegWriteInt(RegRoot::LocalMachine, kBrowser, "HeaderFontSize", 12);
  }
  // Clicks near the left edge, where a check box has its indicator whatever the width of its row.
  static void Click(const QWidget& root, const char* name) {
    QAbstractButton* button = Find<QAbstractButton>(root, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
  }
  static QTableWidget& Grid(const TFOptions& options) { return *Find<QTableWidget>(options, "sgPlugins"); }

  Program program;
};

TEST_F(OptionsTest, ANewUserGetsTheMachineSettingsAndAKnownUserKeepsHis) {
  StoreMachine(kOptionStayOnTop | kOptionStartMinimized, 25, 7);
  {
    // No HistoryLength is stored for the user yet, so this read copies the machine's values both
    // into program.Settings and under the user's key.
    ReadUserSettings(program.Settings);
    TFOptions options(program);
    EXPECT_EQ(program.Settings.HistoryLength, 25);
    EXPECT_EQ(program.Settings.Flags, kOptionStayOnTop | kOptionStartMinimized);
    EXPECT_EQ(UserInt(kCommon, "HistoryLength"), 25);
    EXPECT_EQ(UserInt(kCommon, "Options"), kOptionStayOnTop | kOptionStartMinimized);
    EXPECT_EQ(UserInt(kBrowser, "DocsOnPage"), 7);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kBrowser, "HeaderFontName"), "Courier New");
    EXPECT_TRUE(Find<QCheckBox>(options, "cbStayOnTop")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(options, "seHistory")->value(), 25);
  }
  // Overwrites two of the copied values. DocsOnPage is not written here, so the 7 checked below
  // can only be the one left by the first copy.
  StoreUser(0, 40);
  TFOptions options(program);
  EXPECT_EQ(program.Settings.HistoryLength, 40);
  EXPECT_EQ(program.Settings.Flags, 0);
  EXPECT_EQ(UserInt(kBrowser, "DocsOnPage"), 7) << "copied once, then left alone";
}

// A new user's copy of the machine settings holds only numbers the dialog offers: a history length
// of 0 would keep no query at all.
TEST_F(OptionsTest, ANewUsersCopyOfTheMachineSettingsLiesWithinTheDialogsRanges) {
  // History is limited to 1 to 100: 0 becomes 1 and 500 becomes 100. A page size of 99 becomes 20,
  // but 0 becomes 10 although the smaller 7 is kept, so 0 counts as unset there and not as a
  // number below the range.
  const struct {
    int32_t machine_history;
    int32_t machine_docs_on_page;
    int32_t history;
    int32_t docs_on_page;
  } cases[] = {{0, 0, 1, 10}, {500, 99, 100, 20}, {25, 7, 25, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine_history);
    RegWriteInt(RegRoot::CurrentUser, kCommon, "HistoryLength", 0);  // no settings of his own
    StoreMachine(0, c.machine_history, c.machine_docs_on_page);
    ReadUserSettings(program.Settings);
    EXPECT_EQ(program.Settings.HistoryLength, c.history);
    EXPECT_EQ(program.Settings.DocsOnPage, c.docs_on_page);
    EXPECT_EQ(UserInt(kCommon, "HistoryLength"), c.history);
    EXPECT_EQ(UserInt(kBrowser, "DocsOnPage"), c.docs_on_page);
  }
}

TEST_F(OptionsTest, OkStoresTheControlsAndApplyIsEnabledByAChange) {
  // No page size is stored, so DocsOnPage starts at 10, the number the typed key further down must
  // leave alone.
  StoreUser(0, 10);
  TFOptions options(program);
  options.show();
  auto* apply = Find<QPushButton>(options, "bbApply");
  EXPECT_FALSE(apply->isEnabled());
  Click(options, "cbStayOnTop");
  EXPECT_TRUE(apply->isEnabled());
  // One step takes the history from the stored 10 to 11, the value Apply must write.
  Find<QSpinBox>(options, "seHistory")->stepUp();
  Click(options, "bbApply");
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_EQ(program.Settings.Flags, kOptionStayOnTop);
  EXPECT_EQ(UserInt(kCommon, "Options"), kOptionStayOnTop);
  EXPECT_EQ(UserInt(kCommon, "HistoryLength"), 11);

  // The dialog stays open after Apply, so the same instance goes on to show that Ok stores a
  // second round of changes.
  auto* docs = Find<QSpinBox>(options, "seDocsOnPage");
  QTest::keyClicks(docs, "7");
  EXPECT_EQ(docs->value(), 10) << "spin edits change only by their arrows";
  // The spin box itself limits a value set by code, so 99 ends as its maximum, 20.
  docs->setValue(99);
  EXPECT_EQ(docs->value(), 20);
  Click(options, "cbStartMinimized");
  Click(options, "bbOk");
  EXPECT_FALSE(options.isVisible());
  // Ok writes the state of both check boxes, so the flag stored earlier by Apply must survive next
  // to the new one.
  EXPECT_EQ(UserInt(kCommon, "Options"), kOptionStayOnTop | kOptionStartMinimized);
  EXPECT_EQ(UserInt(kBrowser, "DocsOnPage"), 20);
  EXPECT_EQ(program.Settings.DocsOnPage, 20);
}

TEST_F(OptionsTest, CancelAndEscShowTheStoredSettingsAgainAndStoreNothing) {
  // The machine's values differ from the user's in each setting checked, so Defaults visibly
  // changes the controls (history 10 to 50). They are not copied to the user, because StoreUser
  // stores a history before it reads.
  StoreMachine(kOptionStayOnTop, 50, 3);
  StoreUser(0, 10);
  const struct {
    const char* what;
    bool defaults_first;
    std::function<void(TFOptions&)> close;
  } cases[] = {
      {"Cancel", false, [](TFOptions& o) { Click(o, "bbCancel"); }},
      {"Esc", false, [](TFOptions& o) { QTest::keyClick(&o, Qt::Key_Escape); }},
      {"Defaults then Cancel", true, [](TFOptions& o) { Click(o, "bbCancel"); }},
  };
  // The program and the registry are shared by the cases while the dialog is new each time, so a
  // value stored by one case would also show up in the next.
  for (const auto& c : cases) {
    TFOptions options(program);
    options.show();
    if (c.defaults_first) {
      // Defaults fills the controls with the machine's settings and stores nothing until Apply or
      // Ok, which is why Cancel can still drop them.
      Click(options, "bbDefaults");
      EXPECT_TRUE(Find<QCheckBox>(options, "cbStayOnTop")->isChecked()) << c.what;
      EXPECT_EQ(Find<QSpinBox>(options, "seHistory")->value(), 50) << c.what;
    } else {
      Click(options, "cbStayOnTop");
      Find<QSpinBox>(options, "seHistory")->stepUp();
    }
    c.close(options);
    EXPECT_FALSE(options.isVisible()) << c.what;
    EXPECT_EQ(UserInt(kCommon, "Options"), 0) << c.what;
    EXPECT_EQ(UserInt(kCommon, "HistoryLength"), 10) << c.what;
    // The user never had a page size stored, so it reads as 0. A 3 here would mean that Defaults
    // had written the machine's value.
    EXPECT_EQ(UserInt(kBrowser, "DocsOnPage"), 0) << c.what;
    EXPECT_EQ(program.Settings.Flags, 0) << c.what;
    // The same dialog is shown again, so its controls must be loaded anew from the settings and
    // not keep what was clicked before it closed.
    options.show();
    EXPECT_FALSE(Find<QCheckBox>(options, "cbStayOnTop")->isChecked()) << c.what;
    EXPECT_EQ(Find<QSpinBox>(options, "seHistory")->value(), 10) << c.what;
  }
}

// Picks family and size in the font dialog the next "Change" opens, as a user clicks them.
void ChooseFont(const QString& family, int size) {
  // Call this before the click that opens the dialog, as that click does not return until the
  // dialog closes. The lambda runs after this function has returned, so it captures family and
  // size by value.
  WhenModalOpens([=](QWidget& modal) {
    auto& dialog = dynamic_cast<TFontDialog&>(modal);
    for (QListWidget* list : {dialog.lbFamily, dialog.lbSize}) {
      const QString wanted = list == dialog.lbFamily ? family : QString::number(size);
      // The match must be exact: a search for size 6 by substring would also find 16.
      const QList<QListWidgetItem*> rows = list->findItems(wanted, Qt::MatchExactly);
      ASSERT_EQ(rows.size(), 1) << wanted.toStdString();
      // A list view takes mouse events on its viewport, and visualItemRect gives its rectangle in
      // the viewport's coordinates.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(rows.first()).center());
    }
    dialog.accept();
  });
}

// The rows a list offers, top to bottom.
QStringList Rows(const QListWidget& list) {
  QStringList rows;
  for (int row = 0; row < list.count(); ++row) rows << list.item(row)->text();
  return rows;
}

TEST_F(OptionsTest, AChangedFontReachesTheOtherWindowsOnlyAfterOk) {
  StoreUser(0, 10);
  // 14 lies inside the range of sizes, 16 and 6 are its two ends.
  for (const int size : {14, 16, 6}) {
    TFOptions options(program);
    options.show();
    // Item 1 is the header, the text item stored as HeaderFontName and HeaderFontSize. Its sample
    // is a label, so the edit field used as a sample is hidden.
    Find<QComboBox>(options, "cbItem")->setCurrentIndex(1);
    EXPECT_TRUE(Find<QLabel>(options, "lbTest")->isVisible());
    EXPECT_FALSE(Find<QLineEdit>(options, "edTest")->isVisible());
    const QString family = "DejaVu Serif";
    ChooseFont(family, size);
    Click(options, "bbChange");
    // The dialog's own field and sample show the new font at once, while program.Settings, from
    // which the other windows take theirs, still has the old one.
    EXPECT_EQ(Find<QLineEdit>(options, "edFontSize")->text().toInt(), size);
    EXPECT_EQ(Find<QLabel>(options, "lbHeader")->font().pointSize(), size);
    TItemFont header;
    program.Settings.GetItemFont(header, kTextItemNames[1]);
    EXPECT_EQ(header.Name, "Arial") << "not applied before Ok";
    Click(options, "bbOk");
    // The font must be fetched again, since header holds what the earlier call filled in.
    program.Settings.GetItemFont(header, kTextItemNames[1]);
    EXPECT_EQ(header.Size, size);
    EXPECT_EQ(header.Name, ToAnsi(family));
    EXPECT_NE(header.Name, "Arial");
    EXPECT_EQ(UserInt(kBrowser, "HeaderFontSize"), size);
    TItemFont other;
    program.Settings.GetItemFont(other, kTextItemNames[0]);
    EXPECT_EQ(other.Size, 10) << "the other items keep their fonts";
    // Undoes the stored font and reads the settings again. Otherwise the next round would start
    // with DejaVu Serif, and its check for Arial before Ok would fail.
    RegWriteInt(RegRoot::CurrentUser, kBrowser, "HeaderFontSize", 0);
    RegWriteStr(RegRoot::CurrentUser, kBrowser, "HeaderFontName", "");
    ReadUserSettings(program.Settings);
  }
}

// The font dialog offers the sizes a text item keeps and starts at the stored font, or at the
// nearest size and the family the system shows for a font it lacks.
TEST_F(OptionsTest, TheFontDialogOffersTheSizesSixToSixteenAndStartsAtTheStoredFont) {
  StoreUser(0, 10);
  QStringList sizes;
  // Eleven rows, 6 to 16, in rising order.
  for (int size = 6; size <= 16; ++size) sizes << QString::number(size);
  // A stored 40 starts at 16 and a stored 3 at 6, the nearest sizes offered. For a family that is
  // not installed, QFontInfo names the one the system puts in its place, so the expected name
  // depends on the machine running the test.
  const struct {
    const char* stored_family;
    int stored_size;
    QString family;
    QString size;
  } cases[] = {{"DejaVu Serif", 12, "DejaVu Serif", "12"},
               {"DejaVu Sans Mono", 40, "DejaVu Sans Mono", "16"},
               {"No Such Family", 3, QFontInfo(QFont("No Such Family")).family(), "6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored_family) + " " + std::to_string(c.stored_size));
    RegWriteStr(RegRoot::CurrentUser, kBrowser, "HeaderFontName", c.stored_family);
    RegWriteInt(RegRoot::CurrentUser, kBrowser, "HeaderFontSize", c.stored_size);
    // Has to come before the dialog is built, or the dialog would start from the font of the
    // previous case.
    ReadSettings(RegRoot::CurrentUser, program.Settings);
    TFOptions options(program);
    options.show();
    Find<QComboBox>(options, "cbItem")->setCurrentIndex(1);
    // Capturing by reference works here because the lambda runs inside the click at the end of
    // this pass, while c and sizes still exist.
    WhenModalOpens([&](QWidget& modal) {
      auto& dialog = dynamic_cast<TFontDialog&>(modal);
      // Joined into one string, the rows are compared for number, order and text at once, and a
      // failure prints the whole list.
      EXPECT_EQ(Rows(*dialog.lbSize).join(' ').toStdString(), sizes.join(' ').toStdString());
      ASSERT_NE(dialog.lbSize->currentItem(), nullptr);
      ASSERT_NE(dialog.lbFamily->currentItem(), nullptr);
      EXPECT_EQ(dialog.lbSize->currentItem()->text().toStdString(), c.size.toStdString());
      EXPECT_EQ(dialog.lbFamily->currentItem()->text().toStdString(), c.family.toStdString());
      EXPECT_EQ(dialog.lbSample->font().family().toStdString(), c.family.toStdString());
      // Closing the dialog ends its modal loop and lets the click on "Change" return.
      dialog.reject();
    });
    Click(options, "bbChange");
  }
}

TEST_F(OptionsTest, TheExtractSampleMarksCharactersTenToTwentyNine) {
  StoreUser(0, 10);
  // Set before the dialog is built, so its sample is coloured with it. Green also differs from the
  // colour of the unmarked text, which the checks on both sides rely on.
  program.Settings.HighlightColor = Qt::green;
  TFOptions options(program);
  options.show();
  const auto* sample = Find<QTextEdit>(options, "reTest");
  auto colour_at = [&](int position) {
    QTextCursor cursor(sample->document());
    cursor.setPosition(position + 1);  // the format of the character before the cursor
    return cursor.charFormat().foreground().color();
  };
  // Both edges are checked from both sides: 9 and 30 are plain, 10 and 29 marked, so the mark
  // covers exactly 20 characters, counted from 0.
  EXPECT_NE(colour_at(9), QColor(Qt::green));
  EXPECT_EQ(colour_at(10), QColor(Qt::green));
  EXPECT_EQ(colour_at(29), QColor(Qt::green));
  EXPECT_NE(colour_at(30), QColor(Qt::green));
  // The marks are character formats. A selection left over from setting them would be painted on
  // top of the sample.
  EXPECT_FALSE(sample->textCursor().hasSelection());
}

TEST_F(OptionsTest, RunAtStartPutsTheProgramIntoAutostartAndTakesItOut) {
  // Must be set before the entry's path is asked for, so the autostart entry lands in the test's
  // own directory and not in that of the person running the test.
  ScopedEnv config_home("XDG_CONFIG_HOME", env.Path("config").c_str());
  StoreUser(0, 10);
  TFOptions options(program);
  options.show();
  const std::string entry = StartupEntryPath(kStartupTitle);
  Click(options, "cbRunAtStart");
  Click(options, "bbOk");
  EXPECT_EQ(program.Settings.Flags, kOptionRunAtStart);
  const std::string text = TestEnvironment::ReadFile(entry);
  // The entry starts the running program, here the test binary, with the argument /s.
  // DesktopExecValue builds the expected text, so the comparison holds for paths that need quoting
  // too.
  EXPECT_NE(text.find("Exec=" + DesktopExecValue({ToPath(QCoreApplication::applicationFilePath()), "/s"})),
            std::string::npos)
      << text;
  // Showing the dialog again loads the stored flag and checks the box, so the next click clears
  // it.
  options.show();
  Click(options, "cbRunAtStart");
  Click(options, "bbOk");
  EXPECT_FALSE(FileExists(entry));

  // Defaults (the machine's settings, without autostart) then Ok take the entry out too.
  options.show();
  Click(options, "cbRunAtStart");
  Click(options, "bbOk");
  // Without an entry at this point its absence at the end would prove nothing, so the test stops
  // here.
  ASSERT_TRUE(FileExists(entry));
  options.show();
  Click(options, "bbDefaults");
  Click(options, "bbOk");
  // Only the autostart bit is tested, because Defaults may bring in other flags from the machine's
  // settings.
  EXPECT_EQ(program.Settings.Flags & kOptionRunAtStart, 0);
  EXPECT_FALSE(FileExists(entry));
}

TEST_F(OptionsTest, TreeAndPagesFollowEachOtherAndTheTextItemsMoveBetweenPages) {
  StoreUser(0, 10);
  TFOptions options(program);
  options.show();
  auto* tree = Find<QTreeWidget>(options, "tvOptions");
  auto* pages = Find<QTabWidget>(options, "pcOptions");
  auto* items = Find<QWidget>(options, "gbTextItems");
  // The group of text items is a single widget that is given a new parent when the page changes,
  // so its parent tells which page shows it now.
  EXPECT_EQ(items->parentWidget(), pages->widget(0));
  EXPECT_GE(items->y(), 112);
  // The moved group must start below the group that is already on the page, or the two would
  // overlap.
  EXPECT_GT(items->y(), Find<QWidget>(options, "cbStayOnTop")->parentWidget()->geometry().bottom());
  tree->setCurrentItem(tree->topLevelItem(2));
  EXPECT_EQ(pages->currentIndex(), 2);
  EXPECT_EQ(items->parentWidget(), pages->widget(2));
  EXPECT_GE(items->y(), 88);
  EXPECT_GT(items->y(), Find<QSpinBox>(options, "sePagesInList")->parentWidget()->geometry().bottom());
  // Now the other way round: changing the page has to move the tree's current item.
  pages->setCurrentIndex(1);
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
}

class PluginsTest : public OptionsTest {
 protected:
  PluginsTest() {
    // Replaces the source data directory set by the base class, so the tests write to their own
    // copy of the list and not to the source tree.
    program.Path = env.Path("program");
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(
        RegWriteList(RegRoot::LocalMachine, std::string(SettingsKey) + "\\DataSources", {"DS_QX"}),
        QX_OK);
    // Data1 and Data2 both begin with the same converter name, which lets a test tell whether only
    // the first match is removed.
    ini = env.WriteFile("program/DS_QX.ini",
                        "[Converters]\nCount=3\nData0=QXConv.TTxtConv\nData1=QXConv.TMSWordConv\n"
                        "Data2=QXConv.TMSWordConv copy\n");
    StoreUser(0, 10);
  }
  // Reads the file anew on each call, so it shows what is on disk and not what the dialog holds.
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    IniReadList(ini, "Converters", entries);
    return entries;
  }

  std::string ini;
  // Each text is a converter name followed by its extensions, separated by bars. The empty part in
  // ".DOT||.RTF" gives no row, and a converter without extensions is the universal one, so these
  // three make 1 + 3 + 1 = 5 rows.
  const std::vector<std::string> converters = {"TxtConv|.TXT", "MSWordConv|.DOC|.DOT||.RTF",
                                               "UniConv|"};
};

TEST_F(PluginsTest, OneRowPerExtensionAndOneForTheUniversalConverter) {
  TFOptions options(program);
  options.ShowPlugins(converters);
  QTableWidget& grid = Grid(options);
  // The loop below dereferences the items of five rows, so a wrong count must stop the test here.
  ASSERT_EQ(grid.rowCount(), 5);
  const struct {
    QString description;
    QString extension;
    QString converter;
  } rows[] = {
      {FileTypeName(".TXT") + " (.TXT)", ".TXT", "TxtConv"},
      {FileTypeName(".DOC") + " (.DOC)", ".DOC", "MSWordConv"},
      {FileTypeName(".DOT") + " (.DOT)", ".DOT", "MSWordConv"},
      {FileTypeName(".RTF") + " (.RTF)", ".RTF", "MSWordConv"},
      {"Universal converter", "*.*", "UniConv"},
  };
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(grid.item(row, 1)->text(), rows[row].description) << row;
    EXPECT_EQ(grid.item(row, 2)->text(), rows[row].extension) << row;
    EXPECT_EQ(grid.item(row, 3)->text(), rows[row].converter) << row;
    EXPECT_EQ(grid.cellWidget(row, 0) != nullptr, row < 4) << "icons for extensions only";
  }
  // The first row is current from the start, so UnPlug has a converter to work on without a click
  // in the grid. Several tests below rely on that.
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_TRUE(Find<QPushButton>(options, "bbUnPlug")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(options, "bbPlug")->isEnabled());

  // An empty list leaves one blank row without items, not zero rows. A row count of 1 therefore
  // also stands for an empty list.
  options.ShowPlugins({});
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(grid.item(0, 1), nullptr);
  EXPECT_FALSE(Find<QPushButton>(options, "bbUnPlug")->isEnabled());
}

TEST_F(PluginsTest, UnplugAsksAboutEveryRowOfTheConverterAndRemovesItsFirstEntry) {
  TFOptions options(program);
  options.ShowPlugins(converters);
  // Row 2 is .DOT, the middle one of the three rows of MSWordConv. The question must still name
  // all three, since they go together.
  Grid(options).selectRow(2);
  confirm_answer = false;
  Click(options, "bbUnPlug");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, MessageKind::kConfirmation);
  EXPECT_EQ(shown[0].text, "Are you sure you want unplug plugin for :\n\n- " + FileTypeName(".DOC") +
                               " (.DOC)\n- " + FileTypeName(".DOT") + " (.DOT)\n- " +
                               FileTypeName(".RTF") + " (.RTF)");
  EXPECT_EQ(Entries().size(), 3u) << "answered Cancel";

  // The refusal left the row selected, so the same click now goes through. Of the two MSWordConv
  // entries Data1 goes, and the one ending in "copy" stays.
  confirm_answer = true;
  Click(options, "bbUnPlug");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"QXConv.TTxtConv", "QXConv.TMSWordConv copy"}));
  EXPECT_EQ(Grid(options).rowCount(), 1) << "refreshed from the search interface (none here)";
}

TEST_F(PluginsTest, UnplugOfTheLastListedConverterLeavesAnEmptyList) {
  // Replaces the three entries written by the constructor with a single one.
  env.WriteFile("program/DS_QX.ini", "[Converters]\nCount=1\nData0=QXConv.TTxtConv\n");
  TFOptions options(program);
  options.ShowPlugins({"TxtConv|.TXT"});
  Click(options, "bbUnPlug");
  ASSERT_EQ(shown.size(), 1u) << "the confirmation only: an empty list written is no failure";
  EXPECT_TRUE(Entries().empty());
  // The count itself must be written as 0, not merely the entry dropped, or a reader would still
  // expect one.
  EXPECT_EQ(IniReadString(ini, "Converters", "Count"), "0");
}

TEST_F(PluginsTest, AListThatCannotBeWrittenIsReportedAndLeftAsItWas) {
  TFOptions options(program);
  options.ShowPlugins(converters);
  // No file may grow while the limit holds, so the list cannot be written even by root.
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // A write beyond the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
  // the write fail with an error the program can report.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit no_growth = old_limit;
  // Only the soft limit is lowered. With the hard limit untouched, the old value can be set again
  // without special rights.
  no_growth.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &no_growth);
  Click(options, "bbUnPlug");
  // Limit and handler are restored before the checks, because the test's own output may go to a
  // file as well.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  // The first message is the confirmation, the second the warning about the failed write.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].kind, MessageKind::kWarning);
  EXPECT_EQ(shown[1].text, "The plug-in list cannot be written:\n" + FromPath(ini));
  EXPECT_EQ(Entries().size(), 3u);
  EXPECT_EQ(Grid(options).rowCount(), 5) << "the list is not refreshed as if it had worked";
}

// Unplugging recreates the engine: never while a zone job runs or the results browser builds a
// page with the engine's words adapter.
TEST_F(PluginsTest, UnplugIsRefusedWhileAZoneJobRunsOrTheBrowserBuildsAPage) {
  // Needed by the zone job case, which sets Busy on this object.
  program.si_qx = std::make_unique<TSI_QX>("", std::string(SettingsKey), program.StopRequested);
  TFBrows browser(program);
  struct Case {
    const char* what;
    std::function<void(bool)> set;
  };
  // Each case can switch its state on and off, so exactly one reason to refuse holds at a time.
  const Case cases[] = {
      {"zone job", [&](bool on) { program.si_qx->Busy = on ? 1 : 0; }},
      {"page build", [&](bool on) { on ? browser.EnterWorking() : browser.LeaveWorking(); }}};
  for (const Case& c : cases) {
    shown.clear();
    TFOptions options(program);
    // Connects the dialog with the browser, whose state decides the second case.
    ConnectWindows(browser, options);
    options.ShowPlugins(converters);
    c.set(true);
    Click(options, "bbUnPlug");
    // A single message, and it is the warning: the refusal comes before the user is asked to
    // confirm.
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_EQ(shown[0].kind, MessageKind::kWarning) << c.what;
    EXPECT_EQ(Entries().size(), 3u) << c.what;
    EXPECT_EQ(Grid(options).rowCount(), 5) << c.what;
    c.set(false);
  }
}

TEST_F(PluginsTest, UnplugClosesTheResultsBrowserBeforeTheEngineIsMadeAgain) {
  TFBrows browser(program);
  browser.show();
  TFOptions options(program);
  ConnectWindows(browser, options);
  options.ShowPlugins(converters);
  Click(options, "bbUnPlug");
  // The current row is the first, so TxtConv is removed and two of the three entries remain.
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_FALSE(browser.isVisible());
}

TEST_F(PluginsTest, UnplugOfAConverterNotListedOrWithoutDataSourceChangesNothing) {
  TFOptions options(program);
  // HtmlConv has a row in the grid but no entry in DS_QX.ini, so there is nothing to remove.
  options.ShowPlugins({"HtmlConv|.HTM"});
  Click(options, "bbUnPlug");
  EXPECT_EQ(Entries().size(), 3u);
  EXPECT_EQ(Grid(options).rowCount(), 1) << "list unchanged";

  // With no data source named, the ini file is still there but the dialog has no way to it, so its
  // three entries must stay.
  ASSERT_EQ(RegWriteList(RegRoot::LocalMachine, std::string(SettingsKey) + "\\DataSources", {}),
            QX_OK);
  options.ShowPlugins(converters);
  Click(options, "bbUnPlug");
  EXPECT_EQ(Entries().size(), 3u);
  EXPECT_EQ(Grid(options).rowCount(), 5);
}

TEST_F(OptionsTest, AFileTypeWithoutIconShowsTheProgramsFallbackIcon) {
  QLabel image;
  DrawFileTypeIcon(image, Qt::white, "1.QXNOSUCHTYPE", program.ImageFile("notype.ico"));
  const QImage drawn = image.pixmap().toImage();
  // Painted at the size of the drawn picture, so that the two images can be compared pixel by
  // pixel.
  QPixmap expected(drawn.size());
  // A new pixmap has undefined contents, and the icon's transparent parts must show the same white
  // background as the drawn one.
  expected.fill(Qt::white);
  QPainter painter(&expected);
  QIcon(FromPath(SourceDataDir() + "/images/notype.ico")).paint(&painter, 0, 0, drawn.width(), drawn.height());
  // The painter has to let go of the pixmap before its image is taken.
  painter.end();
  EXPECT_EQ(drawn, expected.toImage());
  // Guards against two blank pictures being equal: the centre must show some of the icon.
  EXPECT_NE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::white));
  EXPECT_EQ(FileTypeName(".QXNOSUCHTYPE"), "Document");
  EXPECT_EQ(FileTypeName(""), "Document");
  EXPECT_NE(FileTypeName(".TXT"), "Document");
  // Neither the case nor the leading dot of an extension changes the name found.
  EXPECT_EQ(FileTypeName(".txt"), FileTypeName("TXT"));
}

}  // namespace
}  // namespace qx::test
