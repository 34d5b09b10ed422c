// The Search Zone wizard driven as a user would, over an installation in the test's temporary
// folder (the real zone data source and converters): names, document types, the folder tree, the
// analysis and its figures, and zones created and extended that answer searches.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/settings.h"
#include "app/program.h"
#include "app/wizard_folders_page.h"
#include "app/wizard_select_page.h"
#include "app/wizard_statistics_page.h"
#include "app/wizard_types_page.h"
#include "app/zone_wizard.h"
#include "engine/result_codes.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "search/zone_status_hook.h"
#include "tests/installer/installed_program.h"
#include "tests/windows/support/window_test.h"

namespace qx::test {
namespace {

const std::string kKey(SettingsKey);
constexpr char kBadName[] = "Bad Search Zone name. Enter another name.";

// One installation, one search interface and the four wizard pages, joined through a shared
// Program. The pages are real widgets that the tests click and type into, and the tests then
// compare the screen, program.ZoneWizard and the zones on disk.
class WizardTest : public WindowTest {
 protected:
  void SetUp() override {
    program_ = InstallProgram(env);
    // The database folder is written before the search interface is built from the same key, so
    // the zones of a test are made below its temporary folder.
    ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, kKey, "DBPath", env.Path("db")),
              RegResult::Ok);
    program.Path = SourceDataDir();
    program.si_qx = std::make_unique<TSI_QX>(program_, kKey, program.StopRequested);
    si_ = program.si_qx.get();
    ASSERT_EQ(si_->StartStatus, QX_OK);
    ConnectZoneWizard({select_, type_, dir_, stat_});
    // These become the drive nodes of the folder tree in this order, which is what the index given
    // to Drive counts: 0 is r1, 1 is r2 and 2 is docs.
    dir_.Roots = {{env.Path("r1")}, {env.Path("r2")}, {env.Path("docs")}};
  }
  void TearDown() override {
    // The hooks go first, since those set by the tests capture the fixture or locals of a test
    // body that has ended by now. The libraries are freed last, once the search interface has been
    // released.
    SetProcessMessagesHook({});
    SetZoneStatusHook({});
    for (TWizardPage* page : Pages()) page->ClosePage();
    program.si_qx.reset();
    FreeUnusedLibraries();
  }

  std::vector<TWizardPage*> Pages() { return {&select_, &type_, &dir_, &stat_}; }
  // The one page on screen, null when none is.
  TWizardPage* Visible() {
    // The loop goes through every page instead of stopping at the first visible one, so that two
    // pages on screen at once fail the test.
    TWizardPage* visible = nullptr;
    for (TWizardPage* page : Pages()) {
      if (page->isVisible()) {
        EXPECT_EQ(visible, nullptr) << "two pages on screen";
        visible = page;
      }
    }
    return visible;
  }

