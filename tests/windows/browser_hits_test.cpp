// The hit views of the results browser: what each state shows, marked words in list and preview
// mode, stepping, the menus' enabling and their file commands (delete, save as, open).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/about.h"
#include "app/desktop_open.h"
#include "app/help.h"
#include "app/options.h"
#include "app/program.h"
#include "browser/hit_view_widget.h"
#include "browser/open_document.h"
#include "browser/results_browser.h"
#include "engine/words_adapter.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "search/hits/hit_sort.h"
#include "tests/platform/scoped_env.h"
#include "tests/windows/browser_documents.h"
#include "tests/windows/support/window_test.h"

namespace qx {
namespace {

// Drives a real browser window over documents served from files in the temporary folder. A test
// writes its files, passes their descriptors to Show and then reads the widgets, so a file must
// exist before Show unless its absence is the case being tested. confirm_answer sets the reply to
// the next questions, and shown collects the messages that came up.
class BrowserHitsTest : public test::WindowTest {
 protected:
  BrowserHitsTest() {
    program.Path = test::SourceDataDir();
    // Written before the adapter is constructed, because the adapter is handed this folder. Both
    // lengths suit the words searched for here: the shortest has three letters and the longest,
    // quarrix or strasse, seven.
    env.WriteFile("Dict/Dict.ini", "[Dictionary]\r\nMinWordLen=2\r\nMaxWordLen=30\r\n");
    adapter = std::make_unique<TWordsAdapter>(env.Path("Dict"));
    // The settings are filled in before the two windows are constructed from program.
    ReadUserSettings(program.Settings);
    options = std::make_unique<TFOptions>(program);
    browser = std::make_unique<TFBrows>(program);
    ConnectWindows(*browser, *options);
    browser->UseDocuments(&documents, adapter.get());
  }
  ~BrowserHitsTest() override {
    // The browser was given pointers to documents and to the adapter, and was built on program, so
    // it has to go while all of these still exist.
    browser.reset();
  }

  // Displays the hits in the given order, so Block(i) belongs to hits[i]. The sort choice is put
  // back to its first entry beforehand, since a test may have changed it. A word carries the name
  // of the field it is sought in: TXT and NAME match the records that FileDocuments builds.
  void Show(const std::vector<std::string>& hits,
            const std::vector<std::string>& words = {"TXT:quarrix"}) {
    browser->cbSort->setCurrentIndex(0);
    browser->ShowResults("quarrix", words, hits);
  }
  // at() throws for an index past the current page, so a page with too few hits fails the test
  // instead of reading beyond the list.
  TBBlock& Block(size_t i) { return *browser->Blocks.at(i); }
  // Looks an action up by object name and gives null for a name the menu lacks, so the names in
  // the tests must match the actions' exactly.
  QAction* Item(QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); }
  // The picture's file name tells the state of a button: snext.bmp and sprev.bmp mean there is a
  // further place to step to, snext1.bmp and sprev1.bmp mean the end is reached.
  static QString Image(const QLabel* label) { return label->property("image").toString(); }

  // The marked (bold, highlighted) runs of an extract, as texts.
  static std::vector<QString> Marked(const QTextEdit& edit) {
    std::vector<QString> runs;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        // A fragment is a run of characters sharing one format, so a marked word between plain
        // text gives one entry. "The QUARRIX tool and Quarrix again" splits into five fragments,
        // of which the second and fourth are returned, with the document's own capitals.
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().fontWeight() == QFont::Bold &&
            fragment.charFormat().foreground().color() == QColor(Qt::red)) {
          runs.push_back(fragment.text());
        }
      }
    }
    return runs;
  }

  Program program;
  std::unique_ptr<TWordsAdapter> adapter;
  std::unique_ptr<TFOptions> options;
  test::FileDocuments documents;
  std::unique_ptr<TFBrows> browser;
};

