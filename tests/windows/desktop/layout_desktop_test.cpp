// The windows' texts on a desktop with the system's own fonts: every text is shown whole or
// elided, never cut by its control, its parent or a control above it.
#include <QAbstractTextDocumentLayout>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "app/settings.h"
#include "browser/hit_view_widget.h"
#include "browser/results_browser.h"
#include "engine/words_adapter.h"
#include "platform/registry.h"
#include "search/settings_registry.h"
#include "tests/windows/browser_documents.h"
#include "tests/windows/support/cut_texts.h"
#include "tests/windows/support/window_test.h"

namespace qx::test {
namespace {

// Upper bound for a window to appear; the wait ends as soon as the window is exposed.
constexpr int kShowMs = 10000;
const std::string kBrowserKey = std::string(SettingsKey) + "\\Config\\Browser";

// The lines of an extract as laid out, top and bottom in the extract's coordinates.
std::vector<std::pair<int, int>> LaidOutLines(const QTextEdit& extract) {
  std::vector<std::pair<int, int>> lines;
  const QTextDocument& document = *extract.document();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const qreal top = document.documentLayout()->blockBoundingRect(block).top();
    const QTextLayout& layout = *block.layout();
    for (int i = 0; i < layout.lineCount(); ++i) {
      // A line's rectangle is relative to its text block, so the top of the block is added to
      // place it in the document.
      const QRectF line = layout.lineAt(i).rect().translated(0, top);
      // Rounding goes outwards: a line from 16.2 to 31.4 counts as 16 to 32, so a pixel row it
      // only partly covers still belongs to it.
      lines.emplace_back(qFloor(line.top()), qCeil(line.bottom()));
    }
  }
  return lines;
}

// The options dialog and the browsers are built on program. The dialog is declared after it and so
// is destroyed first.
class LayoutDesktopTest : public WindowTest {
 protected:
  LayoutDesktopTest() {
    program.Path = SourceDataDir();
    env.WriteFile("Dict/Dict.ini", "[Dictionary]\r\nMinWordLen=2\r\nMaxWordLen=30\r\n");
    adapter = std::make_unique<TWordsAdapter>(env.Path("Dict"));
    ReadUserSettings(program.Settings);
    options = std::make_unique<TFOptions>(program);
  }

  // Waits until the window is really exposed, because positions measured earlier might not be the
  // final ones. A timeout is reported, but the browser is still returned and the test goes on.
  std::unique_ptr<TFBrows> ShowBrowser(const std::vector<std::string>& hits) {
    auto browser = std::make_unique<TFBrows>(program);
    browser->UseDocuments(&documents, adapter.get());
    browser->ShowResults("quarrix", {"TXT:quarrix"}, hits);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(browser.get(), kShowMs));
    return browser;
  }

  Program program;
  std::unique_ptr<TWordsAdapter> adapter;
  std::unique_ptr<TFOptions> options;
  FileDocuments documents;
};

TEST_F(LayoutDesktopTest, EveryPageOfTheOptionsShowsItsTextsWhole) {
  options->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(options.get(), kShowMs));
  auto* pages = options->findChild<QTabWidget*>("pcOptions");
  for (int page = 0; page < pages->count(); ++page) {
    SCOPED_TRACE(pages->tabText(page).toStdString());
    // A tab widget shows only its current page, so each page has to be brought to the front before
    // its texts can be measured.
    pages->setCurrentIndex(page);
    // Comparing with an empty list, and not just asking whether it is empty, makes a failure print
    // the texts that are cut.
    EXPECT_EQ(CutTexts(*options), std::vector<std::string>{});
  }
  // The extract sample of the Results Browser page shows its three lines whole.
  const auto* sample = options->findChild<QTextEdit*>("reTest");
  // The height is rounded up: a text 47.3 pixels high needs a viewport of at least 48.
  EXPECT_LE(qCeil(sample->document()->size().height()), sample->viewport()->height());
}

// The long path has four nested folders and a long file name, and the document's first line is
// long too. The short second hit checks that the ordinary case stays whole beside it.
TEST_F(LayoutDesktopTest, LongHeadersAndPathsStopBeforeTheButtonsInTheListAndInThePreview) {
  const std::string folder =
      "a rather long folder name/with several levels/of sub folders/inside each other/";
  const std::string path = env.WriteFile(
      folder + "minutes of the annual general meeting of the garden club.txt",
      "Minutes of the annual general meeting of the garden club held in the town hall, with "
      "quarrix\r\nand more text below it.");
  auto browser = ShowBrowser({FileDescriptor(path), FileDescriptor(env.WriteFile("b/short.txt",
                                                                                  "quarrix"))});
  EXPECT_EQ(CutTexts(*browser), std::vector<std::string>{});
  TBBlock& block = *browser->Blocks.at(0);
  // The preview lays the block out differently from the list, so the same check runs again after
  // the switch.
  block.TogglePreview();
  EXPECT_EQ(CutTexts(*browser), std::vector<std::string>{});
}

// However high the extract font's lines are, an extract shows its lines whole and nothing of the
// line after them.
TEST_F(LayoutDesktopTest, AnExtractShowsItsLinesWholeAndNoPartOfTheNext) {
  std::string text;
  // The text has no line breaks, so its roughly 1,300 characters wrap at the width of the extract
  // into more lines than any case shows. The letters gjpqy reach below the baseline, where a cut
  // would show first.
  for (int i = 0; i < 60; ++i) text += "quarrix gjpqy line " + std::to_string(i) + " ";
  const std::string hit = FileDescriptor(env.WriteFile("a/long.txt", text));
  // The cases vary font, size and line count together, because the height of the extract has to
  // follow from all three.
  const struct {
    const char* family;
    int size;
    int lines;
  } cases[] = {{"DejaVu Sans Mono", 12, 5}, {"DejaVu Sans", 10, 5}, {"DejaVu Serif", 16, 3},
               {"DejaVu Sans Mono", 7, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size) + " pt, " +
                 std::to_string(c.lines) + " lines");
    ASSERT_TRUE(RegWriteStr(RegRoot::CurrentUser, kBrowserKey, "TextFontName", c.family));
    ASSERT_TRUE(RegWriteInt(RegRoot::CurrentUser, kBrowserKey, "TextFontSize", c.size));
    ASSERT_TRUE(RegWriteInt(RegRoot::CurrentUser, kBrowserKey, "TextStrings", c.lines));
    // The stored values take effect only once they are read into program.Settings, which must
    // happen before the browser is made.
    ReadSettings(RegRoot::CurrentUser, program.Settings);
    auto browser = ShowBrowser({hit});
    const QTextEdit& extract = *browser->Blocks.at(0)->Extract;
    const std::vector<std::pair<int, int>> lines = LaidOutLines(extract);
    // The checks below read lines[c.lines], the first line that should be hidden. For 5 lines that
    // is index 5, so at least 6 must exist.
    ASSERT_GT(lines.size(), static_cast<size_t>(c.lines));
    const int visible = extract.viewport()->height();
    EXPECT_LE(lines[c.lines - 1].second, visible) << "the last line is cut";
    // One pixel is allowed for the rounding. If two lines meet at 80.4, the upper one ends at 81
    // and the lower one starts at 80, so a viewport of 81 is still right.
    EXPECT_GE(lines[c.lines].first, visible - 1) << "a part of the next line shows";
  }
}

}  // namespace
}  // namespace qx::test
