// The hit model: sorting, the pager, cleaning, finding words, loading a hit and its extracts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "search/hits/hit_sort.h"
#include "search/hits/hit_text.h"
#include "search/hits/hit_view.h"
#include "search/hits/page_list.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// A DOS date number: year, month, day.
int32_t Dos(int year, int month, int day) { return ((year - 1980) << 9) | (month << 5) | day; }

// Builds a hit descriptor: a source tag, the DOS date as a decimal number and the path, parted by
// bars. For "/b/zeta.txt" on Dos(2001, 3, 7) the number is 10855: 21 << 9 is 10752, 3 << 5 is 96,
// and the day adds 7.
std::string Hit(std::string_view path, int32_t dos_date) {
  return "DS|" + std::to_string(dos_date) + "|" + std::string(path);
}

TEST(HitSortTest, ModesOrderByTheirKeysAndKeepTies) {
  const std::vector<std::string> hits = {
      Hit("/b/zeta.txt", Dos(2001, 3, 7)),  Hit("/a/beta.txt", Dos(1999, 1, 1)),
      Hit("/c/alpha.txt", Dos(2001, 3, 7)), Hit("/a/Zed.txt", Dos(2010, 12, 31)),
      Hit("/b/alpha.txt", Dos(1999, 1, 1)),
  };
  struct Case {
    int32_t mode;
    std::vector<int> order;  // indices into hits
  };
  // Ties keep the input order in both directions, so a descending list is not the ascending one
  // reversed. Dates ascending give 1, 4, 0, 2, 3; reversed that would be 3, 2, 0, 4, 1, but the
  // sort must give 3, 0, 2, 1, 4.
  const std::vector<Case> cases = {
      {kSortFolder, {3, 1, 4, 0, 2}},  // ordinal: "/a/Z" < "/a/b"
      {kSortFolder | kSortDescending, {2, 0, 4, 1, 3}},
      {kSortDate, {1, 4, 0, 2, 3}},  // equal dates keep their order
      {kSortDate | kSortDescending, {3, 0, 2, 1, 4}},
      {kSortFileName, {3, 2, 4, 1, 0}},  // "Zed" before lower case; the alphas keep order
      {kSortFileName | kSortDescending, {0, 1, 2, 4, 3}},
  };
  for (const Case& c : cases) {
    // SortHits works in place, and the order of ties depends on the input, so each case starts
    // from a fresh copy.
    std::vector<std::string> sorted = hits;
    SortHits(sorted, c.mode);
    std::vector<std::string> expected;
    for (int i : c.order) expected.push_back(hits[i]);
    EXPECT_EQ(sorted, expected) << "mode " << c.mode;
  }
}

TEST(HitSortTest, KeysBeyondAnySentinelStillSort) {
  // Both dates are equal, so only the path decides: bytes of 0xFF must compare as high values and
  // land after "/a".
  std::vector<std::string> hits = {Hit(std::string(12, '\xFF'), 1), Hit("/a", 1)};
  SortHits(hits, kSortFolder);
  EXPECT_EQ(hits[0], Hit("/a", 1));
  // The date key has the year first and pads month and day with zeros, so comparing keys as text
  // orders them by date. A descriptor without bars serves as its own key.
  EXPECT_EQ(HitSortKey(Hit("/x/y.doc", Dos(2001, 3, 7)), kSortDate), "2001.03.07");
  EXPECT_EQ(HitSortKey("garbage", kSortFileName), "garbage");
}

