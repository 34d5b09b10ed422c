/*
 * Follows IniFile through loading, reading, editing and saving, using real files in the test
 * folder. Most cases load a text through Loaded, change it in memory, call Save and compare the
 * whole file byte for byte, which shows that untouched lines, blank lines and line ends survive.
 * Other cases cover names and values that could break the format, paths that cannot be read or
 * written, and random bytes.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <utility>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

using test::TestEnvironment;

class IniFileTest : public test::QuarrixTest {
 protected:
  IniFile Loaded(std::string_view content) {
    // Each call writes the same test.ini, so a second call in one test replaces the file behind
    // the first object.
    IniFile ini(env.WriteFile("test.ini", content));
    // A fatal ASSERT needs a function that returns void, so this helper uses EXPECT.
    EXPECT_TRUE(ini.Load());
    return ini;
  }
};

// The sample mixes duplicates, a repeated section, a nameless section and a key before any
// section, so that each lookup below depends on one rule.
constexpr std::string_view kSample =
    "; preamble comment\n"
    "orphan=before any section\n"
    "[Main]\n"
    "Key = Value  \n"
    "Quoted=\"q v\"\n"
    "Empty=\n"
    "Equals=a=b\n"
    "Dup=first\n"
    "dup=second\n"
    ";Commented=1\n"
    "no equals sign\n"
    "   Spaced Key   =   spaced value\t\n"
    "[ Other ]\n"
    "Tab\t=\ttabbed\n"
    "[]\n"
    "Hidden=in a nameless section\n"
    "[main]\n"
    "Later=from the second Main\n"
    "[Cyr \xC7\xEE\xED\xFB]\n"
    "\xCA\xEB\xFE\xF7=\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5\n";

TEST_F(IniFileTest, ReadsKeysWithoutRegardToCaseOrBlanks) {
  // The first of two equal keys wins, and both Main sections read as one. Keys before any section
  // or under [] cannot be reached, and Hidden must not fall to Other, the section above it. Case
  // folding covers high bytes too: 0xC7 in the file is found as 0xE7.
  const IniFile ini = Loaded(kSample);
  const struct {
    const char* section;
    const char* key;
    const char* expected;  // null: the key does not exist
  } cases[] = {
      {"Main", "Key", "Value"},
      {"MAIN", "key", "Value"},
      {"Main", "Quoted", "\"q v\""},  // values are not unquoted
      {"Main", "Empty", ""},
      {"Main", "Equals", "a=b"},
      {"Main", "DUP", "first"},
      {"Main", "Spaced Key", "spaced value"},
      {"main", "Later", "from the second Main"},
      {"other", "TAB", "tabbed"},
      {"cyr \xE7\xEE\xED\xFB", "\xEA\xEB\xFE\xF7", "\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5"},
      {"Main", ";Commented", nullptr},
      {"Main", "Commented", nullptr},
      {"Main", "no equals sign", nullptr},
      {"", "orphan", nullptr},
      {"Other", "Hidden", nullptr},
      {"", "Hidden", nullptr},
      {"Main", "Missing", nullptr},
      {"Missing", "Key", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // Existence and value are checked apart because Empty exists with an empty text, which must
    // not turn into the fallback.
    EXPECT_EQ(ini.KeyExists(c.section, c.key), c.expected != nullptr);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<fallback>"),
              c.expected ? c.expected : "<fallback>");
  }
  // The second dup is not listed again, and Later follows from the second Main section.
  EXPECT_EQ(ini.ReadSectionKeys("MAIN"), (std::vector<std::string>{"Key", "Quoted", "Empty",
                                                                   "Equals", "Dup", "Spaced Key",
                                                                   "Later"}));
  EXPECT_EQ(ini.ReadSectionNames(),
            (std::vector<std::string>{"Main", "Other", "Cyr \xC7\xEE\xED\xFB"}));
  EXPECT_TRUE(ini.SectionExists("other"));
  EXPECT_FALSE(ini.SectionExists(""));
  EXPECT_TRUE(ini.ReadSectionKeys("Missing").empty());
}

TEST_F(IniFileTest, ReadsDecimalIntegersOnly) {
  // The whole value must be a number, so 12abc gives the fallback and not 12. The value 2147483648
  // is one above the largest int32_t and also falls back instead of wrapping.
  const IniFile ini = Loaded("[N]\na=12\nb= -7 \nc=12abc\nd=2147483648\ne=\nf=+3\ng=0x10\n");
  const std::pair<const char*, int32_t> cases[] = {{"a", 12},  {"b", -7}, {"c", 99}, {"d", 99},
                                                    {"e", 99},  {"f", 3},  {"g", 99},
                                                    {"missing", 99}};
  for (auto [key, value] : cases) EXPECT_EQ(ini.ReadInteger("N", key, 99), value) << key;
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLineInPlace) {
  IniFile ini = Loaded(
      "; settings\n"
      "[First]\n"
      "a = 1\n"
      "; note about b\n"
      "b =  2\n"
      "\n"
      "[Second]\n"
      "x=9\n");
  ini.WriteString("first", "A", "one");      // rewritten in its place, with its own spelling
  ini.WriteString("First", "c", "3");        // after the last key of the section
  ini.WriteString("Third", "k", "v");        // a new section at the end
  ini.WriteInteger("Second", "y", -10);
  // Names that would not read back as themselves are not written.
  for (const auto& [section, key] : {std::pair{"", "k"}, {"a]b", "k"}, {"First", " "},
                                     {"First", ";k"}, {"First", "[k]"}, {"First", "k=v"}})
    ini.WriteString(section, key, "x");
  ASSERT_TRUE(ini.Save());
  // The new key c goes before the blank line, so the gap still separates the two sections. The new
  // section gets a blank line of its own. Lines that were not written keep their odd spacing, as b
  // does.
  EXPECT_EQ(TestEnvironment::ReadFile(ini.Path()),
            "; settings\n"
            "[First]\n"
            "a=one\n"
            "; note about b\n"
            "b =  2\n"
            "c=3\n"
            "\n"
            "[Second]\n"
            "x=9\n"
            "y=-10\n"
            "\n"
            "[Third]\n"
            "k=v\n");

  IniFile again(ini.Path());
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.ReadInteger("second", "Y", 0), -10);
}

TEST_F(IniFileTest, KeepsCrLfLineEndsAndGivesNewFilesLf) {
  IniFile crlf = Loaded("[S]\r\na=1\r\n; c\r\n");
  crlf.WriteString("S", "b", "2");
  ASSERT_TRUE(crlf.Save());
  // The added line takes the CR LF of the file and stands right after the last key, ahead of the
  // closing comment.
  EXPECT_EQ(TestEnvironment::ReadFile(crlf.Path()), "[S]\r\na=1\r\nb=2\r\n; c\r\n");

  IniFile fresh(env.Path("new.ini"));
  ASSERT_TRUE(fresh.Load());  // a missing file is an empty one
  EXPECT_TRUE(fresh.ReadSectionNames().empty());
  fresh.WriteString("S", "a", "1");
  ASSERT_TRUE(fresh.Save());
  // The first section of an empty file gets no blank line above it.
  EXPECT_EQ(TestEnvironment::ReadFile(fresh.Path()), "[S]\na=1\n");

  // The last line has no line end, so one must be added first, or the result would read a=1b=2.
  IniFile unterminated = Loaded("[S]\na=1");
  unterminated.WriteString("S", "b", "2");
  ASSERT_TRUE(unterminated.Save());
  EXPECT_EQ(TestEnvironment::ReadFile(unterminated.Path()), "[S]\na=1\nb=2\n");
}

TEST_F(IniFileTest, ErasesSectionsAndKeys) {
  IniFile ini = Loaded("[A]\na=1\n\n[B]\nb=1\nB=2\nc=3\n[a]\nd=4\n");
  // Both [A] and [a] go, with the blank line that followed the first. Removing just one would let
  // the other show through.
  ini.EraseSection("a");
  // Both spellings of the key are removed, for otherwise the second would become the visible
  // value.
  ini.DeleteKey("b", "B");
  ini.DeleteKey("Missing", "c");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_FALSE(ini.KeyExists("A", "d"));
  ini.WriteInteger("A", "Count", 0);  // the section comes back at the end
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(TestEnvironment::ReadFile(ini.Path()), "[B]\nc=3\n\n[A]\nCount=0\n");
}

TEST_F(IniFileTest, LineBreaksCannotStartNewLines) {
  IniFile ini(env.Path("breaks.ini"));
  ini.WriteString("S", "k", "a\n[Evil]\r\nx=1");
  ini.WriteString("Two\nLines", "key\n", "v");
  ASSERT_TRUE(ini.Save());
  // Each CR or LF turns into one space, so the CR LF pair leaves two before x=1. The space at the
  // end of the key is then trimmed away.
  EXPECT_EQ(TestEnvironment::ReadFile(ini.Path()),
            "[S]\nk=a [Evil]  x=1\n\n[Two Lines]\nkey=v\n");
  EXPECT_EQ(ini.ReadString("Two Lines", "key"), "v");
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenKeepsItsContent) {
  IniFile ini = Loaded("[S]\na=1\n");
  // Renaming a new file over this one would need write permission on the folder alone, so a save
  // done that way has to respect the mode of the file itself.
  ASSERT_EQ(chmod(ini.Path().c_str(), 0444), 0);
  ini.WriteString("S", "a", "2");
  EXPECT_FALSE(ini.Save());
  EXPECT_EQ(TestEnvironment::ReadFile(ini.Path()), "[S]\na=1\n");

  IniFile nowhere(env.Path("no/such/folder/x.ini"));
  // A path whose folder is missing loads as an empty file, and only Save reports the problem,
  // without creating anything.
  ASSERT_TRUE(nowhere.Load());
  nowhere.WriteString("S", "a", "1");
  EXPECT_FALSE(nowhere.Save());
  EXPECT_FALSE(FileExists(nowhere.Path()));

  IniFile folder(env.Dir());
  // A folder is not treated like a missing file: loading it fails.
  EXPECT_FALSE(folder.Load());
}

TEST_F(IniFileTest, AnyBytesLoadAndTakeNewKeys) {
  // The fixed seed gives the same noise in each run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::string noise(4096, '\0');
    // The text has 12 characters before its closing NUL, and the remainder picks among exactly
    // those. They are mostly the marks that shape the format, and the letter a lets the noise form
    // a section that EraseSection can hit.
    for (char& c : noise) c = "[]=;\r\n \tab\0\xFF"[random() % 12];
    IniFile ini = Loaded(noise);
    ini.ReadSectionNames();
    ini.WriteString("Fresh", "Key", "value");
    ini.EraseSection("a");
    ASSERT_TRUE(ini.Save());
    IniFile again(ini.Path());
    ASSERT_TRUE(again.Load());
    // The noise has no letters but a and b, so Fresh can only come from the write above.
    EXPECT_EQ(again.ReadString("Fresh", "Key"), "value") << round;
  }
}

}  // namespace
}  // namespace qx