  // Text files docs/<folder>/doc<i>.txt, each holding "lantern <i>".
  std::string WriteDocs(const std::string& folder, int count) {
    for (int i = 0; i < count; ++i) {
      env.WriteFile("docs/" + folder + "/doc" + std::to_string(i) + ".txt",
                    "lantern number" + std::to_string(i) + "\r\n");
    }
    // With a count of 0 no file is written, and this call is what makes the folder. That is how a
    // test gets a zone folder without documents.
    MakeDirectories(env.Path("docs/" + folder));
    return env.Path("docs/" + folder);
  }
  // The zone gets one document, in docs/<name>. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  void MakeZone(const std::string& name) {
    ASSERT_EQ(si_->CreateBase(name, "TxtConv.TXT", WriteDocs(name, 1), ""), QX_OK);
  }
  std::vector<std::string> Hits(const std::string& zone, const std::string& query) {
    std::vector<std::string> words;
    std::vector<std::string> hits;
    EXPECT_EQ(si_->Search(zone, query, words, hits), QX_OK) << query;
    return hits;
  }
  // Messages arrive in two places: the ones recorded by the test environment are read here, while
  // the boxes answered by the message responder are in `shown`. Which one a test looks at depends
  // on who reports the problem.
  std::vector<std::string> BoxMessages() const {
    std::vector<std::string> texts;
    for (const RecordedMessage& message : env.Messages()) texts.push_back(message.text);
    return texts;
  }

  // From the name page to the folders page, with the name and folders given.
  void ToFolders(const std::string& name, const std::string& dirs) {
    select_.StartZoneWizard(true);
    // Dirs is filled in after the wizard has started and before the folders page is shown, which
    // marks the folders named here. An exclusion cannot be given this early, because Next on the
    // name page empties DirsExclude for a new zone.
    program.ZoneWizard.Dirs = dirs;
    select_.cbTrains->setEditText(QString::fromStdString(name));
    select_.bbNext->click();
    ASSERT_EQ(Visible(), &type_);
    type_.bbNext->click();
    ASSERT_EQ(Visible(), &dir_);
  }

  // The single top node stands for the zone, and the drives are its children.
  QTreeWidgetItem* Drive(int index) { return dir_.tvDir->topLevelItem(0)->child(index); }
  // Looks at direct children only and compares the whole text. Without a match it records a
  // failure and returns null.
  static QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; i < node->childCount(); ++i) {
      if (node->child(i)->text(0) == text) return node->child(i);
    }
    ADD_FAILURE() << "no node " << text.toStdString();
    return nullptr;
  }
  // The click goes to a position in the viewport, so the node has to be scrolled into view before
  // its rectangle is taken. The state image is the check mark of the node.
  void PressStateImage(QTreeWidgetItem* node) {
    dir_.tvDir->scrollToItem(node);
    QTest::mouseClick(dir_.tvDir->viewport(), Qt::LeftButton, {},
                      dir_.tvDir->StateImageRect(node).center());
  }

  std::string program_;
  // Declared before the pages because each of them is constructed with it, and destroyed after
  // them for the same reason.
  Program program;  // the pages' program folder, the wizard's description and si_
  TSI_QX* si_ = nullptr;
  TFWSelect select_{program};
  TFWType type_{program};
  TFWDir dir_{program};
  TFWstat stat_{program};
};

