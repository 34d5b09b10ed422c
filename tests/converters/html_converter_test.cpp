// HtmlToText and the character references case by case, and the HTML converter's recoding of
// pages through the component path.
#include <string>

#include "converters/class_ids.h"
#include "convkit/html_references.h"
#include "convkit/html_to_text.h"
#include "tests/converters/plain_text.h"
#include "tests/converters/converter_fixture.h"

namespace qx::test {
namespace {

std::string Blanks(size_t count) { return std::string(count, ' '); }

// The text is as long as the page: a tag or entity is overwritten in place and padded with blanks.
// "<p>A&amp;B</p>" has 14 characters and becomes a line feed and 2 blanks, "A", "&" and 4 blanks,
// "B" and 4 blanks, again 14.
TEST(HtmlToTextTest, BlanksMarkupAndKeepsPositions) {
  struct Case {
    const char* name;
    std::string html;
    std::string text;
  };
  // Some rows fix results a reader may not expect. A stray "</style>" blanks the text in front of
  // it too, so "x" is lost. A comment ends at its first ">", which leaves " d -->e" as text. An
  // entity inside a tag still gives its character although the tag around it is blanked. An
  // unclosed "<b" takes the text up to the end with it, "cdefg" included.
  const Case cases[] = {
      {"paragraph and entity", "<p>A&amp;B</p>", "\n  A&" + Blanks(4) + "B" + Blanks(4)},
      {"line break", "a<br>bcdef", "a\n   bcdef"},
      {"line break in capitals", "a<BR>bcdef", "a\n   bcdef"},
      {"line break with a slash is a tag", "a<br/>bcdef", "a" + Blanks(5) + "bcdef"},
      {"line break with a blank is a tag", "a<BR >bcdef", "a" + Blanks(5) + "bcdef"},
      {"line break too near the end", "text<BR>", "text" + Blanks(4)},
      // The "<" of a line-break tag needs five characters after it.
      {"line break with four characters after its bracket", "<br>a", Blanks(4) + "a"},
      {"line break with five characters after its bracket", "<br>ab", "\n   ab"},
      {"paragraph with five characters after its bracket", "<p>abc", "\n  abc"},
      {"bracket entities after the tag pass", "&lt;b&gt;", "<   b>   "},
      {"other entities", "&nbsp;&QUOT;x&#1055;&copy;",
       Blanks(6) + "\"" + Blanks(5) + "x&#1055;&copy;"},
      {"script with attributes", "x<SCRIPT LANGUAGE=x>alert(1)</script>y", "x" + Blanks(36) + "y"},
      {"object and style", "a<object data=o>b</OBJECT>c<Style>p{}</style>d",
       "a" + Blanks(25) + "c" + Blanks(18) + "d"},
      {"script without its end", "a<script>never ends", "a" + Blanks(18)},
      {"end marker before the start marker", "x</style>y<style>z", Blanks(9) + "y" + Blanks(8)},
      {"tag with attributes", "<a href=\"x\">link</a>", Blanks(12) + "link" + Blanks(4)},
      {"entity inside a tag reappears", "<a title=\"&lt;\">x</a>",
       Blanks(10) + "<   " + Blanks(2) + "x" + Blanks(4)},
      {"comment ends at its first bracket", "<!-- c > d -->e", Blanks(8) + " d -->e"},
      {"an open tag swallows a line break", "a <b <br>cdefg", "a" + Blanks(13)},
      {"page line breaks stay", "one\r\ntwo", "one\r\ntwo"},
      {"Cyrillic tags and text", "<P>\xCF\xF0\xE8\xE2\xE5\xF2</P>xx",
       "\n  \xCF\xF0\xE8\xE2\xE5\xF2" + Blanks(4) + "xx"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string text = HtmlToText(test.html);
    EXPECT_EQ(text, test.text);
    // Checked apart from the text, so a wrong count of blanks in an expected string shows up as
    // such.
    EXPECT_EQ(text.size(), test.html.size());
  }
}

TEST(HtmlReferencesTest, ReferencesBecomeCharactersOfThePage) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"caf&eacute; caf&#233; caf&#xE9; caf&#XE9 r&eacute;sum&eacute;",
       "cafe cafe cafe cafe resume"},
      {"&Eacute;&eacute; &AElig;on stra&szlig;e", "Ee AEon strasse"},   // letter case counts
      {"&copy; &laquo;&raquo; &mdash;&ndash; &hellip; &euro; &nbsp",
       "\xA9 \xAB\xBB \x97\x96 \x85 \x88 \xA0"},
      {"&#1055;&#x440;&#1080; &#150; &#128;", "\xCF\xF0\xE8 \x96 \x88"},  // 128-159 as Windows-1252
      {"&lt;b&gt; &quot;&apos;&amp;", "<b> \"'&"},             // markup entities give characters
      {"&alpha;&beta; &#x4E2D; &#0; &#xD800; &#99999999999;x", "          x"},
      {"&copy 2020 &eacute", "\xA9 2020 e"},                  // without ";" as browsers read them
      {"AT&T &unknown; & &# &#x; &copyright;", "AT&T &unknown; & &# &#x; &copyright;"},
      {"&", "&"},
  };
  for (const auto& c : cases) {
    // The decoder's result still carries the originals of folded characters; PlainText removes
    // them, so an accented e compares as a plain "e".
    EXPECT_EQ(test::PlainText(DecodeHtmlReferences(c.html)), c.text) << c.html;
  }
}