TEST(PageListTest, PagesAndWindow) {
  TPageList pager;
  // The arguments are the hit count, the hits per page and the labels shown at once. 25 hits at 10
  // a page round up to 3 pages, fewer than the 5 labels allowed.
  pager.Build(25, 10, 5);
  EXPECT_EQ(pager.PageCount, 3);
  EXPECT_EQ(pager.VisiblePages(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(pager.Position(2), 2);
  // Pages count from 0, and EndHit is one past the last hit: page 2 starts at 2 * 10 = 20 and ends
  // at 25, the hit count, not at 30.
  EXPECT_EQ(pager.FirstHit(2), 20);  // page 3 shows hits 21 to 25
  EXPECT_EQ(pager.EndHit(2), 25);
  EXPECT_FALSE(pager.NextVisible(2));
  EXPECT_TRUE(pager.PrevVisible(2));

  pager.Build(100, 10, 5);
  // -1 and -2 are not pages: they stand before the first label and after the last one shown, and
  // VisiblePages leaves them out.
  EXPECT_EQ(pager.Entries, (std::vector<int32_t>{-1, 0, 1, 2, 3, 4, -2, 5, 6, 7, 8, 9}));
  EXPECT_EQ(pager.Position(4), 4);
  EXPECT_EQ(pager.VisiblePages(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(pager.Position(5), 5);  // "Next>>" from page 5 shows page 6, labels 2 to 6
  EXPECT_EQ(pager.VisiblePages(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(pager.Position(9), 9);  // a far jump slides the window all the way
  EXPECT_EQ(pager.VisiblePages(), (std::vector<int32_t>{5, 6, 7, 8, 9}));
  // The window moves only as far as it must: going up, the chosen page becomes the last label, and
  // going down, the first.
  EXPECT_EQ(pager.Position(0), 0);
  EXPECT_EQ(pager.VisiblePages(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST(PageListTest, EdgeCounts) {
  TPageList pager;
  pager.Build(0, 10, 5);
  EXPECT_EQ(pager.PageCount, 0);
  EXPECT_TRUE(pager.VisiblePages().empty());
  // Position answers with the page it settled on, held to the pages there are; with no pages that
  // is 0.
  EXPECT_EQ(pager.Position(3), 0);
  pager.Build(10, 10, 5);
  EXPECT_EQ(pager.PageCount, 1);
  EXPECT_EQ(pager.Position(-4), 0);
  EXPECT_EQ(pager.Position(1 << 30), 0);
  // Page 1 << 30 times 10 hits is over ten billion, more than int32_t holds, yet the end must
  // still be the hit count.
  EXPECT_EQ(pager.EndHit(1 << 30), 10);
  pager.Build(7, 0, 0);  // nonsense settings count as one
  EXPECT_EQ(pager.PageCount, 7);
  EXPECT_EQ(pager.VisiblePages(), (std::vector<int32_t>{0}));
}

TEST(CleanTextTest, Modes) {
  struct Case {
    std::string in;
    int32_t mode;
    std::string out;
  };
  // Extract mode turns a run of blanks and control bytes into one space, even at the end of the
  // text. Preview mode replaces byte for byte: the 7 bytes of the third case stay 7, with the line
  // feeds turned into carriage returns and the control byte into a space.
  const std::vector<Case> cases = {
      {"a\tb\r\nc", kCleanExtract, "a b c"},
      {"a  \t  b", kCleanExtract, "a b"},
      {"a\r\n\r\nb\x01", kCleanPreview, "a\r\r\r\rb "},
      {"tail\x02\x03", kCleanExtract, "tail "},
      {"", kCleanExtract, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanText(c.in, c.mode), c.out) << c.in;
  // With the stop flag already set, the text comes back with its tab still in place.
  const int32_t stop = 1;
  EXPECT_EQ(CleanText("a\tb", kCleanExtract, &stop), "a\tb");
}

// Gives each test its own small dictionary folder, with word lengths from 2 to 30 and one word
// ending. The files are written before the adapter is made over that folder.
class HitModelTest : public test::QuarrixTest {
 protected:
  void SetUp() override {
    env.WriteFile("Dict/Dict.ini", "[Dictionary]\r\nMinWordLen=2\r\nMaxWordLen=30\r\n");
    env.WriteFile("Dict/wrdend.wrd", "ING\r\n");
    adapter = std::make_unique<TWordsAdapter>(env.Path("Dict"));
  }
  std::unique_ptr<TWordsAdapter> adapter;
  // Finders and views get the address of this flag, so setting it to 1 reaches those that already
  // exist as well as new ones.
  int32_t stop = 0;
};

TEST_F(HitModelTest, FinderMatchesWordStartsStemsAndPrefixes) {
  // A query word is a field name, a colon and the word; a trailing star makes it a prefix. Find
  // takes a start position counted from 1 and answers the position of the next match, or 0.
  const std::vector<std::string> words = {"TXT:running", "TXT:quar*", "NAME:report"};
  const TQueryWordFinder finder(*adapter, words, &stop);
  const std::string text = "xrun; Runs RUNNING quarrix, preRunning quart";
  EXPECT_EQ(finder.Find(text, "TXT", 1), 12);   // "RUNNING": "xrun" and "Runs" do not match
  EXPECT_EQ(finder.Find(text, "TXT", 13), 20);  // "quarrix"
  EXPECT_EQ(finder.Find(text, "NAME", 1), 0);
  EXPECT_EQ(finder.Find(text, "TXT", 1000), 0);
  // "preRunning" gets no mark, because a match has to begin where a word begins; the prefix
  // "quar*" accounts for both "quarrix" and "quart".
  const std::vector<TTextBlock> marks = finder.Mark(text, "TXT");
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].Pos, 12);
  EXPECT_EQ(marks[0].Text, "RUNNING");
  EXPECT_EQ(marks[1].Text, "quarrix");
  EXPECT_EQ(marks[2].Text, "quart");
}

// The finder upper-cases a long text piece by piece: a word is found wherever it lies against
// the pieces' ends (16 KB, 32 KB ... from the start), and a longer word there is no match.
TEST_F(HitModelTest, FinderFindsWordsWhereverThePiecesOfALongTextEnd) {
  const std::vector<std::string> words = {"TXT:lighthouse", "TXT:keep*"};
  const TQueryWordFinder finder(*adapter, words, &stop);
  // The space goes to position `at` and the word starts at `at` + 1. So 16380 puts "LightHouse" at
  // 16381 to 16390, across the end at 16384, while 16384 makes it start right after that end.
  // 70000 lies well inside a piece.
  for (const size_t at : {size_t{16370}, size_t{16380}, size_t{16384}, size_t{16390},
                          size_t{49140}, size_t{49152}, size_t{70000}}) {
    for (const std::string word : {"LightHouse", "keeper"}) {
      std::string text(at + 20000, 'x');
      // Breaks the filler into words of five letters, none of which can match the query.
      for (size_t i = 5; i < text.size(); i += 6) text[i] = ' ';
      // The word, and a longer one that must not match, both at `at` (counted from 1).
      std::string longer = text;
      // The replaced stretch is as long as what goes in, so the rest of the text keeps its place.
      text.replace(at - 1, word.size() + 2, " " + word + " ");
      longer.replace(at - 1, 13, " lighthouses ");
      EXPECT_EQ(finder.Find(text, "TXT", 1), static_cast<int32_t>(at) + 1) << at << word;
      // A search that starts on the word's second letter must not report the rest of the word as a
      // match.
      EXPECT_EQ(finder.Find(text, "TXT", static_cast<int32_t>(at) + 2), 0) << at << word;
      EXPECT_EQ(finder.Find(longer, "TXT", 1), 0) << at;
    }
  }
}

// Documents served from a table; a missing entry is a conversion failure.
class FakeDocuments : public THitDocuments {
 public:
  // Each call builds a new block that the caller owns; a null result stands for the failed
  // conversion.
  std::unique_ptr<TRecBlock> GetDocumentFields(std::string_view descriptor) override {
    const auto it = docs.find(std::string(descriptor));
    if (it == docs.end()) return nullptr;
    auto block = std::make_unique<TRecBlock>();
    for (const auto& [name, value] : it->second)
      block->Add(std::make_unique<TRecString>(name, value));
    return block;
  }
  // Only notes the descriptor and leaves the table alone, so a test can check which removals the
  // view asked for.
  uint32_t RemoveDocument(std::string_view descriptor) override {
    removed.emplace_back(descriptor);
    return 1;
  }
  bool SourceAvailable() override { return source; }

  std::map<std::string, std::map<std::string, std::string>> docs;
  std::vector<std::string> removed;
  bool source = true;
};

TEST_F(HitModelTest, StatesOfAHit) {
  const std::vector<std::string> words = {"TXT:quarrix"};
  FakeDocuments documents;
  const std::string there = env.WriteFile("there.txt", "x");
  const std::string gone = env.Path("gone.txt");
  // The document converts, but its text no longer holds the query word, which makes the hit a
  // changed one.
  documents.docs[Hit(there, 1)] = {{"TXT", "Nothing here any more."}, {"NAME", there}};
  documents.docs[Hit("/x/empty", 1)] = {{"TXT", ""}};

  THitView changed(*adapter, words, &stop);
  EXPECT_EQ(changed.Load(documents, Hit(there, 1)), kHitChanged);
  EXPECT_EQ(changed.Header, "Document has been modified!");
  EXPECT_EQ(
      changed.Shown,
      "Original document is different from the summary.\nRecommendation: Update Search Zone.");
  EXPECT_FALSE(changed.Ready);

  THitView empty(*adapter, words, &stop);
  EXPECT_EQ(empty.Load(documents, Hit("/x/empty", 1)), kHitLocked);

  // The table is keyed by the whole descriptor, so date 2 instead of 1 finds no entry and the
  // conversion fails, although the file is on disk.
  THitView locked(*adapter, words, &stop);  // file there, conversion failed: it stays indexed
  EXPECT_EQ(locked.Load(documents, Hit(there, 2)), kHitLocked);
  EXPECT_EQ(locked.Header, "Document has been locked by another program !");
  EXPECT_TRUE(documents.removed.empty());

  documents.source = false;  // no data source: a missing plug-in removes nothing
  THitView no_source(*adapter, words, &stop);
  EXPECT_EQ(no_source.Load(documents, Hit(gone, 1)), kHitLocked);
  EXPECT_TRUE(documents.removed.empty());

  // Only the data source flag differs from the case before: with the source there and the file
  // missing, the hit counts as gone and is removed from the index, once.
  documents.source = true;
  THitView moved(*adapter, words, &stop);
  EXPECT_EQ(moved.Load(documents, Hit(gone, 1)), kHitGone);
  EXPECT_EQ(moved.Header, "The document has been moved or deleted!");
  EXPECT_EQ(moved.Shown, "Recommendation: Update Search Zone.");
  EXPECT_EQ(documents.removed, std::vector<std::string>{Hit(gone, 1)});
  EXPECT_EQ(moved.Path, gone);

  // This case comes last because the flag is shared: any view loaded after it would be stopped
  // too.
  stop = 1;
  THitView stopped(*adapter, words, &stop);
  stopped.Load(documents, Hit(there, 1));
  EXPECT_EQ(stopped.Header, "Stopped by user ...");
  EXPECT_EQ(stopped.Shown, "Text search stopped by user ...");
}

// Repeats a sentence of 28 characters `words` times, so Filler(100) is 2800 characters, longer
// than an extract.
std::string Filler(int words) {
  std::string text;
  for (int i = 0; i < words; ++i) text += "lorem ipsum dolor sit amet. ";
  return text;
}

TEST_F(HitModelTest, ExtractsAroundWordsAndStepping) {
  const std::vector<std::string> words = {"TXT:quarrix"};
  FakeDocuments documents;
  // A short first sentence, the word early, then a long gap and the word again.
  const std::string text =
      "Title line.\r\nEarly quarrix mention. " + Filler(100) + "Later Quarrix here. " + Filler(100);
  documents.docs["D|1|/doc"] = {{"TXT", text}, {"DATE", "2001.03.07"}};
  THitView view(*adapter, words, &stop);
  ASSERT_EQ(view.Load(documents, "D|1|/doc"), kHitConverted);
  EXPECT_TRUE(view.Ready);
  EXPECT_EQ(view.Header, "Title line.");
  EXPECT_TRUE(view.Shown.starts_with("Title line. Early quarrix"));  // word within 150: from 1
  ASSERT_FALSE(view.ShownMarks.empty());
  // Mark positions count from 1 and refer to the text shown, not to the source text, whose line
  // break has become one space.
  EXPECT_EQ(view.Shown.substr(view.ShownMarks[0].Pos - 1, 7), "quarrix");
  EXPECT_FALSE(view.CanGoPrev());
  EXPECT_TRUE(view.CanGoNext());

  view.NextEntry();
  ASSERT_EQ(view.ExtractIndex, 1);
  const size_t later = text.find("Later Quarrix");
  const size_t at = view.Shown.find("Later Quarrix");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LE(at, 150u);  // starts at most 150 characters before the word
  // The filler has only single spaces, so cleaning leaves it unchanged and the shown lead can be
  // compared with the source text directly.
  EXPECT_TRUE(text.substr(0, later).ends_with(view.Shown.substr(0, at)));
  EXPECT_GE(view.Shown.size(), 1000u);

  // The view learns that there is no third extract only by looking for one; until then it cannot
  // know that the second is the last.
  view.NextEntry();  // nothing further: the view stays and reaches its end
  EXPECT_EQ(view.ExtractIndex, 1);
  EXPECT_EQ(view.Extracts.size(), 2u);
  EXPECT_FALSE(view.CanGoNext());
  view.PrevEntry();
  EXPECT_EQ(view.ExtractIndex, 0);
  EXPECT_TRUE(view.Shown.starts_with("Title line."));

  view.TogglePreview();
  EXPECT_TRUE(view.Preview);
  // The preview covers the whole text, so both words are marked at once and stepping moves from
  // mark to mark instead of from extract to extract. Caret counts from 0, marks from 1.
  ASSERT_EQ(view.Marks.size(), 2u);
  EXPECT_EQ(view.Caret(), view.Marks[0].Pos - 1);
  view.NextEntry();
  EXPECT_EQ(view.MarkIndex, 1);
  EXPECT_FALSE(view.CanGoNext());
  view.TogglePreview();
  EXPECT_FALSE(view.Preview);
  EXPECT_TRUE(view.Shown.starts_with("Title line."));
}

TEST_F(HitModelTest, NameOrDateOnlyHitsShowTheStartAtTheirEnd) {
  FakeDocuments documents;
  documents.docs["D|1|/x/report.txt"] = {
      {"TXT", Filler(60)}, {"NAME", "/x/report.txt"}, {"DATE", "2001.03.07"}};
  // The date is one term: a query for it matches the whole value (or its start, with the
  // wildcard), never the pieces between its dots.
  const struct {
    std::string word;
    int32_t state;
  } cases[] = {
      {"NAME:report", kHitConverted},    {"DATE:2001.03.07", kHitConverted},
      {"DATE:2001.03*", kHitConverted},  {"DATE:2001*", kHitConverted},
      {"DATE:2001.03.08", kHitChanged},  {"DATE:2001", kHitChanged},
      {"DATE:2002*", kHitChanged},
  };
  for (const auto& c : cases) {
    THitView view(*adapter, {c.word}, &stop);
    ASSERT_EQ(view.Load(documents, "D|1|/x/report.txt"), c.state) << c.word;
    // A changed hit has no extract to check; its state was already compared above.
    if (c.state != kHitConverted) continue;
    // The match lies outside TXT, so the extract is the first 1000 of the filler's 1680 characters
    // and there is no further word to step to.
    EXPECT_EQ(view.Shown.size(), 1000u);
    EXPECT_TRUE(view.AtEnd);
    EXPECT_FALSE(view.CanGoNext());
    EXPECT_EQ(view.Header, "lorem ipsum dolor sit amet.");
  }
}

TEST_F(HitModelTest, AutoHeaderTakesTheExtractsFirstSentence) {
  const std::vector<std::string> words = {"TXT:quarrix"};
  FakeDocuments documents;
  documents.docs["D|1|/u"] = {{"TXT", "UNICONV_AUTOHEADER Binary junk quarrix inside. More."}};
  THitView view(*adapter, words, &stop);
  ASSERT_EQ(view.Load(documents, "D|1|/u"), kHitConverted);
  // The marker at the start of the text sets AutoHeader and is cut off, so it shows up neither in
  // Text nor in the header.
  EXPECT_TRUE(view.AutoHeader);
  EXPECT_FALSE(view.Text.starts_with("UNICONV_AUTOHEADER"));
  EXPECT_EQ(view.Header, "Binary junk quarrix inside.");
}

TEST_F(HitModelTest, AnyBytesInADocumentAreSafe) {
  const std::vector<std::string> words = {"TXT:ab", "TXT:x*", "NAME:ab", "DATE:ab"};
  FakeDocuments documents;
  uint32_t seed = 7;
  for (int doc = 0; doc < 40; ++doc) {
    std::string text;
    // Lengths run from 0 (document 0) to 2910 (document 30), so the empty text is covered too.
    const int length = doc * 97 % 3000;
    for (int i = 0; i < length; ++i) {
      // The fixed seed gives the same bytes on every run. Unsigned arithmetic wraps by definition,
      // and the pick uses the upper bits because the low bits of such a generator repeat quickly.
      seed = seed * 1103515245 + 12345;
      const char pick[] = {'a', 'b', 'x', ' ', '.', '\n', '\0', '\xFF', '\x01', '!'};
      text += pick[(seed >> 16) % sizeof pick];
    }
    const std::string descriptor = "D|" + std::to_string(doc) + "|/d" + std::to_string(doc);
    documents.docs[descriptor] = {{"TXT", text}, {"NAME", text.substr(0, 40)}};
    THitView view(*adapter, words, &stop);
    view.Load(documents, descriptor);
    // Stepping and toggling go on whatever state Load ended in, so they must also hold for a view
    // without extracts.
    for (int step = 0; step < 6; ++step) view.NextEntry();
    view.PrevEntry();
    view.TogglePreview();
    for (int step = 0; step < 3; ++step) view.NextEntry();
    view.TogglePreview();
    EXPECT_GE(view.State, kHitConverted);
    EXPECT_LE(view.State, kHitChanged);
    for (const TTextBlock& mark : view.ShownMarks) {
      // The end of a mark is Pos - 1 + Len. A negative sum turns into a huge size_t and fails the
      // check as well.
      EXPECT_LE(static_cast<size_t>(mark.Pos - 1 + mark.Len), view.Shown.size());
    }
  }
}

}  // namespace
}  // namespace qx
