/*
 * Exercises an in-memory registry tree through its REGEDIT4 text form and through direct edits.
 * Parsing cases feed text to Hive::Parse and look up the result with StringOf or Subkeys, while
 * editing cases build or cut the tree and compare what it lists or formats. Keys are addressed by
 * paths below the root, without regard to letter case. The deep key case joins both directions by
 * parsing what Format wrote.
 */
#include "platform/hive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

// Both failures become marker texts, so one table of strings can cover values, missing values and
// wrong kinds. The text is returned as a copy, which lets callers pass a temporary Hive.
std::string StringOf(const Hive& hive, std::string_view key, std::string_view name) {
  const RegValue* value = hive.FindValue(key, name);
  if (!value) return "<missing>";
  if (value->kind != RegValue::Kind::String) return "<dword>";
  return value->text;
}

// The result of ListSubkeys is dropped here, so the checks for missing keys call it directly.
std::vector<std::string> Subkeys(const Hive& hive, std::string_view key) {
  std::vector<std::string> names;
  hive.ListSubkeys(key, names);
  return names;
}

TEST(HiveTest, ReadsWhatMakesSenseInDamagedOrForeignTexts) {
  const struct {
    const char* label;
    // This is a std::string because one row contains a NUL. Its length is given by hand: 4 bytes
    // for the key line, 4 for the name and equals sign, 5 for the quoted value and 1 for the line
    // end make 14.
    std::string text;
    const char* key;
    const char* name;
    std::string expected;
  } cases[] = {
      {"plain", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"x\"\n", "A", "v", "x"},
      {"no header", "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"x\"\n", "A", "v", "x"},
      {"no root name", "[A\\B]\n\"v\"=\"x\"\n", "A\\B", "v", "x"},
      {"other root name", "[hkey_current_user\\A]\n\"v\"=\"x\"\n", "A", "v", "x"},
      {"classes root", "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n", "SOFTWARE\\Classes\\.txt",
       "", "txtfile"},
      {"values on the root", "[HKEY_LOCAL_MACHINE]\n\"v\"=\"root\"\n", "", "v", "root"},
      {"CR LF and blanks", "REGEDIT4\r\n\r\n  [A]  \r\n \"v\" = \"x\" \r\n", "A", "v", "x"},
      {"byte order mark", "\xEF\xBB\xBF[A]\n\"v\"=\"x\"\n", "A", "v", "x"},
      {"escapes", "[A]\n\"v\"=\"q\\\"b\\\\c\\r\\nd\"\n", "A", "v", "q\"b\\c\r\nd"},
      {"unknown escape kept", "[A]\n\"v\"=\"C:\\Dir\\tmp\"\n", "A", "v", "C:\\Dir\\tmp"},
      {"later value wins", "[A]\n\"v\"=\"1\"\n\"V\"=\"2\"\n", "A", "v", "2"},
      {"keys merge", "[A]\n\"v\"=\"1\"\n[B]\n[a]\n\"w\"=\"2\"\n", "A", "v", "1"},
      {"garbage between", "[A]\njunk\n;comment\n\"v\"=\"x\"\n=\"y\"\n", "A", "v", "x"},
      {"truncated value", "[A]\n\"v\"=\"cut off", "A", "v", "<missing>"},
      {"trailing junk", "[A]\n\"v\"=\"x\" junk\n", "A", "v", "<missing>"},
      {"unterminated name", "[A]\n\"v=\"x\"\n", "A", "v", "<missing>"},
      {"key line without ]", "[A]\n\"v\"=\"1\"\n[B\n\"v\"=\"2\"\n", "A", "v", "1"},
      {"values before a key", "\"v\"=\"x\"\n[A]\n", "", "v", "<missing>"},
      {"removal line", "[-A]\n\"v\"=\"x\"\n", "-A", "v", "<missing>"},
      {"empty key line", "[]\n\"v\"=\"x\"\n", "", "v", "<missing>"},
      {"other value types", "[A]\n\"v\"=hex:01,02\n\"w\"=dword:\n", "A", "v", "<missing>"},
      {"long dword", "[A]\n\"v\"=dword:000000001\n", "A", "v", "<missing>"},
      {"bad hex digit", "[A]\n\"v\"=dword:0000000g\n", "A", "v", "<missing>"},
      {"NUL and high bytes", std::string("[A]\n\"v\"=\"a\0\xFF\"\n", 14), "A", "v",
       std::string("a\0\xFF", 3)},
  };
  // A bad line costs only itself, except that a bad key line also drops the values below it. After
  // the broken [B line, the value 2 must not land in A, so A keeps 1. Unknown escapes such as \D
  // keep their backslash, while escaped quotes, backslashes, \r and \n are decoded.
  for (const auto& c : cases) {
    EXPECT_EQ(StringOf(Hive::Parse(c.text), c.key, c.name), c.expected) << c.label;
  }
}

TEST(HiveTest, ReadsDwords) {
  // One to eight hex digits are accepted, and the dword prefix may be in either case. The table
  // above covers the refused forms with no digits or nine.
  const Hive hive = Hive::Parse(
      "[A]\n\"a\"=dword:0000000a\n\"b\"=DWORD:FFFFFFFF\n\"c\"=dword:7\n\"d\"=dword:00000000\n");
  const std::pair<const char*, uint32_t> cases[] = {
      {"a", 10}, {"b", 0xFFFFFFFF}, {"c", 7}, {"d", 0}};
  for (auto [name, number] : cases) {
    const RegValue* value = hive.FindValue("A", name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->kind, RegValue::Kind::Dword);
    EXPECT_EQ(value->number, number) << name;
  }
}