// The locked and the vanished document both come back as null from GetDocumentFields; what
// separates them is that locked.txt is on disk while vanished.txt was never written. The browser
// has to tell them apart, because removing a locked document from the index would lose one that is
// still there.
TEST_F(BrowserHitsTest, EachStateShowsItsMessageAndOnlyVanishedDocumentsLeaveTheIndex) {
  const std::string found = env.WriteFile("a/found.txt", "The QUARRIX tool and Quarrix again");
  const std::string modified = env.WriteFile("a/modified.txt", "No query word is left here.");
  const std::string locked = env.WriteFile("a/locked.txt", "quarrix");
  const std::string vanished = env.Path("a/vanished.txt");
  documents.locked.insert(locked);
  Show({test::FileDescriptor(found), test::FileDescriptor(locked), test::FileDescriptor(modified),
        test::FileDescriptor(vanished)});
  ASSERT_EQ(browser->Blocks.size(), 4u);

  EXPECT_TRUE(Block(0).HeadLabel->text().startsWith("The QUARRIX tool")) << Block(0).HeadLabel->text().toStdString();
  EXPECT_EQ(Marked(*Block(0).Extract), (std::vector<QString>{"QUARRIX", "Quarrix"}));
  // FileDescriptor's default date is 2001-03-07, packed as (21 << 9) | (3 << 5) | 7 = 10855. The
  // number travels in the descriptor, and FileDocuments turns it back into the text of the DATE
  // field.
  EXPECT_EQ(Block(0).DateLabel->text(), "2001.03.07");
  EXPECT_EQ(Block(0).FileLabel->toolTip().toStdString(), found);
  EXPECT_EQ(Block(0).HeadLabel->cursor().shape(), Qt::PointingHandCursor);

  struct Expected {
    size_t index;
    QString header;
    QString extract;
  };
  const std::vector<Expected> states = {
      {1, "Document has been locked by another program !", ""},
      {2, "Document has been modified!",
       "Original document is different from the summary.\nRecommendation: Update Search Zone."},
      {3, "The document has been moved or deleted!", "Recommendation: Update Search Zone."},
  };
  for (const Expected& e : states) {
    EXPECT_EQ(Block(e.index).HeadLabel->text().toStdString(), e.header.toStdString());
    EXPECT_EQ(Block(e.index).Extract->toPlainText(), e.extract);
    EXPECT_FALSE(Block(e.index).Ready());
    EXPECT_EQ(Image(Block(e.index).DownButton), "snext1.bmp");
    EXPECT_EQ(Block(e.index).Extract->contextMenuPolicy(), Qt::NoContextMenu);
  }
  // The unreadable document stays indexed; the vanished one is removed.
  EXPECT_EQ(documents.removed, std::vector<std::string>{test::FileDescriptor(vanished)});

  browser->PrepareFileMenu(Block(0));
  EXPECT_TRUE(Item(browser->pmFile, "miDelete")->isEnabled());
  // The modified document can still be read but no longer holds the query word. Its menu withholds
  // opening and deleting, since the file may not be what the user searched for, yet a copy can
  // still be saved.
  browser->PrepareFileMenu(Block(2));
  for (const char* name : {"miOpen", "miOpenNew", "miOpenWith", "miGoTo", "miDelete"}) {
    EXPECT_FALSE(Item(browser->pmFile, name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Item(browser->pmFile, "miSaveAs")->isEnabled());
}

TEST_F(BrowserHitsTest, CodePageWordsAreMarkedWhateverTheirCase) {
  // Windows-1251: "\xEA\xEE\xF2" is the lower-case, "\xCA\xCE\xD2" the upper-case word.
  const std::string path = env.WriteFile(
      "a/cyr.txt", "\xC2\xEE\xF2 \xEA\xEE\xF2, \xCA\xCE\xD2 \xE8 \xEA\xEE\xF2\xE0 \xF1\xEA\xEE\xF2.");
  Show({test::FileDescriptor(path)}, {"TXT:\xEA\xEE\xF2"});
  // The last two words of the text hold the same three bytes inside a longer word, one with \xE0
  // after them and one with \xF1 before them. They stay unmarked, so a match has to be a whole
  // word.
  EXPECT_EQ(Marked(*Block(0).Extract),
            (std::vector<QString>{QString::fromUtf8("кот"), QString::fromUtf8("КОТ")}));
}

TEST_F(BrowserHitsTest, FoldedLettersShowAsTheDocumentHasThemWithTheMarksOnThem) {
  // The literal is split before the e because a hex escape takes in all hex digits that follow:
  // \x9Fe would be read as one escape.
  const std::string path = env.WriteFile(
      "a/visit.txt", Utf8ToAnsi("Herr M\xC3\xBCller besucht Z\xC3\xBCrich, die stra\xC3\x9F" "e.",
                                InvalidUtf8::Blank, FoldedOriginal::Mark));
  Show({test::FileDescriptor(path)}, {"TXT:muller", "TXT:strasse"});
  // The query words are in folded form and the marks must fall on the original letters. The sharp
  // s folds to two letters, so the seven letters of strasse cover six on screen; a mark placed by
  // folded length would run one character too far.
  EXPECT_EQ(Marked(*Block(0).Extract),
            (std::vector<QString>{QString::fromUtf8("M\xC3\xBCller"), QString::fromUtf8("stra\xC3\x9F" "e")}));
  EXPECT_EQ(Block(0).Extract->toPlainText(),
            QString::fromUtf8("Herr M\xC3\xBCller besucht Z\xC3\xBCrich, die stra\xC3\x9F" "e."));
  EXPECT_TRUE(Block(0).HeadLabel->text().startsWith(QString::fromUtf8("Herr M\xC3\xBCller")));
}

TEST_F(BrowserHitsTest, ANameOnlyHitShowsTheTextsStartAndTheEndPicture) {
  std::string text;
  // At least 3000 characters, well past the 1000 that the extract shows, so the comparison below
  // proves that the text is cut and where.
  for (int i = 0; text.size() < 3000; ++i) text += "Sentence " + std::to_string(i) + " of plain words. ";
  const std::string path = env.WriteFile("a/report.txt", text);
  Show({test::FileDescriptor(path)}, {"NAME:report"});
  TBBlock& block = Block(0);
  EXPECT_TRUE(block.Ready());
  EXPECT_EQ(block.Extract->toPlainText().toStdString(), text.substr(0, 1000));
  // With no query word in the text there is a single extract, so both step buttons show their end
  // pictures.
  EXPECT_EQ(Image(block.DownButton), "snext1.bmp");
  EXPECT_EQ(Image(block.UpButton), "sprev1.bmp");
  EXPECT_TRUE(Marked(*block.Extract).empty());
}

// First steps between extracts in list mode, then between marks in preview mode. The same two
// buttons serve both: they change ExtractIndex in the list and move the selection in the preview.
TEST_F(BrowserHitsTest, StepsThroughExtractsAndPreviewMarksInOrder) {
  std::string text = "Quarrix starts here. ";
  // The 300 filler words take 80 + 810 + 2000 = 2890 characters, which keeps the first two
  // occurrences too far apart to share an extract.
  for (int i = 0; i < 300; ++i) text += "filler" + std::to_string(i) + " ";
  text += "\r\nThe middle names QUARRIX once.\r\n";
  for (int i = 0; i < 300; ++i) text += "padding" + std::to_string(i) + " ";
  text += "And the end holds quarrix.";
  const std::string path = env.WriteFile("a/long.txt", text);
  const std::string other = env.WriteFile("a/other.txt", "Another quarrix document.");
  Show({test::FileDescriptor(path), test::FileDescriptor(other)});
  TBBlock& block = Block(0);
  EXPECT_EQ(Image(block.UpButton), "sprev1.bmp");
  EXPECT_EQ(Image(block.DownButton), "snext.bmp");

  QTest::mouseClick(block.DownButton, Qt::LeftButton);
  EXPECT_EQ(block.Hit.ExtractIndex, 1);
  EXPECT_TRUE(block.Extract->toPlainText().contains("The middle names QUARRIX once."));
  EXPECT_EQ(Image(block.UpButton), "sprev.bmp");
  QTest::mouseClick(block.UpButton, Qt::LeftButton);
  EXPECT_EQ(block.Hit.ExtractIndex, 0);
  EXPECT_TRUE(block.Extract->toPlainText().startsWith("Quarrix starts here."));

  browser->PrepareEditMenu(block);
  EXPECT_TRUE(Item(browser->pmEdit, "miPreview")->isEnabled());
  EXPECT_FALSE(Item(browser->pmEdit, "miList")->isEnabled());
  // Copy depends on a selection, and nothing is selected in the list yet. Once the preview has
  // selected a mark, the same item is enabled.
  EXPECT_FALSE(Item(browser->pmEdit, "miCopy")->isEnabled());
  Item(browser->pmEdit, "miPreview")->trigger();
  EXPECT_FALSE(browser->ListMode);
  // The preview is complete when the trigger returns, so the checks below need no waiting.
  EXPECT_FALSE(browser->Working());
  EXPECT_FALSE(Block(1).Box->isVisible());
  EXPECT_EQ(Image(block.PreviewButton), "list.bmp");
  EXPECT_EQ(block.PreviewButton->toolTip(), "List");
  // Equal sizes mean that each byte of the text, both bytes of a line end included, takes one
  // position in the preview. Marks can therefore be used as cursor positions.
  EXPECT_EQ(block.Extract->toPlainText().size(), static_cast<int>(text.size()));  // the whole text
  EXPECT_EQ(Marked(*block.Extract), (std::vector<QString>{"Quarrix", "QUARRIX", "quarrix"}));

  std::vector<int> selected;
  // The position is recorded before each click. The four rounds give marks 0, 1, 2 and 2: stepping
  // down from the last mark stays there and does not wrap to the first.
  for (int step = 0; step < 4; ++step) {
    selected.push_back(block.Extract->textCursor().selectionStart());
    EXPECT_EQ(block.Extract->textCursor().selectedText().toUpper(), "QUARRIX");
    QTest::mouseClick(block.DownButton, Qt::LeftButton);
  }
  ASSERT_EQ(block.Hit.Marks.size(), 3u);
  // Pos counts from 1 and the text cursor from 0. The first word of the text has Pos 1 and is
  // selected at 0.
  EXPECT_EQ(selected, (std::vector<int>{block.Hit.Marks[0].Pos - 1, block.Hit.Marks[1].Pos - 1,
                                        block.Hit.Marks[2].Pos - 1, block.Hit.Marks[2].Pos - 1}));
  EXPECT_LT(selected[0], selected[1]);
  EXPECT_LT(selected[1], selected[2]);
  EXPECT_EQ(Image(block.DownButton), "snext1.bmp");
  QTest::mouseClick(block.UpButton, Qt::LeftButton);
  EXPECT_EQ(block.Extract->textCursor().selectionStart(), selected[1]);

  browser->PrepareEditMenu(block);
  EXPECT_TRUE(Item(browser->pmEdit, "miCopy")->isEnabled());
  EXPECT_TRUE(Item(browser->pmEdit, "miList")->isEnabled());
  QTest::mouseClick(block.PreviewButton, Qt::LeftButton);
  EXPECT_TRUE(browser->ListMode);
  EXPECT_TRUE(Block(1).Box->isVisible());
  EXPECT_EQ(Image(block.PreviewButton), "preview.bmp");
  // The list shows extract 0 again although the preview was left on the second mark: stepping
  // through marks does not move ExtractIndex.
  EXPECT_TRUE(block.Extract->toPlainText().startsWith("Quarrix starts here."));
}

// The keyboard reaches every command of the window: Tab walks from the head's pictures through each
// hit's controls to the pager and the sort controls; Enter and Space work them, the menu key opens
// the file menu of a hit, and a hit that takes the focus is scrolled into view.
TEST_F(BrowserHitsTest, TabWalksEveryControlAndTheKeysWorkThem) {
  // Five hits at two a page make three pages, hence the links lb_0 to lb_2 in the tab order below.
  program.Settings.DocsOnPage = 2;
  std::string text = "Quarrix starts here. ";
  for (int i = 0; i < 300; ++i) text += "filler" + std::to_string(i) + " ";
  text += "\r\nThe end holds quarrix.";
  std::vector<std::string> hits;
  for (int i = 0; i < 5; ++i) {
    hits.push_back(test::FileDescriptor(env.WriteFile("a/doc" + std::to_string(i) + ".txt", text)));
  }
  Show(hits);
  // Keyboard focus is reported for the active window, so the focus checks have to wait until this
  // one is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(browser.get()));
  EXPECT_EQ(QApplication::focusWidget(), Block(0).HeadLabel) << "Enter opens the first hit";

  browser->Image1->setFocus();
  QStringList reached;
  // Seventeen stops: the stop picture, five controls for each of two hits, three page links, Next
  // and two sort controls. Prev is missing because the first page is showing.
  for (int tab = 0; tab < 17; ++tab) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(reached.join(' ').toStdString(),
            "ImageStop Head0 File0 Preview0 DocUp0 DocDown0 Head1 File1 Preview1 DocUp1 DocDown1 "
            "lb_0 lb_1 lb_2 Next cbSort imAZ");

  const auto press = [](QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, key, modifiers);
  };
  // Each text holds its two occurrences far apart, so there is a second extract to step to.
  press(Block(0).DownButton, Qt::Key_Space);
  EXPECT_EQ(Block(0).Hit.ExtractIndex, 1);
  press(Block(0).UpButton, Qt::Key_Return);
  EXPECT_EQ(Block(0).Hit.ExtractIndex, 0);
  press(Block(1).PreviewButton, Qt::Key_Space);
  EXPECT_TRUE(Block(1).Preview());
  press(Block(1).PreviewButton, Qt::Key_Enter);
  EXPECT_FALSE(Block(1).Preview());

  // Pages count from 0, so the third link leads to page 2 and Prev from there to page 1. Changing
  // the sort direction afterwards returns to page 0.
  press(browser->PageLinks[2], Qt::Key_Return);
  EXPECT_EQ(browser->CurrentPage, 2);
  press(browser->Prev, Qt::Key_Space);
  EXPECT_EQ(browser->CurrentPage, 1);
  press(browser->imZA, Qt::Key_Space);
  EXPECT_EQ(browser->SortDirection, kSortDescending);
  EXPECT_EQ(browser->CurrentPage, 0);
  const int sort = browser->cbSort->currentIndex();
  // At the top entry the Up key would change nothing, so the key is picked to move the choice
  // whichever entry is current.
  press(browser->cbSort, sort == 0 ? Qt::Key_Down : Qt::Key_Up);
  EXPECT_NE(browser->cbSort->currentIndex(), sort);

  // All five hits now share one page, so going back from the pager lands on the last one, far from
  // the top where the scroll bar is asserted to stand.
  program.Settings.DocsOnPage = 10;
  Show(hits);
  QScrollBar* scroll = browser->sbBrows->verticalScrollBar();
  ASSERT_EQ(scroll->value(), 0);
  press(browser->PageLinks[0], Qt::Key_Backtab, Qt::ShiftModifier);  // from the pager to the last hit
  EXPECT_EQ(QApplication::focusWidget(), Block(4).DownButton);
  // The control sits in nested widgets with coordinates of their own, so both rectangles are taken
  // to screen coordinates before they are compared.
  const QRect view(browser->sbBrows->viewport()->mapToGlobal(QPoint(0, 0)),
                    browser->sbBrows->viewport()->size());
  const QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(view.contains(QRect(focused->mapToGlobal(QPoint(0, 0)), focused->size())))
      << focused->objectName().toStdString() << " is out of view";
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } menu_keys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
  for (const auto& menu_key : menu_keys) {
    press(Block(1).HeadLabel, menu_key.key, menu_key.modifiers);
    EXPECT_EQ(QApplication::activePopupWidget(), browser->pmFile);
    // Closed in each round, so that the second key has to open the menu itself and cannot pass on
    // the popup left by the first.
    browser->pmFile->close();
  }
}

