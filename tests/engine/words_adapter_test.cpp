/*
 * Checks how the settings and word files of a dictionary folder steer TWordsAdapter when it splits
 * text into words, reduces words to index forms, turns query words into search terms and locates
 * fragments. Most tests write a small folder through the fixture and construct an adapter on it;
 * the two at the end use the dictionary in the source data folder instead. In the splitting tests
 * SetText loads a text, and NextWord is then called until it returns 0, leaving each word in Word.
 * Adapter text is in a single-byte code page, so Cyrillic literals are converted before they go in
 * and before they are compared.
 */
#include "engine/words_adapter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/rec_block.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

using Words = std::vector<std::string>;

// The files of a small dictionary folder; an empty text leaves its file out.
struct DictionaryFiles {
  std::string settings = {};  // the lines of section "Dictionary"
  std::string stop_words = {};
  std::string exceptions = {};
  std::string endings = {};
};

class WordsAdapterTest : public test::QuarrixTest {
 protected:
  // The folder is the same on each call within a test, so a later call replaces the files it has
  // text for and leaves the others as they were. An adapter built earlier must therefore live on
  // what it has already read.
  std::string WriteDictionary(const DictionaryFiles& files) {
    const std::string folder = env.Path("dict");
    MakeDirectories(folder);
    auto write = [&](std::string_view name, const std::string& content) {
      if (!content.empty()) env.WriteFile(JoinPath("dict", name), content);
    };
    // Empty settings must not turn into a lone section header, or Dict.ini would exist in the
    // tests that need it absent.
    write("Dict.ini", files.settings.empty() ? "" : "[Dictionary]\n" + files.settings);
    write("wrdstop.wrd", files.stop_words);
    write("wrdexept.wrd", files.exceptions);
    write("wrdend.wrd", files.endings);
    return folder;
  }
};

// Every word NextWord takes from a text, as left in `Word`.
Words SplitAll(TWordsAdapter& adapter, std::string_view text, uint16_t flags = 0) {
  adapter.SetText(text);
  Words words;
  // The guard allows text.size() + 2 calls, more than a text has words. If NextWord never returned
  // 0, the test would fail on surplus words instead of hanging.
  for (size_t guard = 0; guard <= text.size() + 1 && adapter.NextWord(flags) > 0; ++guard) {
    words.emplace_back(adapter.Word());
  }
  return words;
}

// ASCII literals have the same bytes in both encodings and can skip this step. A mixed literal may
// be converted as a whole.
std::string Ansi(std::string_view utf8) { return Utf8ToAnsi(utf8); }

// ---- settings and word files ----

TEST_F(WordsAdapterTest, WithoutDictIniOnlyWordsOfTwentyCharactersCount) {
  TWordsAdapter adapter(WriteDictionary({}));
  EXPECT_EQ(adapter.MinWordLen(), 20);
  EXPECT_EQ(adapter.MaxWordLen(), 20);
  EXPECT_EQ(adapter.DictFlags(), 0);
  EXPECT_EQ(adapter.WildChar(), "*");
  EXPECT_EQ(adapter.DelimiterCount(), 0);
  EXPECT_EQ(adapter.SymbolCount(), 0);
  EXPECT_TRUE(adapter.StopWords().empty());
  EXPECT_TRUE(adapter.Exceptions().empty());
  EXPECT_TRUE(adapter.Endings().empty());

  // Short words are skipped; the last word of the text comes back whatever its length.
  adapter.SetText("short words counterrevolutionaries then more");
  // The return value is the full length, 22, while Word is cut to the maximum of 20. "then" is
  // passed over as too short, but "more" is the last word and is returned.
  EXPECT_EQ(adapter.NextWord(0), 22);
  EXPECT_EQ(adapter.Word(), "counterrevolutionari");
  EXPECT_EQ(adapter.NextWord(0), 4);
  EXPECT_EQ(adapter.Word(), "more");
  EXPECT_EQ(adapter.NextWord(0), 0);

  // The flag starts as true so that leaving it alone can be told from clearing it. The first word
  // has 19 characters, one below the minimum, so the term is empty and the flag untouched. In the
  // second, 19 letters and the wildcard make 20.
  bool prefix = true;
  EXPECT_EQ(adapter.PrepareQueryWord("nineteen-characters", prefix), "");
  EXPECT_TRUE(prefix);
  EXPECT_EQ(adapter.PrepareQueryWord("twentycharacterswor*", prefix), "TWENTYCHARACTERSWOR");
}

