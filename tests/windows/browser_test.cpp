// The results browser as a window: pages and the sliding pager, sorting, closing while a page is
// built, the sort settings, "Find again!" and shortening a path to fit.
#include "browser/results_browser.h"

#include <QComboBox>
#include <QFrame>
#include <QScrollArea>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/program.h"
#include "browser/hit_view_widget.h"
#include "browser/path_shortening.h"
#include "engine/words_adapter.h"
#include "platform/registry.h"
#include "search/hits/hit_sort.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "tests/engine/data_server_setup.h"
#include "tests/windows/browser_documents.h"
#include "tests/windows/support/window_test.h"

namespace qx {
namespace {

// The tests seed and read the stored browser values under this key, so it has to match the path
// the browser itself uses. Otherwise the seeded values would go unnoticed.
const std::string kBrowserKey = std::string(SettingsKey) + "\\Config\\Browser";

// Tests hold their browsers as locals, so a browser dies before the adapter and the documents it
// points to, which are destroyed with the fixture.
class BrowserTest : public test::WindowTest {
 protected:
  // The dictionary folder gets its Dict.ini before the adapter is built on that folder. The
  // settings are read last, and tests may still change program.Settings before they make a
  // browser.
  BrowserTest() {
    program.Path = test::SourceDataDir();
    env.WriteFile("Dict/Dict.ini", "[Dictionary]\r\nMinWordLen=2\r\nMaxWordLen=30\r\n");
    adapter = std::make_unique<TWordsAdapter>(env.Path("Dict"));
    ReadUserSettings(program.Settings);
  }

  // UseDocuments is called before any results are shown, so pages are built from the fixture's
  // documents and adapter. The browser gets raw pointers to both and must not outlive the fixture.
  std::unique_ptr<TFBrows> MakeBrowser(SortSettings settings = SortSettings::Stored) {
    auto browser = std::make_unique<TFBrows>(program, nullptr, settings);
    browser->UseDocuments(&documents, adapter.get());
    return browser;
  }

  // count documents "doc<i>.txt" holding the query word; their dates run back from 2001.
  std::vector<std::string> WriteHits(int count) {
    std::vector<std::string> hits;
    for (int i = 0; i < count; ++i) {
      // Counting from 100 gives three-digit names up to i = 899, so the order by name equals the
      // order by number in small sets. In larger sets it does not: doc1000 sorts before doc101.
      const std::string path =
          env.WriteFile("docs/doc" + std::to_string(100 + i) + ".txt",
                        "Document " + std::to_string(i) + " mentions quarrix once.");
      // The year repeats every seven documents: i = 0 gives 2001, i = 6 gives 1995 and i = 7 gives
      // 2001 again. Sets of more than seven hits therefore contain equal dates.
      hits.push_back(test::FileDescriptor(path, test::DosDate(2001 - i % 7, 1, 1)));
    }
    return hits;
  }

