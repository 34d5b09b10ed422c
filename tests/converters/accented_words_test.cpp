// One sentence with accented Latin, Cyrillic, Greek and CJK words through every converter path that
// reads Unicode or code pages. Each path must give exactly the same words: the accented words
// folded to their plain spelling (which is also what a typed query with accents becomes), the
// Cyrillic word unchanged, and nothing at all for Greek and CJK, so no leftover fragment such as
// "rich" of "Zürich" or a stray letter of a CJK character becomes a word.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "converters/class_ids.h"
#include "platform/codepage.h"
#include "tests/converters/converter_fixture.h"

namespace qx::test {
namespace {

using namespace std::string_literals;

const std::string kWordData = std::string(QX_CONVERTERS_TEST_DATA) + "/word/";

// "Müller Zürich façade Łódź straße Привет Αθήνα 東京" in UTF-8.
const std::string kSentence =
    "M\xC3\xBCller Z\xC3\xBCrich fa\xC3\xA7" "ade \xC5\x81\xC3\xB3" "d\xC5\xBA stra\xC3\x9F" "e "
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
    "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1 \xE6\x9D\xB1\xE4\xBA\xAC";
const std::string kPrivetAnsi = "\xCF\xF0\xE8\xE2\xE5\xF2";
const std::set<std::string> kLatinWords = {"Muller", "Zurich", "facade", "Lodz", "strasse"};

std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 ||
         c == 0xA8 || c == 0xB8;
}

std::set<std::string> Words(std::string_view text) {
  std::set<std::string> words;
  std::string word;
  for (const char c : std::string(text) + ' ') {
    if (IsWordByte(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  words.erase("UNICONV");  // the universal converter's marker line
  words.erase("AUTOHEADER");
  return words;
}

using AccentedWordsTest = ConverterTest;

TEST_F(AccentedWordsTest, EveryPathGivesTheSameWords) {
  const std::string rtf_tail =
      " \\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? \\u913?\\u952?\\u942?\\u957?\\u945? "
      "\\u26481?\\u20140?}";
  struct Case {
    const char* name;
    std::string_view prog_id;
    std::string file_name;
    std::string content;  // empty: the file is a fixture of that name
    bool has_cyrillic;
  };
  const Case cases[] = {
      {"UTF-8 text", kTTxtConvProgId, "a.txt", kSentence, true},
      {"UTF-8 text with a mark", kTTxtConvProgId, "a.txt", "\xEF\xBB\xBF" + kSentence, true},
      {"UTF-16 text", kTTxtConvProgId, "a.txt",
       Utf16Le(u"Müller Zürich façade Łódź straße Привет Αθήνα 東京"), true},
      {"HTML in UTF-8", kTHtmlConvProgId, "a.html",
       "<html><head><meta charset=\"utf-8\"></head><body><p>" + kSentence + "</p></body></html>",
       true},
      {"HTML entities in a Windows-1251 page", kTHtmlConvProgId, "a.html",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
       "M&uuml;ller Z&#252;rich fa&ccedil;ade &#321;&oacute;d&#x17A; stra&szlig;e " +
           kPrivetAnsi + " &Alpha;&theta;&eta;&nu;&alpha; &#x6771;&#x4EAC;",
       true},
      {"RTF \\u in a Cyrillic document", kTRTFConvProgId, "a.rtf",
       "{\\rtf1\\ansi\\ansicpg1251 M\\u252?ller Z\\u252?rich fa\\u231?ade \\u321?\\u243?d\\u378? "
       "stra\\u223?e" + rtf_tail,
       true},
      {"RTF hex bytes of Windows-1250", kTRTFConvProgId, "a.rtf",
       "{\\rtf1\\ansi\\ansicpg1250 M\\'fcller Z\\'fcrich fa\\'e7ade \\'a3\\'f3d\\'9f stra\\'dfe" +
           rtf_tail,
       true},
      {"RTF hex bytes of Windows-1252", kTRTFConvProgId, "a.rtf",
       "{\\rtf1\\ansi\\ansicpg1252 M\\'fcller Z\\'fcrich fa\\'e7ade \\u321?\\'f3d\\u378? "
       "stra\\'dfe" + rtf_tail,
       true},
      {"Word document saved by a word processor", kTMSWordConvProgId, kWordData + "words.doc", "",
       true},
      // The universal converter delivers ASCII runs only: no Cyrillic, by design.
      {"UTF-16 through the universal converter", kTUniConvProgId, "a.dat",
       Utf16Le(u"Müller Zürich façade Łódź straße Привет Αθήνα"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    if (c.content.empty()) {
      ComPtr<ITAbstractConv> converter = CreateInitialized(c.prog_id);
      ASSERT_TRUE(converter);
      ASSERT_EQ(converter->Open(Descriptor(c.file_name).c_str()), 1);
      text = Data(converter)->FindByName("TXT")->Value;
    } else {
      text = ConvertFile(c.prog_id, c.file_name, c.content);
    }
    std::set<std::string> expected = kLatinWords;
    if (c.has_cyrillic) expected.insert(kPrivetAnsi);
    EXPECT_EQ(Words(text), expected) << text;
    // A query typed with accents folds to the same words.
    for (const char* typed : {"M\xC3\xBCller", "Z\xC3\xBCrich", "\xC5\x81\xC3\xB3" "d\xC5\xBA"})
      EXPECT_EQ(Words(text).count(Utf8ToAnsi(typed)), 1u) << typed;
  }
}

}  // namespace
}  // namespace qx::test