TEST_F(WordsAdapterTest, RelativeDictionaryFolderIsTakenFromTheProgramFolder) {
  const TWordsAdapter adapter("no-such-dictionary-folder");
  EXPECT_EQ(adapter.DictPath(), JoinPath(ExecutableFolder(), "no-such-dictionary-folder"));
  EXPECT_EQ(adapter.MinWordLen(), 20);  // nothing there: defaults
}

// The maximum is brought into 1 to 300 first, then the minimum into 1 to that maximum. With only
// MaxWordLen=10 the default minimum of 20 drops to 10. A value that is not a number falls back to
// the default, as "abc" gives 20.
TEST_F(WordsAdapterTest, ReadsAndClampsTheWordLengthLimits) {
  struct Case {
    const char* settings;
    int32_t max_word_len;
    int32_t min_word_len;
  };
  const Case cases[] = {
      {"MaxWordLen=32\nMinWordLen=3\n", 32, 3},
      {"maxwordlen = 25\nMINWORDLEN=4\n", 25, 4},  // keys without regard to case
      {"MaxWordLen=500\nMinWordLen=2\n", 300, 2},  // the word buffer holds 300 characters
      {"MaxWordLen=0\nMinWordLen=0\n", 1, 1},
      {"MaxWordLen=32\nMinWordLen=-4\n", 32, 1},
      {"MaxWordLen=10\n", 10, 10},  // the default minimum of 20 cannot exceed the maximum
      {"MaxWordLen=abc\nMinWordLen=3\n", 20, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    const TWordsAdapter adapter(WriteDictionary({.settings = c.settings}));
    EXPECT_EQ(adapter.MaxWordLen(), c.max_word_len);
    EXPECT_EQ(adapter.MinWordLen(), c.min_word_len);
  }
}

TEST_F(WordsAdapterTest, ReadsFlagsWildcardAndCharacterSets) {
  const TWordsAdapter adapter(WriteDictionary(
      {.settings = "Flags=7\nWildChar=?\nAllowDelimiters=-_\nAllowSymbols=#+&\n"}));
  EXPECT_EQ(adapter.DictFlags(), 7);
  EXPECT_EQ(adapter.WildChar(), "?");
  EXPECT_EQ(adapter.AllowDelimiters(), "-_");
  EXPECT_EQ(adapter.DelimiterCount(), 2);
  EXPECT_EQ(adapter.AllowSymbols(), "#+&");
  EXPECT_EQ(adapter.SymbolCount(), 3);
}

// Lines are trimmed, blank ones dropped, and the rest sorted by byte value after upper-casing.
// That puts "And" before "the", and Cyrillic after Latin because its bytes are higher.
TEST_F(WordsAdapterTest, WordFilesLoadUpperCasedAndSortedWithAnyLineEnds) {
  const TWordsAdapter adapter(WriteDictionary({
      .stop_words = "the\r\nAnd\n\n  of \r\n" + Ansi("и") + "\r\n",  // CR LF and LF mixed
      .exceptions = "bus\rgas",                                       // CR only, no last line end
      .endings = Ansi("ой\nes\ns\n"),
  }));
  EXPECT_EQ(adapter.StopWords(), (Words{"AND", "OF", "THE", Ansi("И")}));
  EXPECT_EQ(adapter.Exceptions(), (Words{"BUS", "GAS"}));
  EXPECT_EQ(adapter.Endings(), (Words{"ES", "S", Ansi("ОЙ")}));
}

// Class 0 belongs to a word, 1 is an allowed delimiter and 2 separates words. The sets overlap on
// purpose: "x" is a letter and a listed delimiter and gives 0, while "-" is in both sets and gives
// 1.
TEST_F(WordsAdapterTest, CharClassFollowsLettersThenDelimitersThenSymbols) {
  const TWordsAdapter adapter(
      WriteDictionary({.settings = "AllowDelimiters=-x@\nAllowSymbols=_-\xB8\n"}));
  struct Case {
    char c;
    int char_class;
  };
  const Case cases[] = {
      {'a', 0},    {'Z', 0},    {'5', 0},    {'\xC0', 0}, {'\xFF', 0},
      {'x', 0},                                // a letter stays a letter
      {'-', 1},    {'@', 1},                   // delimiters are searched before symbols
      {'_', 0},    {'\xB8', 0},                // symbols count as letters
      {' ', 2},    {'.', 2},    {'\0', 2},    {'\xA8', 2}, {'\xBF', 2}, {'\x7F', 2},
  };
  for (const Case& c : cases) {
    // The cast through unsigned char prints a byte such as 0xC0 as 192; where char is signed it
    // would otherwise come out negative.
    EXPECT_EQ(adapter.CharClass(c.c), c.char_class) << "byte " << int(static_cast<unsigned char>(c.c));
  }
}

// ---- splitting ----

TEST_F(WordsAdapterTest, SplitsTextIntoWords) {
  // MaxWordLen is left at its default of 20, which is why the long runs below come back as twenty
  // letters.
  TWordsAdapter adapter(WriteDictionary({.settings = "MinWordLen=3\nAllowDelimiters=-\n"}));
  const std::string a298(298, 'a');
  const std::string twenty_a(20, 'a');
  struct Case {
    std::string text;
    Words words;
  };
  const Case cases[] = {
      {"mail john@example.com now", {"mail", "john@example.com", "now"}},
      {"john.smith@mail.org", {"john", "smith@mail.org"}},  // a dot counts only after "@"
      {"see readme.txt here", {"see", "readme", "txt", "here"}},
      {"abc- well-known", {"abc", "well-known"}},
      {"abc@ def", {"abc", "def"}},          // trailing "@" dropped
      {"x@y.org.", {"x@y.org"}},             // trailing "." of an address dropped
      {"ab cde fg hij", {"cde", "hij"}},     // short words skipped inside the text
      {"cde fg", {"cde", "fg"}},             // ... but the last word comes back
      {Ansi("книга 2024"), {Ansi("книга"), "2024"}},
      {std::string("ab\0cdef ghi", 11), {"cdef", "ghi"}},  // zero byte discards a short run
      {std::string("abcd\0ef", 7), {"abcd", "ef"}},        // and ends a long enough word
      {std::string("x@\0ab.cd", 8), {"cd"}},               // no address carries over a zero
      {"", {}},
      {" ,;. \t\r\n", {}},
      {std::string(299, 'a') + " end", {"end"}},  // a run of exactly 299 is noise
      {a298 + " end", {twenty_a, "end"}},
      {std::string(300, 'a') + "b end", {twenty_a, "end"}},  // 300 taken, "b" too short
  };
  // One adapter runs through all the cases, so SetText has to clear whatever position and address
  // state the previous text left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(SplitAll(adapter, c.text), c.words);
  }
}