using HtmlConverterTest = ConverterTest;

// The page mixes UTF-8 bytes with named, decimal and hexadecimal references, so recoding and
// decoding must both work on one text.
TEST_F(HtmlConverterTest, EntitiesAndUtf8AccentsMakeWholeWords) {
  const std::string page =
      "<html><head><meta charset=\"utf-8\"><title>M\xC3\xBCller</title></head><body>"
      "<p>Z&uuml;rich fa&ccedil;ade &copy; 2026 &mdash; &laquo;Caf\xC3\xA9&raquo; "
      "&#321;&oacute;d&#x17A; stra&szlig;e</p></body></html>";
  const std::string text = ConvertFile(kTHtmlConvProgId, "page.html", page);
  for (const char* word : {"Muller", "Zurich", "facade", "Cafe", "Lodz", "strasse", "\xA9",
                           "\xAB", "\x97"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;
  }
  // Each piece is the trace of one failure: "copy", "uuml" and "eacute" of a reference left
  // undecoded, "&" of its start, " rich" of an umlaut turned into a blank that splits the word,
  // and "?" of a character replaced on recoding.
  for (const char* piece : {"copy", "uuml", " rich", "eacute", "&", "?"})
    EXPECT_EQ(text.find(piece), std::string::npos) << piece << " in " << text;
}

TEST_F(HtmlConverterTest, PagesAreRecodedToAnsiBeforeConversion) {
  const std::string privet_ansi = "\xCF\xF0\xE8\xE2\xE5\xF2";
  const std::string privet_utf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  const std::string privet_koi8 = "\xF0\xD2\xC9\xD7\xC5\xD4";
  // The four declarations used with this differ in their quoting (double, single, none) and in the
  // http-equiv form, so finding the charset must not depend on one spelling.
  auto with_meta = [](std::string_view meta, std::string_view body) {
    return "<meta " + std::string(meta) + ">" + std::string(body);
  };
  // The tag is blanked like any other: "<meta " has 6 characters and ">" one more, hence the 7.
  auto blanked_meta = [](std::string_view meta) { return Blanks(meta.size() + 7); };
  struct Case {
    const char* name;
    std::string page;
    std::string text;
  };
  const std::string utf8_meta = "charset=\"UTF-8\"";
  const std::string koi8_meta = "http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"";
  const std::string latin_meta = "charset='iso-8859-1'";
  const std::string unknown_meta = "charset=x-no-such-charset";
  const std::string utf16_meta = "charset=utf-16le";
  // In the UTF-16 row the mark disappears, "<p>" becomes a line feed and two blanks, U+041F
  // becomes 0xCF, and the zero character cuts off "z". In the last row the trailing 0xFF makes the
  // page invalid UTF-8, so the Cyrillic text comes out right only if the declaration is taken as
  // UTF-8; the stray byte itself is kept.
  const Case cases[] = {
      {"zero byte ends the page", Bytes("ab\0<b>cd"), "ab"},
      {"ANSI page", "<b>" + privet_ansi + "</b>", Blanks(3) + privet_ansi + Blanks(4)},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF" + privet_utf8, privet_ansi},
      {"UTF-8 without a mark", "<i>" + privet_utf8 + "</i>", Blanks(3) + privet_ansi + Blanks(4)},
      {"UTF-16LE, ending at its first zero character",
       Bytes("\xFF\xFE<\0p\0>\0\x1F\x04x\0y\0\0\0z\0"), "\n  \xCFxy"},
      {"meta charset UTF-8", with_meta(utf8_meta, privet_utf8),
       blanked_meta(utf8_meta) + privet_ansi},
      {"meta charset KOI8-R", with_meta(koi8_meta, privet_koi8),
       blanked_meta(koi8_meta) + privet_ansi},
      {"meta charset Latin-1", with_meta(latin_meta, "caf\xE9"), blanked_meta(latin_meta) + "cafe"},
      {"unknown charset: valid UTF-8 still counts", with_meta(unknown_meta, privet_utf8),
       blanked_meta(unknown_meta) + privet_ansi},
      {"declared UTF-16 on an 8-bit page means UTF-8", with_meta(utf16_meta, privet_utf8 + "\xFF"),
       blanked_meta(utf16_meta) + privet_ansi + "\xFF"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ConvertFile(kTHtmlConvProgId, "page.html", test.page), test.text);
  }
}

}  // namespace
}  // namespace qx::test