// A long text fills the preview in slices with the window's events between them: the stop picture
// ends the filling, and the next preview starts afresh, whole and marked.
TEST_F(BrowserHitsTest, TheStopPictureEndsALongPreviewAndTheNextPreviewIsWholeAndMarked) {
  std::string text;
  for (int line = 0; line < 20000; ++line) {
    text += "Line " + std::to_string(line) + (line % 100 == 0 ? " quarrix" : " filler") + "\r\n";
  }
  Show({test::FileDescriptor(env.WriteFile("a/long.txt", text))});
  TBBlock& block = Block(0);
  int slices_seen = 0;
  QTimer clicker;
  clicker.setInterval(0);
  // With interval zero the timer fires whenever the filling lets events run, so it counts those
  // pauses. Testing for exactly 3 clicks the stop picture once, after some text is in but long
  // before the end.
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    if (++slices_seen == 3) QTest::mouseClick(browser->ImageStop, Qt::LeftButton);
  });
  clicker.start();
  // This click returns when the filling has ended or been stopped; the timer runs from within it.
  QTest::mouseClick(block.PreviewButton, Qt::LeftButton);
  clicker.stop();
  EXPECT_GE(slices_seen, 3) << "no events while the preview filled";
  EXPECT_FALSE(browser->Working());
  EXPECT_FALSE(browser->ListMode);
  const qsizetype stopped_at = block.Extract->toPlainText().size();
  EXPECT_GT(stopped_at, 0);
  // Less than half of the text shows that the filling really stopped and did not just finish with
  // the click unheeded.
  EXPECT_LT(stopped_at, static_cast<qsizetype>(text.size()) / 2);
  EXPECT_EQ(block.Extract->textCursor().selectedText(), "quarrix");  // the first mark

  // The stopped preview still counts as preview mode, so one click goes back to the list and a
  // second one fills it anew.
  QTest::mouseClick(block.PreviewButton, Qt::LeftButton);  // back to the list
  QTest::mouseClick(block.PreviewButton, Qt::LeftButton);
  EXPECT_EQ(block.Extract->toPlainText().size(), static_cast<qsizetype>(text.size()));
  EXPECT_EQ(Marked(*block.Extract).size(), 200u);
  EXPECT_EQ(block.Hit.Marks.size(), 200u);
}