// The returned length cannot be used as the size of Word: "abcdefgh" gives 8 while Word holds five
// characters.
TEST_F(WordsAdapterTest, NextWordReturnsTheLengthBeforeTheCut) {
  TWordsAdapter adapter(WriteDictionary({.settings = "MinWordLen=3\nMaxWordLen=5\n"}));
  adapter.SetText("abcdefgh ij");
  EXPECT_EQ(adapter.NextWord(0), 8);
  EXPECT_EQ(adapter.WordLength(), 8);
  EXPECT_EQ(adapter.Word(), "abcde");
  EXPECT_EQ(adapter.NextWord(0), 2);
  EXPECT_EQ(adapter.Word(), "ij");
  // At the end Word is emptied and does not keep "ij", and the position stands at the end of the
  // text.
  EXPECT_EQ(adapter.NextWord(0), 0);
  EXPECT_EQ(adapter.Word(), "");
  EXPECT_EQ(adapter.Position(), adapter.TextSize());
}

// Either flag makes the whole text one word, with its spaces and colon, and lifts MaxWordLen. An
// empty text still gives no word.
TEST_F(WordsAdapterTest, SingleTermTakesTheWholeTextOnce) {
  TWordsAdapter adapter(WriteDictionary({.settings = "MinWordLen=3\nMaxWordLen=5\n"}));
  EXPECT_EQ(SplitAll(adapter, "Key: a b", RF_SINGLE_TERM), Words{"Key: a b"});  // not cut to 5
  EXPECT_EQ(SplitAll(adapter, "ABCDEFGHIJKLMNOPQRSTUV", KEY_FIELD), Words{"ABCDEFGHIJKLMNOPQRSTUV"});
  EXPECT_TRUE(SplitAll(adapter, "", RF_SINGLE_TERM).empty());

  // The limit that remains is the word buffer: 400 is returned but Word holds the first 300
  // characters. The rest does not come back as a second word.
  const std::string long_value(400, 'k');
  adapter.SetText(long_value);
  EXPECT_EQ(adapter.NextWord(RF_SINGLE_TERM), 400);
  EXPECT_EQ(adapter.Word(), long_value.substr(0, 300));
  EXPECT_EQ(adapter.NextWord(RF_SINGLE_TERM), 0);
}