  // Reads the number labels of the blocks now built, which are those of the current page and not
  // of all hits.
  static std::vector<QString> Numbers(const TFBrows& browser) {
    std::vector<QString> numbers;
    for (const auto& block : browser.Blocks) numbers.push_back(block->NumLabel->text());
    return numbers;
  }
  static std::vector<QString> Links(const TFBrows& browser) {
    std::vector<QString> links;
    for (const QLabel* link : browser.PageLinks) links.push_back(link->text());
    return links;
  }
  // The click is delivered to the middle of the widget before this returns, so a test can check
  // the result on its next line unless the browser defers the work.
  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  Program program;
  std::unique_ptr<TWordsAdapter> adapter;
  test::FileDocuments documents;
  const std::vector<std::string> words = {"TXT:quarrix"};
};

// With ten documents to a page, 25 hits make pages of 10, 10 and 5. The second half uses 100 hits,
// which need ten pages while the pager shows five links at a time.
TEST_F(BrowserTest, PagesShowTheirHitsAndThePagerSlides) {
  auto browser = MakeBrowser();
  // Choosing the order before the results arrive keeps the test independent of the sort found in
  // the settings.
  browser->cbSort->setCurrentIndex(kSortFolder);
  browser->ShowResults("quarrix", words, WriteHits(25));
  EXPECT_TRUE(browser->isVisible());
  EXPECT_EQ(Find<QLabel>(*browser, "lbFound")->text(), "25");
  EXPECT_EQ(Links(*browser), (std::vector<QString>{"1", "2", "3"}));
  EXPECT_EQ(browser->Blocks.size(), 10u);
  EXPECT_FALSE(browser->Prev->isVisible());
  EXPECT_TRUE(browser->Next->isVisible());

  // Each page's documents are converted between one BeginPage and its EndPage.
  const auto page_of = [](size_t hits) {
    // Builds the expected call log: page_of(2) gives begin, fields, fields, end. Comparing whole
    // logs also catches a missing end or a conversion outside the pair.
    std::vector<std::string> calls{"begin"};
    calls.insert(calls.end(), hits, "fields");
    calls.emplace_back("end");
    return calls;
  };
  EXPECT_EQ(documents.calls, page_of(10));
  // Without this the log would still hold the 12 calls of the first page, and the next comparison
  // would fail.
  documents.calls.clear();
  Click(browser->PageLinks[2]);  // page 3 shows hits 21 to 25
  EXPECT_EQ(documents.calls, page_of(5));
  EXPECT_EQ(browser->CurrentPage, 2);
  EXPECT_EQ(Numbers(*browser), (std::vector<QString>{"21", "22", "23", "24", "25"}));
  // CurrentPage counts from 0 while the labels count from 1. Page index 2 starts at hit index 2 *
  // 10 = 20, which is labelled 21.
  EXPECT_EQ(browser->Blocks[0]->Hit.Descriptor, browser->Hits[20]);
  EXPECT_TRUE(browser->Blocks[4]->Box->isVisible());
  EXPECT_TRUE(browser->Prev->isVisible());
  EXPECT_FALSE(browser->Next->isVisible());
  EXPECT_TRUE(browser->PageLinks[2]->font().bold());
  EXPECT_FALSE(browser->PageLinks[0]->font().bold());

  // The same browser is closed and filled again, so links and page number must start afresh and
  // not carry over from page 3 of the first results.
  browser->close();
  browser->ShowResults("quarrix", words, WriteHits(100));
  EXPECT_EQ(Links(*browser), (std::vector<QString>{"1", "2", "3", "4", "5"}));
  Click(browser->PageLinks[4]);
  Click(browser->Next);  // "Next>>" from page 5 shows page 6 and the labels 2 to 6
  EXPECT_EQ(browser->CurrentPage, 5);
  EXPECT_EQ(Links(*browser), (std::vector<QString>{"2", "3", "4", "5", "6"}));
  // The links have slid by one, so the last of them, index 4, now reads "6" and is the bold one.
  // Its first hit is 5 * 10 + 1 = 51.
  EXPECT_TRUE(browser->PageLinks[4]->font().bold());
  EXPECT_EQ(Numbers(*browser).front(), "51");
  Click(browser->Prev);
  EXPECT_EQ(browser->CurrentPage, 4);
  // Page 5 is already among the labels 2 to 6, so going back to it does not slide the links.
  EXPECT_EQ(Links(*browser), (std::vector<QString>{"2", "3", "4", "5", "6"}));
}

// The cases have 15 pages with 5 links and 100 pages with 20 links. Labels widen when page numbers
// gain a digit, so the positions are checked on one page after another and not just on the first.
TEST_F(BrowserTest, ThePagerNeverRunsIntoTheSortControls) {
  const struct {
    int hits;
    int32_t docs_on_page;
    int32_t pages_in_list;
  } cases[] = {{150, 10, 5}, {2000, 20, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hits) + " hits, " + std::to_string(c.pages_in_list) + " links");
    // Both values are set before the browser is made, and each case gets a browser of its own.
    program.Settings.DocsOnPage = c.docs_on_page;
    program.Settings.PagesInList = c.pages_in_list;
    auto browser = MakeBrowser();
    browser->ShowResults("quarrix", words, WriteHits(c.hits));
    // Two clicks more than there are links carry the pager past its first set of labels. With 5
    // links, pages 1 to 7 are measured, and the labels have to slide from page 6 on.
    for (int click = 0; click < c.pages_in_list + 2; ++click) {
      SCOPED_TRACE("page " + std::to_string(browser->CurrentPage + 1));
      // The next link must end more than 6 pixels before the sort controls' label begins.
      EXPECT_LT(browser->Next->geometry().right() + 6, browser->Label4->x());
      EXPECT_LT(browser->PageLinks.back()->geometry().right(), browser->Next->x());
      Click(browser->Next);
    }
  }
}

TEST_F(BrowserTest, EscClosesTheBrowser) {
  auto browser = MakeBrowser();
  browser->ShowResults("quarrix", words, WriteHits(3));
  // Without this check a browser that never opened would pass the test.
  ASSERT_TRUE(browser->isVisible());
  QTest::keyClick(browser.get(), Qt::Key_Escape);
  EXPECT_FALSE(browser->isVisible());
}

// The dates alternate between 1999 and 2003, so sorting has to move hits, and each date occurs
// twice to show what happens to ties.
TEST_F(BrowserTest, SortingByDateDescendingPutsTheNewestFirstAndKeepsTies) {
  const std::string a = env.WriteFile("s/a.txt", "quarrix a");
  const std::string b = env.WriteFile("s/b.txt", "quarrix b");
  const std::string c = env.WriteFile("s/c.txt", "quarrix c");
  const std::string d = env.WriteFile("s/d.txt", "quarrix d");
  const std::vector<std::string> hits = {
      test::FileDescriptor(a, test::DosDate(1999, 5, 1)), test::FileDescriptor(b, test::DosDate(2003, 1, 9)),
      test::FileDescriptor(c, test::DosDate(1999, 5, 1)), test::FileDescriptor(d, test::DosDate(2003, 1, 9))};
  auto browser = MakeBrowser();
  // The sort starts at folder so that the later switch to date is a real change of index; a combo
  // box does not signal a change when the same index is set again.
  browser->cbSort->setCurrentIndex(kSortFolder);
  browser->ShowResults("quarrix", words, hits);
  browser->cbSort->setCurrentIndex(kSortDate);
  EXPECT_EQ(browser->Hits, (std::vector<std::string>{hits[0], hits[2], hits[1], hits[3]}));
  // The picture names tell which direction is active: A_Z_p.bmp while ascending, Z_A_p.bmp while
  // descending.
  EXPECT_EQ(browser->imAZ->property("image").toString(), "A_Z_p.bmp");
  Click(browser->imZA);
  EXPECT_EQ(browser->SortDirection, kSortDescending);
  // Ascending gave a, c, b, d. Descending must give b, d, a, c, with ties in their first order;
  // simply reversing the ascending list would give d, b, c, a.
  EXPECT_EQ(browser->Hits, (std::vector<std::string>{hits[1], hits[3], hits[0], hits[2]}));
  ASSERT_EQ(browser->Blocks.size(), 4u);
  EXPECT_EQ(browser->Blocks[0]->Hit.Descriptor, hits[1]);
  EXPECT_EQ(browser->Blocks[0]->DateLabel->text(), "2003.01.09");
  EXPECT_EQ(browser->imAZ->property("image").toString(), "A_Z.bmp");
  EXPECT_EQ(browser->imZA->property("image").toString(), "Z_A_p.bmp");
}

TEST_F(BrowserTest, ClosingWhileAPageIsBuiltClosesWhenItIsComplete) {
  auto browser = MakeBrowser();
  int conversions = 0;
  documents.on_fields = [&] {
    // The close arrives in the middle of the page, during its second conversion, when blocks are
    // still being added.
    if (++conversions == 2) browser->close();
  };
  browser->ShowResults("quarrix", words, WriteHits(12));
  EXPECT_EQ(browser->Blocks.size(), 10u);  // the page was finished
  // When ShowResults returns, the close is only noted. It is carried out once the wait below lets
  // events run, and then the blocks are released and the flag is cleared.
  EXPECT_TRUE(browser->CloseRequested);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->isVisible(); }, 3000));
  EXPECT_TRUE(browser->Blocks.empty());
  EXPECT_FALSE(browser->CloseRequested);
  EXPECT_FALSE(browser->ProcessTimer->isActive());
}