TEST_F(BrowserHitsTest, DeleteRemovesTheFileAndTheHitAndRunsTheQueryAgain) {
  const std::string keep = env.WriteFile("a/keep.txt", "quarrix kept");
  const std::string doomed = env.WriteFile("a/doomed.txt", "quarrix doomed");
  const std::vector<std::string> hits = {test::FileDescriptor(doomed), test::FileDescriptor(keep)};
  int searches = 0;
  // Stands in for the application's search: it leaves out the descriptors recorded as removed and
  // shows the rest. The slot runs directly within the signal, so the page is rebuilt before the
  // delete command gets control back.
  QObject::connect(browser.get(), &TFBrows::FindAgainRequested, [&] {
    ++searches;
    std::vector<std::string> left;
    for (const std::string& hit : hits) {
      if (std::find(documents.removed.begin(), documents.removed.end(), hit) == documents.removed.end())
        left.push_back(hit);
    }
    browser->ShowResults("quarrix", {"TXT:quarrix"}, left);
  });
  Show(hits);

  // A refusal must leave everything alone: the file stays and no new search is asked for.
  confirm_answer = false;
  browser->PrepareFileMenu(Block(0));
  Item(browser->pmFile, "miDelete")->trigger();
  EXPECT_TRUE(FileExists(doomed));
  EXPECT_EQ(searches, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Are you sure you want delete file ?\n" + FromPath(doomed));

  confirm_answer = true;
  browser->PrepareFileMenu(Block(0));
  Item(browser->pmFile, "miDelete")->trigger();
  EXPECT_FALSE(FileExists(doomed));
  EXPECT_EQ(documents.removed, std::vector<std::string>{hits[0]});
  EXPECT_EQ(searches, 1);
  // Fetched again through Blocks, because the page was rebuilt by the repeated query and the
  // remaining hit moved up to index 0.
  ASSERT_EQ(browser->Blocks.size(), 1u);
  EXPECT_EQ(Block(0).Hit.Descriptor, hits[1]);
}

TEST_F(BrowserHitsTest, TheFirstSaveAsStartsInTheUsersDocumentsFolder) {
  test::ScopedEnv config_home("XDG_CONFIG_HOME", env.Path("config").c_str());
  MakeDirectories(env.Path("My Papers"));
  // The user's documents folder is looked up in this file under the configuration folder, so the
  // variable and the file are both in place before Save As runs.
  env.WriteFile("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + env.Path("My Papers") + "\"\n");
  Show({test::FileDescriptor(env.WriteFile("a/source.txt", "quarrix"))});
  QString started_in;
  // Save As blocks in its modal dialog until that closes, so the handler has to be registered
  // before the item is triggered. Closing the dialog there cancels the save.
  test::WhenModalOpens([&](QWidget& modal) {
    started_in = qobject_cast<QFileDialog*>(&modal)->directory().absolutePath();
    modal.close();
  });
  browser->PrepareFileMenu(Block(0));
  Item(browser->pmFile, "miSaveAs")->trigger();
  EXPECT_EQ(started_in.toStdString(), env.Path("My Papers"));
}

TEST_F(BrowserHitsTest, SaveAsCopiesAfterConfirmingAnOverwriteAndRemembersTheFolder) {
  const std::string source = env.WriteFile("a/source.txt", "quarrix to keep");
  const std::string target = env.WriteFile("out/copy.txt", "older content");
  Show({test::FileDescriptor(source)});
  // As a user: the dialog proposes the document's name; the path goes into the file name field,
  // which has the focus, and Save is clicked.
  const auto save_to = [](const std::string& path) {
    // The path is copied into the handler, which runs after save_to has returned, once the dialog
    // is open. Each call serves one dialog, so save_to is repeated before each trigger.
    test::WhenModalOpens([path](QWidget& modal) {
      auto* dialog = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->selectedFiles().value(0).section('/', -1), "source.txt");
      auto* name = Find<QLineEdit>(*dialog, "fileNameEdit");
      auto* buttons = Find<QDialogButtonBox>(*dialog, "buttonBox");
      ASSERT_TRUE(name != nullptr && buttons != nullptr);
      ASSERT_TRUE(name->hasFocus());
      EXPECT_EQ(name->text(), "source.txt");
      name->setText(QString::fromStdString(path));
      QPushButton* save = buttons->button(QDialogButtonBox::Save);
      ASSERT_TRUE(save != nullptr && save->isEnabled());
      QTest::mouseClick(save, Qt::LeftButton);
    });
  };
  confirm_answer = false;
  save_to(target);
  browser->PrepareFileMenu(Block(0));
  Item(browser->pmFile, "miSaveAs")->trigger();
  EXPECT_EQ(test::TestEnvironment::ReadFile(target), "older content");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, MessageKind::kConfirmation);
  // The folder is remembered from the choice in the dialog, even though the overwrite was then
  // refused.
  EXPECT_EQ(program.Settings.SaveFolder.toStdString(), env.Path("out"));

  confirm_answer = true;
  save_to(target);
  Item(browser->pmFile, "miSaveAs")->trigger();
  EXPECT_EQ(test::TestEnvironment::ReadFile(target), "quarrix to keep");

  const std::string fresh = env.Path("out/fresh.txt");
  save_to(fresh);
  Item(browser->pmFile, "miSaveAs")->trigger();
  EXPECT_EQ(test::TestEnvironment::ReadFile(fresh), "quarrix to keep");
  // Two questions in all: the refused overwrite and the confirmed one.
  EXPECT_EQ(shown.size(), 2u);  // a new file needs no question
}