TEST_F(WordsAdapterTest, AnyBytesSplitAndScanWithinBounds) {
  TWordsAdapter adapter(WriteDictionary({.settings = "MinWordLen=2\nMaxWordLen=7\nAllowDelimiters=-\n"}));
  // The seed is fixed and the numbers are used without a library distribution, so each run builds
  // the same texts and a failure can be repeated.
  std::mt19937 random(12345);
  std::string alphabet = "ab\xC1\xFF-@.; \r\n";
  // The zero byte is appended separately because a string built from a literal stops at the first
  // zero.
  alphabet.push_back('\0');
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 699, which covers the empty text and texts longer than the
    // 300-character word buffer.
    std::string text(random() % 700, ' ');
    for (char& c : text) {
      c = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    adapter.SetText(text);
    int32_t calls = 0;
    while (adapter.NextWord(0) > 0) {
      ASSERT_LE(adapter.Word().size(), 7u);
      // Each word has to use up at least one byte, so more calls than bytes would mean that the
      // position no longer advances. The assertion also ends such a loop.
      ASSERT_LE(++calls, static_cast<int32_t>(text.size()));
    }
    int32_t end = 0;
    int32_t first_word = 0;
    // The start ranges from -10 to text.size() + 9, so it also falls before the first character
    // and beyond the last. The scan length below may exceed the text as well.
    const int32_t start = static_cast<int32_t>(random() % (text.size() + 20)) - 10;
    const int32_t fragment =
        adapter.FindFragment(text, start, round % 2 == 0, end, first_word, random() % 900);
    EXPECT_GE(fragment, 0);
    EXPECT_LE(fragment, static_cast<int32_t>(text.size()));
  }
}

// ---- index forms and query words ----