TEST_F(WizardTest, PagesAreFixedWindowsOnTopWithTheirCaptionsAndHelp) {
  const struct {
    TWizardPage* page;
    const char* caption;
    int help;
    const char* next;
  } cases[] = {
      {&select_, "Create or extend Search Zone", 1050, "&Next >"},
      {&type_, "Select document types to include in the Search Zone", 1060, "&Next >"},
      {&dir_, "Select folders to include into Search Zone", 1070, "&Next >"},
      {&stat_, "Search Zone statistics", 1080, "&Create"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.page->windowTitle(), c.caption);
    EXPECT_EQ(c.page->HelpContext(), c.help);
    EXPECT_EQ(c.page->size(), QSize(469, 331));
    // With the minimum equal to the maximum, the user cannot resize the page.
    EXPECT_EQ(c.page->minimumSize(), c.page->maximumSize());
    EXPECT_TRUE(c.page->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(c.page->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(c.page->bbBack->text(), "< &Back");
    EXPECT_EQ(c.page->bbNext->text(), c.next);
    EXPECT_EQ(c.page->bbCancel->text(), "&Cancel");
  }
}

TEST_F(WizardTest, CreateModeProposesAFreeNameAndExtendModeTakesTheCurrentZone) {
  // The plain name and the one numbered 1 are both taken, so the proposal moves on to 2. The combo
  // box lists the two existing zones and does not count the proposal.
  MakeZone("My Search Zone");
  MakeZone("My Search Zone 1");
  select_.StartZoneWizard(true);
  ASSERT_EQ(Visible(), &select_);
  EXPECT_TRUE(select_.rbCreate->isChecked());
  EXPECT_TRUE(select_.cbTrains->isEditable());
  EXPECT_EQ(select_.cbTrains->currentText(), "My Search Zone 2");
  EXPECT_EQ(program.ZoneWizard.ZoneName, "My Search Zone 2");
  EXPECT_EQ(program.ZoneWizard.FileTypes, "MSWordConv.DOC\r\nTxtConv.TXT");
  EXPECT_EQ(select_.cbTrains->count(), 2);

  // These lists differ from the defaults checked above, so the later checks can only hold when
  // extend mode has loaded them from the selected zone.
  si_->TrainList->SetZoneLists("My Search Zone 1", "HtmlConv.HTM", "/a\r\n/b", "/a/c");
  ASSERT_TRUE(si_->SelectZone("My Search Zone 1"));
  QTest::mouseClick(select_.rbExtend, Qt::LeftButton);
  EXPECT_FALSE(program.ZoneWizard.CreateNew);
  EXPECT_FALSE(select_.cbTrains->isEditable());
  EXPECT_EQ(select_.cbTrains->currentText(), "My Search Zone 1");
  select_.bbNext->click();
  EXPECT_EQ(Visible(), &type_);
  EXPECT_EQ(program.ZoneWizard.ZoneName, "My Search Zone 1");
  EXPECT_EQ(program.ZoneWizard.FileTypes, "HtmlConv.HTM");
  EXPECT_EQ(program.ZoneWizard.Dirs, "/a\r\n/b");
  EXPECT_EQ(program.ZoneWizard.DirsExclude, "/a/c");
}

TEST_F(WizardTest, BadNamesUsedNamesAndBlanksAroundANameAreRefused) {
  MakeZone("My Search Zone");
  select_.StartZoneWizard(true);
  const char* bad_names[] = {"", "a:b", "[x]", ".", "..", ".hidden", "name.", "a|b",
                             "tab\there", "x=y"};
  for (const char* name : bad_names) {
    // Cleared for each name, so that exactly one message has to come from this name.
    env.ClearMessages();
    select_.cbTrains->setEditText(QString::fromLatin1(name));
    select_.bbNext->click();
    EXPECT_EQ(BoxMessages(), std::vector<std::string>{kBadName}) << name;
    EXPECT_EQ(Visible(), &select_) << name;
  }
  env.ClearMessages();
  // The name differs from the existing zone only in case, so this shows that used names are
  // compared without regard to it. This refusal comes through the responder, unlike the bad names
  // above.
  select_.cbTrains->setEditText("my search ZONE");
  select_.bbNext->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "This name already used by another Search Zone.");
  EXPECT_EQ(Visible(), &select_);

  // A name of blanks only gets the message about blanks, while the empty name above gets the one
  // about bad names.
  for (const char* name : {"   ", "  Docs", "Docs "}) {
    env.ClearMessages();
    select_.cbTrains->setEditText(QString::fromLatin1(name));
    select_.bbNext->click();
    EXPECT_EQ(BoxMessages(), std::vector<std::string>{"A Search Zone name cannot begin or end with "
                                                      "a blank. Enter another name."})
        << name;
    EXPECT_EQ(Visible(), &select_) << name;
  }
  env.ClearMessages();
  // A leftover from an earlier run of the wizard: accepting the name of a new zone has to clear
  // it, or folders would be excluded that the user never chose.
  program.ZoneWizard.DirsExclude = "/left/over";
  select_.cbTrains->setEditText("Docs");
  select_.bbNext->click();
  EXPECT_EQ(Visible(), &type_);
  EXPECT_EQ(program.ZoneWizard.ZoneName, "Docs");
  EXPECT_EQ(program.ZoneWizard.DirsExclude, "");
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(WizardTest, EscOnAnyPageCancelsEnterGoesOnAndBackOnTheNamePageCancels) {
  const struct {
    const char* where;
    int pages_on;  // Next presses from the name page
    std::function<QWidget*()> control;
  } cases[] = {
      {"name box", 0, [this] { return static_cast<QWidget*>(select_.cbTrains); }},
      {"radio button", 0, [this] { return static_cast<QWidget*>(select_.rbExtend); }},
      {"Next button", 0, [this] { return static_cast<QWidget*>(select_.bbNext); }},
      {"types list", 1, [this] { return static_cast<QWidget*>(type_.clbTypes); }},
      {"folder tree", 2, [this] { return static_cast<QWidget*>(dir_.tvDir); }},
      {"hide box", 3, [this] { return static_cast<QWidget*>(stat_.cbHide); }},
  };
  const std::string docs = WriteDocs("esc", 1);
  for (const auto& c : cases) {
    select_.StartZoneWizard(true);
    // The third step, from the folders page to the statistics page, is refused without a chosen
    // folder, so one is given in advance.
    program.ZoneWizard.Dirs = docs;
    for (int page = 0; page < c.pages_on; ++page) {
      // Enter goes to whichever widget has the focus, so this also checks that each page puts the
      // focus where Enter moves on. Three presses lead from the name page over types and folders
      // to the statistics.
      QTest::keyClick(Visible()->focusWidget(), Qt::Key_Return);
    }
    ASSERT_EQ(Visible(), c.control()->window()) << c.where;
    QTest::keyClick(c.control(), Qt::Key_Escape);
    EXPECT_EQ(Visible(), nullptr) << c.where;
  }
  select_.StartZoneWizard(true);
  select_.bbBack->click();
  EXPECT_EQ(Visible(), nullptr);
}

TEST(ConverterTypeRowsTest, OneRowPerExtensionOfEachConverter) {
  const std::vector<TConverterTypeRow> rows =
      ConverterTypeRows({"TxtConv|.TXT|.LOG", "UniConv|", "HtmlConv|.HTML||.HTM"});
  // TxtConv gives two rows and HtmlConv two, as the empty piece between its double bars is
  // skipped. UniConv has no extension and gives none. The catch-all row at the end makes five.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].Key, "TxtConv.TXT");
  EXPECT_EQ(rows[1].Key, "TxtConv.LOG");
  EXPECT_EQ(rows[1].Extension, ".LOG");
  EXPECT_EQ(rows[3].Key, "HtmlConv.HTM");
  // The plain text converter also takes every other file.
  EXPECT_EQ(rows[4].Key, "TxtConv.*");
  // Without TxtConv among the converters there is no catch-all row.
  EXPECT_EQ(ConverterTypeRows({"HtmlConv|.HTM"}).size(), 1u);
}

TEST_F(WizardTest, TypesPageChecksTheWantedTypesAndStoresTheCheckedOnes) {
  select_.StartZoneWizard(true);
  // The first type is written in another case, the second belongs to no converter. The check below
  // expects the first to be found in the converter's own spelling and the second to be dropped.
  program.ZoneWizard.FileTypes = "txtconv.txt\r\nNoSuch.XYZ\r\nRTFConv.RTF";
  select_.bbNext->click();
  ASSERT_EQ(Visible(), &type_);
  const std::vector<TConverterTypeRow> rows = ConverterTypeRows(si_->Converters);
  ASSERT_EQ(type_.clbTypes->count(), static_cast<int>(rows.size()));
  std::vector<std::string> checked;
  for (int i = 0; i < type_.clbTypes->count(); ++i) {
    QListWidgetItem* row = type_.clbTypes->item(i);
    EXPECT_TRUE(row->text().endsWith(" (" + QString::fromStdString(rows[i].Extension) + ")"));
    if (row->checkState() == Qt::Checked) checked.push_back(rows[i].Key);
    // Unchecking each row on the way leaves nothing selected, which is what the refusal after the
    // loop needs.
    row->setCheckState(Qt::Unchecked);
  }
  EXPECT_EQ(checked, (std::vector<std::string>{"TxtConv.TXT", "RTFConv.RTF"}));
  type_.bbNext->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Please select a document type.");
  EXPECT_EQ(Visible(), &type_);

  // The second row is checked before the first, yet the stored types come in row order, not in the
  // order of the clicks.
  type_.clbTypes->item(1)->setCheckState(Qt::Checked);
  type_.clbTypes->item(0)->setCheckState(Qt::Checked);
  type_.bbNext->click();
  EXPECT_EQ(Visible(), &dir_);
  EXPECT_EQ(program.ZoneWizard.FileTypes, rows[0].Key + "\r\n" + rows[1].Key);
  dir_.bbBack->click();
  EXPECT_EQ(Visible(), &type_);
  type_.bbBack->click();
  EXPECT_EQ(Visible(), &select_);
}

TEST_F(WizardTest, CheckingARootAndUncheckingAFolderIncludesAndExcludesThem) {
  for (const char* folder : {"r1/Windows/System", "r1/Docs/Letters", "r1/.git/objects",
                             "r1/a|b", "r2/Music"}) {
    ASSERT_TRUE(MakeDirectories(env.Path(folder)));
  }
  env.WriteFile("r1/file.txt", "not a folder");
  ToFolders("Docs", "");
  QTreeWidgetItem* root = dir_.tvDir->topLevelItem(0);
  EXPECT_EQ(root->text(0), "Docs");
  EXPECT_EQ(Drive(0)->text(0), QString::fromStdString("(" + env.Path("r1") + ")"));
  EXPECT_EQ(dir_.NodePath(Drive(1)), env.Path("r2"));

  // Checking a drive includes only the drive itself. The folders below take their state from it
  // and get no entries of their own.
  PressStateImage(Drive(0));
  EXPECT_EQ(dir_.Included, std::vector<std::string>{env.Path("r1")});
  Drive(0)->setExpanded(true);
  ASSERT_EQ(Drive(0)->childCount(), 2);  // no hidden folder, no "|", no file
  QTreeWidgetItem* windows = Child(Drive(0), "Windows");
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(dir_.NodePath(windows), env.Path("r1/Windows"));
  EXPECT_EQ(TFWDir::State(Child(windows, "System")), TFWDir::kChecked);

  // Unchecking a folder below an included one adds an exclusion and leaves the inclusion alone.
  // The folder's children follow it, and the drive stays fully checked, since it is still included
  // itself.
  PressStateImage(windows);
  EXPECT_EQ(dir_.Included, std::vector<std::string>{env.Path("r1")});
  EXPECT_EQ(dir_.Excluded, std::vector<std::string>{env.Path("r1/Windows")});
  EXPECT_EQ(TFWDir::State(Child(windows, "System")), TFWDir::kUnchecked);
  EXPECT_EQ(Drive(0)->checkState(0), Qt::Checked);

  dir_.tvDir->setCurrentItem(windows);
  // The space key does the same as a click on the state image. Checking the folder again only
  // removes its exclusion, because the drive above already includes it.
  QTest::keyClick(dir_.tvDir, Qt::Key_Space);
  EXPECT_EQ(dir_.Included, std::vector<std::string>{env.Path("r1")});
  EXPECT_TRUE(dir_.Excluded.empty());
  EXPECT_EQ(windows->checkState(0), Qt::Checked);

  // With the drive unchecked nothing is included any more, so Next has to refuse.
  PressStateImage(Drive(0));
  EXPECT_TRUE(dir_.Included.empty());
  dir_.bbNext->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Please select a folder which contains documents.");
  EXPECT_EQ(Visible(), &dir_);
}

TEST_F(WizardTest, StoredFoldersOnTwoRootsAreMarkedAgainOnTheNextShow) {
  for (const char* folder : {"r1/Docs/Letters/Old", "r1/Docs/Bills", "r2/Music/Jazz"}) {
    ASSERT_TRUE(MakeDirectories(env.Path(folder)));
  }
  const std::string letters = env.Path("r1/Docs/Letters");
  const std::string old = env.Path("r1/Docs/Letters/Old");
  const std::string music = env.Path("r2/Music");
  // This folder is never made on disk, although it stands in the stored list between two that
  // exist.
  const std::string gone = env.Path("r1/Gone");
  ToFolders("Docs", letters + "\r\n" + gone + "\r\n" + music);
  // Set only now because the name page clears the exclusions. It takes effect when the folders
  // page is shown again in the loop.
  program.ZoneWizard.DirsExclude = old;
  // The second pass shows that marking the folders has not changed what is stored. Messages are
  // cleared in each pass, so the check after the loop sees those of the second show alone.
  for (int show = 0; show < 2; ++show) {
    env.ClearMessages();
    dir_.bbBack->click();
    type_.bbNext->click();
    ASSERT_EQ(Visible(), &dir_);
    EXPECT_EQ(dir_.Included, (std::vector<std::string>{letters, music})) << show;
    EXPECT_EQ(dir_.Excluded, std::vector<std::string>{old});
    QTreeWidgetItem* docs = Child(Drive(0), "Docs");
    ASSERT_NE(docs, nullptr);
    QTreeWidgetItem* letters_node = Child(docs, "Letters");
    ASSERT_NE(letters_node, nullptr);
    EXPECT_EQ(letters_node->checkState(0), Qt::Checked);
    EXPECT_EQ(Child(letters_node, "Old")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Child(docs, "Bills")->checkState(0), Qt::Unchecked);
    // Docs is not included itself but has an included folder below it, so it is partially checked.
    EXPECT_EQ(docs->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(Child(Child(Drive(1), "Music"), "Jazz")->checkState(0), Qt::Checked);
  }
  EXPECT_EQ(BoxMessages(), std::vector<std::string>{"Path not found: " + gone});
}

TEST_F(WizardTest, StatisticsShowSizesAndTheDiskEstimate) {
  const struct {
    int64_t count;
    int64_t size;
    const char* documents;
    const char* full;
    const char* disk;
  } cases[] = {
      {1234, 5000000, "1234", "5000 Kb", "1340 Kb"},
      {5, 10000, "5", "10 Kb", "802 Kb"},
      {0, 0, "0", "0 Kb", "800 Kb"},
  };
  // Sizes are divided by 1000, so 5000000 bytes read as 5000 Kb. The disk estimate starts at 800
  // Kb even for a zone without documents.
  for (const auto& c : cases) {
    stat_.ShowStatistics(c.count, c.size, true);
    EXPECT_EQ(stat_.lbDocCount->text(), c.documents);
    EXPECT_EQ(stat_.lbFullSize->text(), c.full);
    EXPECT_EQ(stat_.lbDiskSize->text(), c.disk);
  }
  // Between tenth documents the figures are only stored.
  stat_.ShowStatistics(7, 7000, false);
  // The label still shows the 0 of the last case above, while the wizard's description already has
  // the new figures.
  EXPECT_EQ(stat_.lbDocCount->text(), "0");
  EXPECT_EQ(program.ZoneWizard.DocCount, 7);
  EXPECT_EQ(program.ZoneWizard.TotalSize, 7000);
  // The pattern begins at the first dot of the key: "HtmlConv.HTM.BAK" gives "*.HTM.BAK", and a
  // key without a dot gives a plain "*".
  EXPECT_EQ(TypePatterns("MSWordConv.DOC\r\nTxtConv.TXT"), "*.DOC; *.TXT;");
  EXPECT_EQ(TypePatterns("Plain\r\nHtmlConv.HTM.BAK"), "*; *.HTM.BAK;");
}

TEST_F(WizardTest, AZoneWithoutDocumentsIsNotCreated) {
  ToFolders("Empty", WriteDocs("empty", 0));
  dir_.bbNext->click();
  ASSERT_EQ(Visible(), &stat_);
  EXPECT_EQ(program.ZoneWizard.DocCount, 0);
  // The button stays enabled with no documents. The refusal comes on the click, before a zone
  // entry or a database folder is made.
  EXPECT_TRUE(stat_.bbCreate->isEnabled());
  stat_.bbCreate->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "No documents in the Search Zone!");
  EXPECT_EQ(si_->TrainList->Find("Empty"), nullptr);
  EXPECT_FALSE(DirectoryExists(env.Path("db/Empty")));
  EXPECT_EQ(Visible(), &stat_);
}

TEST_F(WizardTest, CancelDuringTheAnalysisStopsTheCount) {
  ToFolders("Many", WriteDocs("many", 60));
  int pumps = 0;
  SetProcessMessagesHook([&] {
    // The hook is called from within the analysis, which runs inside the Next click below. The
    // third call presses Cancel while that click is still on the stack.
    if (++pumps == 3) stat_.bbCancel->click();
  });
  dir_.bbNext->click();
  EXPECT_EQ(program.StopRequested, 1);
  EXPECT_EQ(Visible(), nullptr);
  // Some documents but not all 60 were counted, so the analysis had begun and was cut short.
  EXPECT_GT(program.ZoneWizard.DocCount, 0);
  EXPECT_LT(program.ZoneWizard.DocCount, 60);
}

TEST_F(WizardTest, AFullRunCreatesAZoneThatAnswersASearchAndAnExtendAddsFolders) {
  const std::string first = WriteDocs("first", 12);
  // Its type is not among the chosen ones, so the analysis has to find 12 documents and not 13.
  env.WriteFile("docs/first/notes.xyz", "lantern in an unknown type");
  SetZoneStatusHook([this](std::string_view name, std::string_view mode) {
    // An empty name marks a line of progress within a job, and that is what the statistics page
    // shows. Calls with a zone name are left out here.
    if (name.empty()) stat_.ShowProgress(mode);
  });
  ToFolders("Lamps", first);
  dir_.bbNext->click();
  ASSERT_EQ(Visible(), &stat_);
  EXPECT_EQ(stat_.lbZoneName->text(), "Lamps");
  EXPECT_EQ(stat_.lbTypes->text(), "*.DOC; *.TXT;");
  EXPECT_EQ(stat_.lbDocCount->text(), "12");
  EXPECT_EQ(program.ZoneWizard.DocCount, 12);
  EXPECT_EQ(si_->TotalDocs, 12u);
  EXPECT_EQ(stat_.Gauge->maximum(), 12);
  EXPECT_TRUE(stat_.bbCreate->isDefault());
  // The job runs to its end inside this click, so the zone can be searched right after it.
  stat_.bbCreate->click();
  EXPECT_EQ(Visible(), nullptr);
  EXPECT_EQ(stat_.Gauge->value(), 12);
  EXPECT_TRUE(stat_.lbFile->toolTip().startsWith(QString::fromStdString(first + "/doc")));
  EXPECT_EQ(si_->TrainList->CurrentName(), "Lamps");
  EXPECT_EQ(Hits("Lamps", "lantern").size(), 12u);

  // Extend with a second folder, the page hidden while the job runs.
  const std::string second = WriteDocs("second", 3);
  // Extend mode takes the current zone, which is Lamps since its creation was checked above.
  select_.StartZoneWizard(false);
  select_.bbNext->click();
  type_.bbNext->click();
  ASSERT_EQ(Visible(), &dir_);
  EXPECT_EQ(dir_.Included, std::vector<std::string>{first});
  PressStateImage(Child(Drive(2), "second"));
  dir_.bbNext->click();
  // The analysis counts the whole zone, the 12 documents already in it and the 3 new ones.
  EXPECT_EQ(program.ZoneWizard.DocCount, 15);
  // A hidden page takes no progress, so the gauge checked below stays at 0 although the job runs
  // to its end.
  stat_.cbHide->setChecked(true);
  stat_.bbCreate->click();
  EXPECT_EQ(Visible(), nullptr);
  EXPECT_EQ(stat_.Gauge->value(), 0);
  EXPECT_EQ(si_->TrainList->Find("Lamps")->Dirs, first + "\r\n" + second);
  EXPECT_EQ(Hits("Lamps", "lantern").size(), 15u);
}

TEST_F(WizardTest, AJobThatFailsIsReportedAndThePageStays) {
  MakeZone("Docs");
  // The description is filled in by hand because the name page would refuse a name already in use.
  // That way the job itself meets the existing database and fails.
  program.ZoneWizard.SearchInterface = si_;
  program.ZoneWizard.CreateNew = true;
  program.ZoneWizard.ZoneName = "Docs";
  program.ZoneWizard.FileTypes = "TxtConv.TXT";
  program.ZoneWizard.Dirs = env.Path("docs/Docs");
  stat_.ShowPage();
  stat_.RunAnalysis();
  EXPECT_EQ(program.ZoneWizard.DocCount, 1);
  stat_.bbCreate->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The Search Zone was not made: its index database exists already.");
  EXPECT_EQ(Visible(), &stat_);
  // The job has ended in failure, and the page has to be usable again for another try or a step
  // back.
  EXPECT_TRUE(stat_.bbCreate->isEnabled());
  EXPECT_TRUE(stat_.bbBack->isEnabled());
}

// The wizard started from the main window's zone manager, with the window's own search interface.
TEST_F(WizardTest, TheMainWindowsZoneButtonsWaitForTheWizardAndItsZoneIsSelected) {
  // The main window makes its own search interface, so the fixture's is released first. si_ would
  // point to the released object, which is why the helpers that use it, such as Hits and MakeZone,
  // are not called in this test.
  program.si_qx.reset();
  si_ = nullptr;
  setenv("XDG_DATA_HOME", env.Path("xdg").c_str(), 1);
  // Lets Qt handle its events during long work.
  SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
  ReadUserSettings(program.Settings);
  program.Settings.HistoryLength = 10;
  {
    TFMain main(program);
    ConnectWindows(main, TZoneWizardPages{select_, type_, dir_, stat_});
    ASSERT_NE(program.si_qx, nullptr);
    SetZoneStatusHook([&main](std::string_view name, std::string_view mode) {
      main.ShowZoneStatus(name, mode);
    });
    auto* button_new = Find<QToolButton>(main, "ToolButtonNew");
    const std::string docs = WriteDocs("many", 60);

    button_new->click();
    ASSERT_EQ(Visible(), &select_);
    EXPECT_FALSE(button_new->isEnabled());
    program.ZoneWizard.Dirs = docs;
    select_.cbTrains->setEditText("Lamps");
    select_.bbNext->click();
    type_.bbNext->click();
    ASSERT_EQ(Visible(), &dir_);
    int pumps = 0;
    // Replaces the event hook for one analysis in order to cancel it from within, as on the third
    // call in the cancel test. The ordinary hook is put back right after the click.
    SetProcessMessagesHook([&] {
      if (++pumps == 3) stat_.bbCancel->click();
    });
    dir_.bbNext->click();
    SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
    EXPECT_EQ(Visible(), nullptr);
    EXPECT_LT(program.ZoneWizard.DocCount, 60);
    // Cancelling ends the wizard, so the main window must offer its zone buttons again.
    EXPECT_TRUE(button_new->isEnabled());

    button_new->click();
    EXPECT_FALSE(button_new->isEnabled());
    program.ZoneWizard.Dirs = docs;
    // The same name is accepted a second time because the cancelled run never made a zone.
    select_.cbTrains->setEditText("Lamps");
    select_.bbNext->click();
    type_.bbNext->click();
    dir_.bbNext->click();
    EXPECT_EQ(program.ZoneWizard.DocCount, 60);
    // Hidden as soon as the job runs: the progress goes on in the main window only.
    SetProcessMessagesHook([this] {
      // The Back button is disabled while the job runs, so this waits for the job to begin and
      // then hides the page from inside it.
      if (!stat_.bbBack->isEnabled()) stat_.cbHide->setChecked(true);
    });
    stat_.bbCreate->click();
    EXPECT_EQ(Visible(), nullptr);
    // The gauge stopped when the page was hidden, short of the 60 documents that the search below
    // finds.
    EXPECT_LT(stat_.Gauge->value(), 60);
    EXPECT_TRUE(button_new->isEnabled());
    EXPECT_EQ(Find<QComboBox>(main, "cbTrains")->currentText(), "Lamps");
    std::vector<std::string> words;
    std::vector<std::string> hits;
    EXPECT_EQ(program.si_qx->Search("Lamps", "lantern", words, hits), QX_OK);
    EXPECT_EQ(hits.size(), 60u);
    // The hook holds a reference to main, so it is cleared before main is destroyed at the end of
    // this block.
    SetZoneStatusHook({});
  }
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace qx::test