TEST(HiveTest, ParentsOfAKeyExistAndListInFileOrder) {
  // No line names R or R\Zeta alone, so both exist only as parents. The second spelling, r\ZETA,
  // joins the first key, and listings keep the spelling and place of the first mention.
  const Hive hive = Hive::Parse("[R\\Zeta\\Deep]\n[R\\alpha]\n[r\\ZETA\\Other]\n[R\\Mid]\n");
  EXPECT_TRUE(hive.KeyExists("R"));
  EXPECT_TRUE(hive.KeyExists("r\\zeta"));
  EXPECT_TRUE(hive.KeyExists("\\R\\\\Zeta\\"));  // empty parts are ignored
  // Path parts are compared whole, so the beginning of a key name is not a key.
  EXPECT_FALSE(hive.KeyExists("R\\Zet"));
  EXPECT_EQ(Subkeys(hive, "R"), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
  EXPECT_EQ(Subkeys(hive, "R\\Zeta"), (std::vector<std::string>{"Deep", "Other"}));
  EXPECT_EQ(Subkeys(hive, ""), (std::vector<std::string>{"R"}));
  std::vector<std::string> names;
  EXPECT_FALSE(hive.ListSubkeys("Nope", names));
  EXPECT_FALSE(hive.ListValues("Nope", names));
}

TEST(HiveTest, FormatsKeysWithValuesOrWithoutSubkeys) {
  Hive hive;
  ASSERT_TRUE(hive.SetValue("Software\\Q", "Name", {RegValue::Kind::String, "x \"y\"", 0}));
  ASSERT_TRUE(hive.SetValue("Software\\Q", "N", {RegValue::Kind::Dword, {}, 10}));
  ASSERT_TRUE(hive.SetValue("Software\\Q\\Sub", "", {RegValue::Kind::String, "d", 0}));
  ASSERT_TRUE(hive.SetValue("Software\\Q\\Empty", "gone", {RegValue::Kind::Dword, {}, 1}));
  // Removing the last value leaves the key in place. Format must then write the empty key, since
  // no value or subkey line would bring it back. Software gets no line because its subkeys imply
  // it.
  ASSERT_TRUE(hive.DeleteValue("Software\\Q\\Empty", "GONE"));
  EXPECT_EQ(hive.Format("HKEY_CURRENT_USER"),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Q]\n"
            "\"Name\"=\"x \\\"y\\\"\"\n"
            "\"N\"=dword:0000000a\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Q\\Sub]\n"
            "@=\"d\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Q\\Empty]\n");
  EXPECT_EQ(Hive().Format("HKEY_LOCAL_MACHINE"), "REGEDIT4\n");
}

TEST(HiveTest, DeletesKeysWithTheirSubtrees) {
  Hive hive = Hive::Parse("[A\\B\\C]\n\"v\"=\"1\"\n[A\\D]\n\"v\"=\"2\"\n");
  EXPECT_TRUE(hive.DeleteKey("a\\b"));
  EXPECT_FALSE(hive.KeyExists("A\\B\\C"));
  EXPECT_FALSE(hive.DeleteKey("A\\B"));
  EXPECT_FALSE(hive.DeleteKey(""));  // the root stays
  // The neighbour below the same parent must survive the deletion.
  EXPECT_EQ(StringOf(hive, "A\\D", "v"), "2");
  EXPECT_EQ(Subkeys(hive, "A"), (std::vector<std::string>{"D"}));
  // A key made again after its deletion starts empty.
  ASSERT_TRUE(hive.SetValue("A\\B", "w", {RegValue::Kind::String, "new", 0}));
  EXPECT_EQ(StringOf(hive, "A\\B\\C", "v"), "<missing>");
  // The key made again takes a new place at the end of the list.
  EXPECT_EQ(Subkeys(hive, "A"), (std::vector<std::string>{"D", "B"}));
}

TEST(HiveTest, RefusesKeyNamesWithLineBreaks) {
  Hive hive;
  // Format writes each key on one line, so a line break in a name would change the meaning of the
  // text. A refused call leaves no partial path behind, not even A.
  EXPECT_FALSE(hive.SetValue("A\nB", "v", {}));
  EXPECT_FALSE(hive.SetValue("A\\B\r", "v", {}));
  EXPECT_FALSE(hive.KeyExists("A"));
}

TEST(HiveTest, HandlesVeryDeepKeysWithoutRecursion) {
  std::string path;
  // One stack frame for each of the 100000 levels could exhaust the stack in parsing, lookup,
  // formatting or destruction.
  for (int i = 0; i < 100000; ++i) path += "k\\";
  path += "leaf";
  const std::string text = "[" + path + "]\n\"v\"=\"deep\"\n";
  const Hive hive = Hive::Parse(text);
  EXPECT_EQ(StringOf(hive, path, "v"), "deep");
  const std::string formatted = hive.Format("HKEY_LOCAL_MACHINE");
  // The header and root name add 29 bytes, well within the 64 allowed. A line for each parent
  // would bring the text to about ten billion bytes.
  EXPECT_LT(formatted.size(), text.size() + 64);  // the keys above are not written one by one
  EXPECT_EQ(StringOf(Hive::Parse(formatted), path, "v"), "deep");
}

}  // namespace
}  // namespace qx
