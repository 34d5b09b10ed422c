/*
 * Builds a small set of text documents and saves pictures of the results browser in three states.
 * The first block lists 25 hits and then opens one preview; the second shows a changed, a missing
 * and a locked document beside a normal one. Both share the program, the document source and the
 * words adapter, which are declared before the browsers and so outlive them.
 */
#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/program.h"
#include "browser/hit_view_widget.h"
#include "browser/results_browser.h"
#include "engine/words_adapter.h"
#include "tests/windows/browser_documents.h"
#include "tests/windows/shots/studio.h"

namespace qx::test {
namespace {

const char* const kParagraphs[] = {
    "Quarrix keeps an index of every document in a search zone. A query names words, and the "
    "results browser shows each document that holds them, with the words marked in the text.",
    "The lighthouse keeper wrote in his log that the storm came from the west. By morning the "
    "quarrix of the old harbour had been washed away, and the boats stayed in the bay.",
    "Minutes of the garden club: the spring show moves to the town hall. Members bring their own "
    "quarrix trays; the judging starts at ten and the tea is served at noon.",
};

// Joins five paragraphs beginning with number i % 3. For i = 1 the order is 1, 2, 0, 1, 2, so each
// text holds the searched word.
std::string Text(int i) {
  std::string text = kParagraphs[i % 3];
  for (int k = 0; k < 4; ++k) text += std::string(" ") + kParagraphs[(i + k + 1) % 3];
  return text;
}

}  // namespace

QX_SCREENSHOTS(browser) {
  TestEnvironment& env = studio.Env();
  Program program;
  program.Path = SourceDataDir();
  // Written before the adapter is given this directory.
  env.WriteFile("Dict/Dict.ini", "[Dictionary]\r\nMinWordLen=2\r\nMaxWordLen=30\r\n");
  TWordsAdapter adapter(env.Path("Dict"));
  ReadUserSettings(program.Settings);
  FileDocuments documents;
  const std::vector<std::string> words = {"TXT:quarrix"};

  std::vector<std::string> hits;
  const char* const folders[] = {"Documents/letters", "Documents/club/minutes", "notes"};
  for (int i = 0; i < 25; ++i) {
    const std::string path = env.WriteFile(
        std::string(folders[i % 3]) + "/report-" + std::to_string(2001 + i) + ".txt", Text(i));
    // The remainders keep each date valid: months run from 1 to 12 and days stop at 28, which even
    // February has.
    hits.push_back(FileDescriptor(path, DosDate(2001 + i % 9, 1 + i % 12, 1 + i % 28)));
  }
  {
    TFBrows browser(program);
    // Has to precede ShowResults, which needs the documents.
    browser.UseDocuments(&documents, &adapter);
    browser.resize(560, 640);
    browser.cbSort->setCurrentIndex(0);
    browser.ShowResults("quarrix AND harbour", words, hits);
    studio.Save(browser, "browser_list");
    browser.Blocks.at(1)->TogglePreview();
    studio.Save(browser, "browser_preview");
    browser.close();
  }
  {
    const std::string modified =
        env.WriteFile("notes/changed.txt", "This note was rewritten and no longer holds the word.");
    const std::string locked = env.WriteFile("notes/locked.txt", Text(1));
    // Marks the file as locked in the document source only; the file on disk stays readable.
    documents.locked.insert(locked);
    TFBrows browser(program);
    browser.UseDocuments(&documents, &adapter);
    browser.resize(560, 640);
    browser.ShowResults("quarrix", words,
                        {hits[0], FileDescriptor(modified), FileDescriptor(env.Path("notes/gone.txt")),
                         FileDescriptor(locked)});
    studio.Save(browser, "browser_states");
    browser.close();
  }
}

}  // namespace qx::test