TEST_F(BrowserTest, CommandsWhileWorkingAreIgnored) {
  auto browser = MakeBrowser();
  browser->cbSort->setCurrentIndex(kSortFolder);
  const std::vector<std::string> hits = WriteHits(30);
  documents.on_fields = [&] {
    // PageClick is called directly, so it is the browser's own working state that has to turn the
    // command away. With 30 hits there is a next page, and an accepted click would leave
    // CurrentPage at 1.
    if (browser->Working()) browser->PageClick(*browser->Next);
  };
  browser->ShowResults("quarrix", words, hits);
  EXPECT_EQ(browser->CurrentPage, 0);
  EXPECT_EQ(Numbers(*browser).front(), "1");
  EXPECT_FALSE(browser->Working());
  EXPECT_TRUE(browser->cbSort->isEnabled());
}

TEST_F(BrowserTest, TheStopPictureEndsTheTextSearchOfTheViewsStillToBuild) {
  auto browser = MakeBrowser();
  int conversions = 0;
  documents.on_fields = [&] {
    // The click is handled inside the second conversion. The checks leave out Blocks[1], whose
    // document is being converted at that moment, and cover the finished block before it and the
    // two after it.
    if (++conversions == 2) QTest::mouseClick(browser->ImageStop, Qt::LeftButton);
  };
  browser->ShowResults("quarrix", words, WriteHits(4));
  ASSERT_EQ(browser->Blocks.size(), 4u);
  EXPECT_TRUE(browser->Blocks[0]->Ready());
  for (size_t i = 2; i < 4; ++i) {
    EXPECT_EQ(browser->Blocks[i]->HeadLabel->text(), "Stopped by user ...");
    EXPECT_EQ(browser->Blocks[i]->Extract->toPlainText(), "Text search stopped by user ...");
  }
  EXPECT_EQ(conversions, 2);  // documents after the stop are not converted at all
  browser->Blocks[0]->NextEntry();  // stepping clears the stop
  EXPECT_EQ(browser->StopText, 0);
}