TEST_F(BrowserHitsTest, ExtractMenuSelectsCopiesAndOpensTheOptions) {
  const std::string path = env.WriteFile("a/copy.txt", "Copy this quarrix extract.");
  Show({test::FileDescriptor(path)});
  TBBlock& block = Block(0);
  browser->PrepareEditMenu(block);
  Item(browser->pmEdit, "miSelectAll")->trigger();
  // The enabling is worked out when the menu is prepared, so it is prepared again after the
  // selection has changed.
  browser->PrepareEditMenu(block);
  ASSERT_TRUE(Item(browser->pmEdit, "miCopy")->isEnabled());
  Item(browser->pmEdit, "miCopy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), block.Extract->toPlainText());

  bool opened = false;
  test::WhenModalOpens([&](QWidget& modal) {
    // Compares addresses: the item has to open the very dialog that ConnectWindows tied to the
    // browser, not another one of the same class.
    opened = &modal == options.get();
    static_cast<QDialog&>(modal).reject();
  });
  Item(browser->pmEdit, "miEditOptions")->trigger();
  EXPECT_TRUE(opened);
}

// Programs are started from argument vectors: a file name full of shell syntax reaches the program
// as one argument and runs nothing.
class OpenDocumentTest : public BrowserHitsTest {
 protected:
  // PATH holds nothing but the test's bin folder, so a program started by name is one of the two
  // scripts made here. The data and configuration folders are redirected too, which keeps the
  // desktop settings of the machine from deciding which application opens a file.
  OpenDocumentTest()
      : path_("PATH", env.Path("bin").c_str()),
        data_home_("XDG_DATA_HOME", env.Path("share").c_str()),
        data_dirs_("XDG_DATA_DIRS", env.Path("system").c_str()),
        config_home_("XDG_CONFIG_HOME", env.Path("config").c_str()) {
    for (const char* tool : {"xdg-open", "recorder"}) {
      const std::string log = env.Path(std::string(tool) + ".log");
      // The script appends one line per argument. A path with spaces that was split on the way
      // would show up as several lines, and one that arrived whole as a single line.
      env.WriteFile(std::string("bin/") + tool,
                    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log + "'; done\n");
      chmod(env.Path(std::string("bin/") + tool).c_str(), 0755);
    }
    // The system's MIME database, without the system's applications.
    MakeDirectories(env.Path("system"));
    symlink("/usr/share/mime", env.Path("system/mime").c_str());
    // This entry claims text/plain, which makes Recorder the one program offered for a .txt file.
    // %f is replaced by the file's path, so two arguments are expected: --file and the path.
    env.WriteFile("share/applications/recorder.desktop",
                  "[Desktop Entry]\nName=Recorder\nExec=recorder --file %f\nMimeType=text/plain;\n");
  }

  // Waits until the tool's log holds exactly the expected arguments, one a line.
  void ExpectLogged(const char* tool, const std::string& expected) {
    // The started program runs on its own and writes its log later, so the content is polled for
    // up to five seconds. The result of the wait is dropped because the comparison after it fails
    // with the actual content. A log not yet written counts as empty.
    const std::string log = env.Path(std::string(tool) + ".log");
    const auto content = [&] { return FileExists(log) ? test::TestEnvironment::ReadFile(log) : ""; };
    (void)QTest::qWaitFor([&] { return content() == expected; }, 5000);
    EXPECT_EQ(content(), expected) << tool;
  }

  test::ScopedEnv path_, data_home_, data_dirs_, config_home_;
};

TEST_F(OpenDocumentTest, EveryModeHandsThePathOverAsOneArgument) {
  const std::string path = env.WriteFile("docs/a;touch pwned;$(touch pwned2)`touch pwned3`.txt",
                                         "quarrix inside");
  Show({test::FileDescriptor(path)});
  QTest::mouseClick(Block(0).HeadLabel, Qt::LeftButton);  // "&Open"
  ExpectLogged("xdg-open", path + "\n");

  browser->PrepareFileMenu(Block(0));  // no default application: the chooser opens
  test::WhenModalOpens([](QWidget& modal) {
    auto* list = modal.findChild<QListWidget*>("lvPrograms");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Recorder");
    static_cast<QDialog&>(modal).accept();
  });
  Item(browser->pmFile, "miOpenNew")->trigger();
  ExpectLogged("recorder", "--file\n" + path + "\n");

  // Names Recorder as the default for text/plain, so the same menu item now starts it without the
  // chooser.
  env.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=recorder.desktop\n");
  // The scripts append, so the old log goes first; otherwise the expected text would hold both
  // starts. The xdg-open log is kept, which is why the folder check below expects the earlier path
  // before the folder.
  std::remove(env.Path("recorder.log").c_str());
  Item(browser->pmFile, "miOpenNew")->trigger();  // the default application, no question
  ExpectLogged("recorder", "--file\n" + path + "\n");

  Item(browser->pmFile, "miGoTo")->trigger();  // the containing folder, through the open verb
  ExpectLogged("xdg-open", path + "\n" + env.Path("docs") + "\n");

  // A command run from the file name would create its file in its working directory, so the
  // temporary folder, the document's folder and the test's own working directory are all searched.
  for (const char* name : {"pwned", "pwned2", "pwned3"}) {
    EXPECT_FALSE(FileExists(env.Path(name))) << name;
    EXPECT_FALSE(FileExists(env.Path("docs/") + name)) << name;
    EXPECT_FALSE(FileExists(name)) << name;
  }
}

// Without a program for the target, xdg-open fails: each command that opens something says so,
// naming what it could not open.
TEST_F(OpenDocumentTest, EveryOpenCommandSaysWhenTheDesktopHasNoProgramForItsTarget) {
  env.WriteFile("bin/xdg-open", "#!/bin/sh\nexit 3\n");
  const std::string path = env.WriteFile("docs/report.txt", "quarrix inside");
  Show({test::FileDescriptor(path)});
  program.Settings.HomePage = "https://example.org/quarrix";
  TFAbout about(program);
  // Each case pairs a command with the target its warning must name. Going to a document fails on
  // the folder that holds it, not on the document itself.
  const struct {
    const char* command;
    std::function<void()> run;
    std::string target;
  } cases[] = {
      {"open", [&] { QTest::mouseClick(Block(0).HeadLabel, Qt::LeftButton); }, path},
      {"go to document",
       [&] {
         browser->PrepareFileMenu(Block(0));
         Item(browser->pmFile, "miGoTo")->trigger();
       },
       env.Path("docs")},
      {"help", [&] { ShowHelpTopic(program.Path, 1010); }, HelpPagePath(program.Path, 1010)},
      {"about's web page",
       [&] {
         about.show();
         // Emits the label's signal directly, as a click on the link would, so the test does not
         // depend on where the link is drawn.
         emit Find<QLabel>(about, "lbHomePage")->linkActivated("https://example.org/quarrix");
       },
       "https://example.org/quarrix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Emptied for each case, so that the one message found afterwards belongs to the command just
    // run.
    shown.clear();
    c.run();
    // The failure is known once xdg-open has ended, which may be after the command returned, so
    // the warning is waited for. The size is asserted next because shown[0] must exist.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, MessageKind::kWarning);
    EXPECT_EQ(shown[0].text, CannotOpenText(FromPath(c.target)));
  }
}

}  // namespace
}  // namespace qx
