/*
 * Checks two in-place rewriters that search an upper-case copy of a text and change the text and
 * the copy at the same positions. That works only while both have the same length, so the helpers
 * build the copy from the text just before each call. Tables fix the results for chosen markers. A
 * random test then compares the rewriters with plain versions that restart their search from the
 * beginning after each step, which define the expected result even where markers overlap.
 */
#include "common/span_rewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/codepage.h"

namespace qx {
namespace {

// A text and its upper-case copy, kept at equal length so that a position found in one is valid in
// the other.
struct Rewritten {
  std::string text;
  std::string upper;
};

// Markers are searched in the upper-case copy, so a letter in start or end has to be given in
// upper case to be found.
Rewritten Blank(const std::string& text, const char* start, const char* end) {
  Rewritten r{text, AnsiUpperCase(text)};
  BlankSpans(r.text, r.upper, start, end);
  return r;
}

Rewritten Overwrite(const std::string& text, const char* pattern, const char* replacement) {
  Rewritten r{text, AnsiUpperCase(text)};
  OverwriteAll(r.text, r.upper, pattern, replacement);
  return r;
}

TEST(SpanRewriteTest, BlankSpans) {
  struct Case {
    const char* label;
    std::string text;
    const char* start;
    const char* end;
    std::string blanked;
  };
  // In the first case the start marker is at 2 and the end marker at 7, so the eight bytes 2 to 9
  // become blanks. In the third the end marker at 1 comes before the start marker at 5: bytes 0 to
  // 3 are blanked first, and the next pass blanks 5 to 12.
  const Case cases[] = {
      {"one span", "Ab<!--x-->Cd", "<!--", "-->", "Ab        Cd"},
      {"every span", "<s>1</s>2<S>3</S>", "<S>", "</S>", "        2        "},
      {"end marker before the first start marker", "x-->y<!--z-->w", "<!--", "-->",
       "    y        w"},
      {"no end marker: through the text's end", "ab<!--cd", "<!--", "-->", "ab      "},
      {"empty end marker counts as none", "ab<cd", "<", "", "ab   "},
      {"no start marker", "ab-->cd", "<!--", "-->", "ab-->cd"},
      {"empty start marker occurs nowhere", "ab-->cd", "", "-->", "ab-->cd"},
      {"end marker inside the start marker", "a<!--b", "<!--", "-", "a   -b"},
      {"markers found in the upper-case copy", "x<script>y</Script>z", "<SCRIPT", "</SCRIPT>",
       "x" + std::string(18, ' ') + "z"},
      {"Cyrillic markers", "\xE0<\xE1>\xE2</\xE1>\xE3", "<\xC1>", "</\xC1>",
       "\xE0" + std::string(8, ' ') + "\xE3"},
      // Where the span is blank already the literal loop would find it forever: it stops.
      {"blank end marker before the start", "x a", "A", " ", "  a"},
      {"blank start marker", "a b", " ", "X", "a  "},
  };
  for (const Case& c : cases) {
    const Rewritten r = Blank(c.text, c.start, c.end);
    EXPECT_EQ(r.text, c.blanked) << c.label;
    // The copy must receive the same blanks as the text, or a later search would find markers that
    // the text no longer has.
    EXPECT_EQ(r.upper, AnsiUpperCase(c.blanked)) << c.label;
  }
}

TEST(SpanRewriteTest, OverwriteAll) {
  struct Case {
    const char* label;
    std::string text;
    const char* pattern;
    const char* replacement;
    std::string result;
  };
  // The number of bytes written is the shorter of the two lengths, so the text never grows or
  // shrinks: "AB" with "123" writes "12". In "aab", writing "BB" at 1 gives "aBB", which creates a
  // new "AB" at 0, and the next pass turns it into "BBB".
  const Case cases[] = {
      {"every occurrence", "a&nbsp;b&NBSP;", "&NBSP;", "      ", "a      b      "},
      {"pattern ending the text", "ab&amp", "&AMP", "____", "ab____"},
      {"short replacement writes its own length", "abcabc", "ABC", "X", "XbcXbc"},
      {"long replacement is cut", "xaby", "AB", "123", "x12y"},
      {"new occurrence before the last one", "aab", "AB", "BB", "BBB"},
      {"no occurrence", "abc", "X", "Y", "abc"},
      {"empty pattern occurs nowhere", "abc", "", "Y", "abc"},
      // The literal loop would never end here; nothing can change.
      {"empty replacement", "abc", "B", "", "abc"},
      {"replacement repeats the pattern", "abc", "BC", "B", "abc"},
  };
  for (const Case& c : cases) {
    const Rewritten r = Overwrite(c.text, c.pattern, c.replacement);
    EXPECT_EQ(r.text, c.result) << c.label;
    // Only the copy's length is checked here; the random test below compares its contents.
    EXPECT_EQ(r.upper.size(), c.text.size()) << c.label;
  }
}

// Both "<" and "B" occur in the copy, so it is the unequal lengths, 5 and 4, that keep the texts
// unchanged.
TEST(SpanRewriteTest, TextsOfDifferentLengthsStayUnchanged) {
  std::string text = "a<b>c";
  std::string upper = "A<B>";
  BlankSpans(text, upper, "<", ">");
  OverwriteAll(text, upper, "B", "X");
  EXPECT_EQ(text, "a<b>c");
  EXPECT_EQ(upper, "A<B>");
}

// The rewriters done literally, every step searching from the text's start, stopping only where a
// step would change nothing and so repeat forever.
void LiteralBlankSpans(std::string& text, std::string& upper, const std::string& start,
                       const std::string& end) {
  // find("") succeeds at 0 on every pass, so an empty marker has to be turned away before the
  // loop.
  if (start.empty()) return;
  for (;;) {
    const size_t i = upper.find(start);
    if (i == std::string::npos) return;
    const size_t e = end.empty() ? std::string::npos : upper.find(end);
    // With no end marker the span runs from the start marker to the text's end. An end marker that
    // comes first makes the span begin at 0 instead.
    const size_t from = e == std::string::npos ? i : (e < i ? 0 : i);
    const size_t to = e == std::string::npos ? upper.size() : e + end.size();
    // Each pass that gets beyond this line blanks at least one more character of the copy, so the
    // loop must end.
    if (std::all_of(upper.begin() + from, upper.begin() + to, [](char c) { return c == ' '; })) return;
    std::fill(upper.begin() + from, upper.begin() + to, ' ');
    std::fill(text.begin() + from, text.begin() + to, ' ');
  }
}

void LiteralOverwriteAll(std::string& text, std::string& upper, const std::string& pattern,
                         const std::string& replacement) {
  const size_t n = std::min(pattern.size(), replacement.size());
  // Equal first n bytes mean that a write changes nothing; this also covers an empty replacement,
  // where n is 0. Otherwise the first differing byte changes in the same direction on every pass,
  // so the copy never returns to an earlier state and the loop ends.
  if (pattern.empty() || pattern.compare(0, n, replacement, 0, n) == 0) return;
  for (size_t i; (i = upper.find(pattern)) != std::string::npos;) {
    text.replace(i, n, replacement, 0, n);
    upper.replace(i, n, replacement, 0, n);
  }
}

// Random texts over a few characters, blanks included, make markers overlap, repeat and line up
// with blanked runs in every way; the fast rewriters must give the literal results.
TEST(SpanRewriteTest, AgreesWithTheLiteralRewritersOnRandomTexts) {
  // The fixed seed and the plain remainder give the same texts on every run, so a failure can be
  // repeated.
  std::mt19937 random(20240601);
  auto random_text = [&random](const char* alphabet, size_t max_length) {
    const size_t alphabet_size = std::char_traits<char>::length(alphabet);
    // Lengths run from 0 to max_length, so empty texts and empty markers are drawn too.
    std::string s(random() % (max_length + 1), ' ');
    for (char& c : s) c = alphabet[random() % alphabet_size];
    return s;
  };
  for (int round = 0; round < 40000; ++round) {
    const std::string text = random_text("aAb <>", 24);
    // Markers use upper-case letters only, since they are matched against the upper-case copy.
    const std::string first = random_text("AB <>", 3);
    const std::string second = random_text("AB <>", 3);

    Rewritten fast{text, AnsiUpperCase(text)};
    Rewritten literal = fast;
    BlankSpans(fast.text, fast.upper, first, second);
    LiteralBlankSpans(literal.text, literal.upper, first, second);
    ASSERT_EQ(fast.text, literal.text) << "[" << text << "] [" << first << "] [" << second << "]";
    ASSERT_EQ(fast.upper, literal.upper);

    // Starts again from the original text, so OverwriteAll does not see the blanks left by
    // BlankSpans.
    fast = {text, AnsiUpperCase(text)};
    literal = fast;
    OverwriteAll(fast.text, fast.upper, first, second);
    LiteralOverwriteAll(literal.text, literal.upper, first, second);
    ASSERT_EQ(fast.text, literal.text) << "[" << text << "] [" << first << "] [" << second << "]";
    ASSERT_EQ(fast.upper, literal.upper);
  }
}

}  // namespace
}  // namespace qx