TEST_F(WordsAdapterTest, NormalizeStripsTheLongestListedEndingAndDropsStopWords) {
  const TWordsAdapter adapter(WriteDictionary({
      .stop_words = "the\nAnd\n" + Ansi("и\n"),
      .exceptions = "thesis\nbus\n",
      .endings = "s\nes\ning\nting\n" + Ansi("ой\nа\n"),
  }));
  struct Case {
    std::string word;
    std::string form;
  };
  const Case cases[] = {
      {"cats", "CAT"},
      {"boxes", "BOX"},          // "es" is longer than "s"
      {"waiting", "WAI"},        // "ting" beats "ing" while three characters remain
      {"sting", "STING"},        // "ing" would leave two
      {"gas", "GAS"},            // three letters: never stemmed
      {"thesis", "THESIS"},      // an exception keeps its ending
      {"Buses", "BUS"},          // only the exception itself is protected
      {"The", ""},
      {"AND", ""},
      {Ansi("и"), ""},
      {Ansi("книгой"), Ansi("КНИГ")},
      {Ansi("Книга"), Ansi("КНИГ")},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(adapter.Normalize(c.word), c.form) << c.word;
  }
}

// A word longer than MaxWordLen is cut to 18 characters here, two below the limit of 20, and
// becomes a prefix search. A word of exactly 20 is treated normally: its final "s" goes as an
// ending and 19 characters remain.
TEST_F(WordsAdapterTest, PrepareQueryWordHandlesWildcardsAndLengthLimits) {
  const TWordsAdapter adapter(WriteDictionary(
      {.settings = "MinWordLen=3\nMaxWordLen=20\n", .stop_words = "the\n", .endings = "s\n"}));
  struct Case {
    std::string word;
    // The flag is both input and output. Where a result is expected to be set, the row starts from
    // the opposite value; the two "ab" rows show that a word that is too short leaves either value
    // alone.
    bool prefix_before;
    std::string term;
    bool prefix_after;
  };
  const Case cases[] = {
      {"conn*", false, "CONN", true},
      {"Cats*", false, "CATS", true},  // a prefix is not normalised
      {"ab*", false, "AB", true},
      {"*conn", false, "", true},      // a leading wildcard matches nothing
      {"abcdefghijklmnopqrstuvwxyzabcd", false, "ABCDEFGHIJKLMNOPQR", true},
      {"abcdefghijklmnopqrss", true, "ABCDEFGHIJKLMNOPQRS", false},  // 20: not cut, normalised
      {"cats", true, "CAT", false},
      {"the", true, "", false},        // a stop word
      {"ab", true, "", true},          // too short: prefix left as it was
      {"ab", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    bool prefix = c.prefix_before;
    EXPECT_EQ(adapter.PrepareQueryWord(c.word, prefix), c.term);
    EXPECT_EQ(prefix, c.prefix_after);
  }
}

// Pieces keep their case and their wildcard, so PrepareQueryWord can still recognise a prefix.
// Unlike NextWord inside a text, this does not drop short pieces: "e" is returned although
// MinWordLen is 3.
TEST_F(WordsAdapterTest, AQueryWordGivesTheWordsTheTextSplitterFindsInIt) {
  const TWordsAdapter plain(WriteDictionary({.settings = "MinWordLen=3\nMaxWordLen=20\n"}));
  // This overwrites the Dict.ini that the first adapter was built from. The rows for "plain" hold
  // only because settings are read at construction.
  const TWordsAdapter with_dash(
      WriteDictionary({.settings = "MinWordLen=3\nMaxWordLen=20\nAllowDelimiters=-\n"}));
  struct Case {
    // A reference, so the adapters above must outlive the table.
    const TWordsAdapter& adapter;
    std::string word;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {plain, "keeper", {"keeper"}},
      {plain, "\"keeper\"", {"keeper"}},
      {plain, "report.docx", {"report", "docx"}},
      {plain, "e-mail", {"e", "mail"}},
      {plain, "anna@example.com", {"anna@example.com"}},
      {plain, "(serializ*)", {"serializ*"}},
      {plain, "\"--\"", {}},
      {with_dash, "e-mail", {"e-mail"}},
      {with_dash, "well-", {"well"}},  // a trailing delimiter is dropped, as in a text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(c.adapter.QueryWordPieces(c.word), c.pieces);
  }
}

// A key with an empty value differs from a missing key, which gives "*". The star in "abc*" is
// then an ordinary character and stays in the term. An overlong word is still cut to 18
// characters, but the prefix flag is cleared.
TEST_F(WordsAdapterTest, EmptyWildcardMeansNoPrefixSearch) {
  const TWordsAdapter adapter(WriteDictionary({.settings = "MinWordLen=3\nMaxWordLen=20\nWildChar=\n"}));
  EXPECT_EQ(adapter.WildChar(), "");
  bool prefix = true;
  EXPECT_EQ(adapter.PrepareQueryWord("abc*", prefix), "ABC*");
  EXPECT_FALSE(prefix);
  EXPECT_EQ(adapter.PrepareQueryWord(std::string(25, 'q'), prefix), std::string(18, 'Q'));
  EXPECT_FALSE(prefix);
}

// ---- fields and fragments ----

TEST(WordsAdapterSplitFieldTest, SplitsAtTheFirstColon) {
  struct Case {
    std::string text;
    bool split;
    std::string field;
    std::string rest;
  };
  // The colon itself is dropped, and an empty field or rest still counts as a split. The rest is
  // limited to 10000 characters, so 10005 lose the last five.
  const Case cases[] = {
      {"TXT:hello", true, "TXT", "hello"},
      {"a:b:c", true, "a", "b:c"},
      {":x", true, "", "x"},
      {"NAME:", true, "NAME", ""},
      {"nocolon", false, "untouched", "untouched"},
      {"F:" + std::string(10005, 'r'), true, "F", std::string(10000, 'r')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    // These values show that a text without a colon leaves both outputs alone.
    std::string field = "untouched";
    std::string rest = "untouched";
    EXPECT_EQ(TWordsAdapter::SplitField(c.text, field, rest), c.split);
    EXPECT_EQ(field, c.field);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST_F(WordsAdapterTest, FindFragmentFindsSentencesAndWords) {
  const TWordsAdapter adapter(WriteDictionary({.settings = "MinWordLen=3\n"}));
  const std::string hello = "Hello world. This is it! More text here";  // 39 characters
  struct Case {
    std::string text;
    int32_t start;
    bool sentence_mode;
    int32_t length;
    // Position, counted from 1, of the first sentence or line that begins within the scan; 0 if
    // there is none.
    int32_t fragment;
    // Where the scan stopped. A length of 5 from position 1 gives 6, but a scan that runs out of
    // text gives the last position, as 17 for the text of 17 characters.
    int32_t end;
    // Position of the first word that begins at or after the start, or 0. From 9, inside "world",
    // the remainder is skipped and "This" at 14 is found.
    int32_t first_word;
  };
  const Case cases[] = {
      // The fragment ends where the last sentence inside the scan begins.
      {hello, 1, true, 1000, 1, 26, 1},
      // Without sentence mode the scan ends at the first boundary past the first word.
      {hello, 1, false, 1000, 1, 14, 1},
      // From inside a word: the fragment starts at the next sentence.
      {hello, 9, true, 1000, 14, 26, 14},
      {hello, 1, true, 5, 1, 6, 1},
      {hello, 0, false, 1000, 1, 14, 1},  // a start below 1 counts as 1
      {hello, -5, false, 1000, 1, 14, 1},
      {hello, 100, true, 1000, 0, 100, 0},  // beyond the text: nothing scanned
      {hello, 1, true, -3, 0, 1, 0},
      // A dot followed by a letter is no boundary; one followed by a separator is.
      {"xx a.b yy. zz end", 2, true, 1000, 12, 17, 4},
      {"line one\nline two", 2, true, 1000, 10, 17, 6},
      {"  ...  ", 1, true, 1000, 0, 7, 0},
      {"", 1, true, 1000, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " from " + std::to_string(c.start));
    // No row expects -1, so a value that FindFragment fails to write shows up even where 0 is the
    // right answer.
    int32_t end = -1;
    int32_t first_word = -1;
    EXPECT_EQ(adapter.FindFragment(c.text, c.start, c.sentence_mode, end, first_word, c.length),
              c.fragment);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(first_word, c.first_word);
  }
}

// ---- the installed dictionary ----

TEST(InstalledDictionaryTest, InflectionsShareOneIndexForm) {
  const TWordsAdapter adapter(test::SourceDataDir() + "/Dict");
  EXPECT_EQ(adapter.MinWordLen(), 3);
  EXPECT_EQ(adapter.MaxWordLen(), 32);
  EXPECT_EQ(adapter.WildChar(), "*");
  // An empty list would make the checks below meaningless, so the test stops here.
  ASSERT_FALSE(adapter.StopWords().empty());
  ASSERT_FALSE(adapter.Exceptions().empty());
  ASSERT_FALSE(adapter.Endings().empty());

  // Each line holds inflections of one word, separated by single spaces, which must all reduce to
  // the same form.
  const char* families[] = {
      "connect connected connecting connects",
      "make makes making",
      "create creates created creating",
      "copy copies copied copying",
      "search searches searched searching",
      "file files filed filing",
      "process processes processed processing",
      "access accesses accessed accessing",
      "document documents documented documenting",
      "query queries",
      "status statuses",
      "книга книги книгу книгой книге книгам книгами книгах книг",
      "документ документа документу документом документе документы документов документами",
      "программа программы программу программой программ программах",
      "система системы системе систему системой систем системами",
      "тетрадь тетради тетрадью тетрадей тетрадями",
      "решение решения решению решением решении решений решениями",
      "статья статьи статью статьей статей статьях",
      "новый нового новому новым новая новой новую новое новые новых",
      "словарь словаря словарём словари словарей",
      "режим режима режимом режимы режимов",
  };
  for (const char* family : families) {
    SCOPED_TRACE(family);
    std::set<std::string> forms;
    std::vector<std::string> words;
    const std::string text = Ansi(family);
    size_t pos = 0;
    while (pos < text.size()) {
      // The last word has no space after it: find returns npos, which min turns into the text
      // size. The position then becomes size + 1 and the loop ends.
      const size_t space = std::min(text.find(' ', pos), text.size());
      forms.insert(adapter.Normalize(std::string_view(text).substr(pos, space - pos)));
      pos = space + 1;
    }
    ASSERT_EQ(forms.size(), 1u);
    // A single shared form is not enough, since a family made up only of stop words would share
    // the empty one.
    EXPECT_GE(forms.begin()->size(), 3u);
  }

  for (const char* stop_word : {"the", "And", "и", "это", "её", "Что"}) {
    EXPECT_EQ(adapter.Normalize(Ansi(stop_word)), "") << stop_word;
  }
  EXPECT_NE(adapter.Normalize("connection"), adapter.Normalize("connect"));  // no derivations
}

TEST(InstalledDictionaryTest, EveryLetterOfTheCodePageStaysInsideAWord) {
  // In Windows-1251 the letters ё, ї and Ђ lie outside the block from 0xC0 to 0xFF. ї is 0xBF, for
  // example, which the character class test expects to separate words when no set lists it.
  TWordsAdapter adapter(test::SourceDataDir() + "/Dict");
  EXPECT_EQ(SplitAll(adapter, Ansi("ёлка и їжак, Ђорђе")),
            (Words{Ansi("ёлка"), Ansi("їжак"), Ansi("Ђорђе")}));
  // Upper-casing has to reach ё as well, and removing the ending leaves exactly the three
  // characters required.
  EXPECT_EQ(adapter.Normalize(Ansi("ёлки")), Ansi("ЁЛК"));
}

}  // namespace
}  // namespace qx