// Three browsers read the same stored values in turn. Each of the first two has its own scope, so
// it is destroyed before the registry is checked.
TEST_F(BrowserTest, SortSettingsAreReadAndWrittenUnlessStartedToInstallAPlugIn) {
  // As the second browser shows, "1" stands for sorting by date and "8" for descending.
  RegWriteStr(RegRoot::CurrentUser, kBrowserKey, "Sort", "1");
  RegWriteStr(RegRoot::CurrentUser, kBrowserKey, "SortAZ", "8");
  {
    auto browser = MakeBrowser(SortSettings::Untouched);
    // An untouched browser ignores the stored sort and starts with folder and direction 0. Its own
    // change to file name must not be stored either.
    EXPECT_EQ(browser->cbSort->currentIndex(), kSortFolder);
    EXPECT_EQ(browser->SortDirection, 0);
    browser->ShowResults("quarrix", words, WriteHits(2));
    browser->cbSort->setCurrentIndex(kSortFileName);
    browser->move(40, 50);
    browser->close();
  }
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kBrowserKey, "Sort"), "1");
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kBrowserKey, "SortAZ"), "8");
  // Only the sort is left alone; the value FBrows is written in this mode too.
  EXPECT_FALSE(RegReadString(RegRoot::CurrentUser, kBrowserKey, "FBrows").empty());
  {
    auto browser = MakeBrowser();
    EXPECT_EQ(browser->cbSort->currentIndex(), kSortDate);
    EXPECT_EQ(browser->SortDirection, kSortDescending);
    EXPECT_EQ(browser->imZA->property("image").toString(), "Z_A_p.bmp");
    browser->cbSort->setCurrentIndex(kSortFileName);
  }
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kBrowserKey, "Sort"), "2");
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kBrowserKey, "SortAZ"), "8");

  RegWriteStr(RegRoot::CurrentUser, kBrowserKey, "Sort", "7");  // out of range: "Folder"
  // Text that is not a number gives direction 0, just as an index out of range gives the folder
  // order.
  RegWriteStr(RegRoot::CurrentUser, kBrowserKey, "SortAZ", "x");
  auto browser = MakeBrowser();
  EXPECT_EQ(browser->cbSort->currentIndex(), kSortFolder);
  EXPECT_EQ(browser->SortDirection, 0);
}

TEST_F(BrowserTest, WithoutAWordsAdapterTheBrowserStaysClosed) {
  // UseDocuments is not called and the fixture sets no search interface, so there is no adapter to
  // find. The user gets one message and no window.
  TFBrows browser(program);
  browser.ShowResults("quarrix", words, WriteHits(1));
  EXPECT_FALSE(browser.isVisible());
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "FBrowser: Can't find words adapter !");
}

TEST_F(BrowserTest, ResizingLaysTheViewsOutAgainAndKeepsAPreviewAlone) {
  auto browser = MakeBrowser();
  browser->ShowResults("quarrix", words, WriteHits(3));
  browser->resize(700, 600);
  // The list takes what the 75 pixels above and the 44 below leave: 600 - 75 - 44 = 481 pixels of
  // height.
  EXPECT_EQ(browser->sbBrows->geometry(), QRect(0, 75, 700, 600 - 75 - 44));
  EXPECT_EQ(browser->sbPages->geometry(), QRect(0, 600 - 44, 700, 44));
  EXPECT_GT(browser->lbQuery->width(), 400);
  for (const auto& block : browser->Blocks) {
    EXPECT_EQ(block->Box->width(), 676);
    EXPECT_TRUE(block->Box->isVisible());
    // QRect::right() is the last pixel inside, so 675 means the tools end flush with the 676 pixel
    // wide box.
    EXPECT_EQ(block->Tools->geometry().right(), 675);
  }
  // From here one block fills the view. A resize must refit that block without bringing the hidden
  // ones back.
  browser->Blocks[1]->TogglePreview();
  browser->resize(500, 450);
  EXPECT_FALSE(browser->Blocks[0]->Box->isVisible());
  EXPECT_FALSE(browser->Blocks[2]->Box->isVisible());
  EXPECT_EQ(browser->Blocks[1]->Box->size(), browser->sbBrows->viewport()->size());
  EXPECT_EQ(browser->Blocks[1]->Extract->width(), browser->sbBrows->viewport()->width());
}

TEST_F(BrowserTest, TheSearchInterfaceServesTheAdapterAndTheDocuments) {
  test::InstallDataServer(env, std::string(SettingsKey));
  program.si_qx = std::make_unique<TSI_QX>(env.Path("program"), std::string(SettingsKey),
                                           program.StopRequested);
  ASSERT_NE(program.si_qx->WordsAdapter(), nullptr);
  const std::vector<std::string> hits = WriteHits(2);
  {
    // The browser uses the adapter that the search interface owns, so this scope ends the browser
    // before si_qx is reset.
    TFBrows browser(program);
    browser.ShowResults("quarrix", words, hits);
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(browser.Adapter, program.si_qx->WordsAdapter());
    // Without a zone nothing converts: the files are there, so they count as locked and stay.
    ASSERT_EQ(browser.Blocks.size(), 2u);
    EXPECT_EQ(browser.Blocks[0]->Hit.State, kHitLocked);
    browser.close();
  }
  program.si_qx.reset();
}

TEST_F(BrowserTest, FindAgainStopsClosesAndReturnsToTheQuery) {
  auto browser = MakeBrowser();
  browser->ShowResults("quarrix", words, WriteHits(3));
  int returned = 0;
  QObject::connect(browser.get(), &TFBrows::QueryRequested, [&] { ++returned; });
  Click(browser->Image1);
  EXPECT_FALSE(browser->isVisible());
  EXPECT_EQ(browser->StopText, 1);
  EXPECT_EQ(returned, 1);
  Click(browser->ImageStop);  // the stop picture only raises the flag
  EXPECT_EQ(browser->StopText, 1);
}

TEST(PathShorteningTest, KeepsRootAndNameAndAlwaysEnds) {
  const QString path = "/home/ann/docs/2001/report.txt";
  struct Case {
    int room;  // characters that fit
    QString shortened;
  };
  // The path has 30 characters. With room for 20, dropping "home/ann" still leaves 24, so "docs"
  // goes as well and 19 remain. With room for 9 even the name is cut, and only its end stays.
  const std::vector<Case> cases = {
      {40, path},
      {25, "/../docs/2001/report.txt"},
      {20, "/../2001/report.txt"},
      {14, "/../report.txt"},
      {9, "/.....txt"},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const QString shortened = ShortenPath(path, [&](const QString& text) {
      // Counting the questions bounds the work: for this path at most 30 + 8 = 38 fit tests are
      // allowed.
      ++asked;
      return text.size() <= c.room;
    });
    EXPECT_EQ(shortened, c.shortened) << c.room;
    EXPECT_LE(asked, path.size() + 8);
  }
  // Nothing fits: the text still ends, keeping a character either side of the marker.
  for (const QString& odd : {QString("/"), QString("//"), QString("name"), QString("/a//b/"),
                             QString("/" + QString(300, 'x') + "/y")}) {
    // A test that always refuses drives the shortening to its very end, also for paths without a
    // folder, with empty parts or with one very long part.
    const QString shortened = ShortenPath(odd, [](const QString&) { return false; });
    EXPECT_LE(shortened.size(), 5) << odd.toStdString();
  }
}

}  // namespace
}  // namespace qx
