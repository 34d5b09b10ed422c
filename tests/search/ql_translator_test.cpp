/*
 * Checks how search queries become a disjunctive normal form and how that form is evaluated over
 * lists of document ids. Tables fix the normal form, the words, the numbered code, the error code
 * and the order of hits, and a further test probes the size limits. The last test generates random
 * queries whose meaning is known and compares the translator with two independent models, a
 * textual expansion and a truth table. The word list filled by the constructor links translation
 * and evaluation: Evaluate takes one id list for each word, in that same order.
 */
#include "search/ql_translator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace qx {
namespace {

using Words = std::vector<std::string>;
using Ids = std::vector<uint32_t>;

// The normal form with each conjunction as sorted, a negated word written "&!" and the word.
std::string SortedNormalForm(const QL_Translator& t) {
  std::string out;
  for (const std::string& conjunction : t.Conjunctions) {
    if (!out.empty()) out += '|';
    // A stored conjunction has no '&' in front of '!', so "B!A" comes out as "B&!A" while a plain
    // '&' is copied unchanged.
    for (const char c : conjunction) out += c == '!' ? std::string("&!") : std::string(1, c);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Translation table

struct TranslationCase {
  const char* query;
  const char* normal_form;  // "" when rejected
  Words words;
  // Word indexes joined by operators: "0!1|0&2" means word 0 without word 1, or word 0 together
  // with word 2.
  const char* code;
  // 0 for an accepted query, 1 for a rejected one, 2 for one that exceeds a size or nesting limit.
  int error;
};

class Translation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(Translation, GivesNormalFormWordsAndCode) {
  const TranslationCase& c = GetParam();
  // The leftover word makes the later comparison also prove that the constructor empties the
  // caller's list.
  Words words{"left over from an earlier query"};
  const QL_Translator t(c.query, words);
  ASSERT_EQ(t.ErrorCode, c.error) << "query [" << c.query << "] rewritten [" << t.Query << "]";
  if (c.error != 0) return;
  EXPECT_EQ(SortedNormalForm(t), c.normal_form);
  EXPECT_EQ(words, c.words);
  EXPECT_EQ(t.Code, c.code);
  // In Code an operator stands between two operands, so there is one operand more than there are
  // operators. WordList has an entry for each operand, repeats included, while words lists a word
  // once: "a a | a" gives "0&0|0", two operators and three entries, but words holds just A.
  const auto operators = std::count_if(t.Code.begin(), t.Code.end(), [](char ch) {
    return ch == '&' || ch == '!' || ch == '|';
  });
  EXPECT_EQ(t.WordList.size(), static_cast<std::size_t>(operators) + 1);
}

// Inside a conjunction the positive words come sorted before the negated ones, while the
// conjunctions stay in expansion order. Words are numbered where they first appear in that sorted
// form: "(a|b) (c|d)" expands to A&C, A&D, B&C, B&D, so B is met last and gets number 3 although
// it is typed second.
const TranslationCase kTranslationCases[] = {
    // The reference table.
    {"apple pie", "APPLE&PIE", {"APPLE", "PIE"}, "0&1", 0},
    {"apple AND pie", "APPLE&PIE", {"APPLE", "PIE"}, "0&1", 0},
    {"apple and pie", "APPLE&PIE", {"APPLE", "PIE"}, "0&1", 0},
    {"apple | pie & cake", "APPLE|CAKE&PIE", {"APPLE", "CAKE", "PIE"}, "0|1&2", 0},
    {"brand new", "BRAND&NEW", {"BRAND", "NEW"}, "0&1", 0},
    {"color tv", "COLOR&TV", {"COLOR", "TV"}, "0&1", 0},
    {"a !b", "A&!B", {"A", "B"}, "0!1", 0},
    {"a NOT b", "A&!B", {"A", "B"}, "0!1", 0},
    {"a & ! b", "A&!B", {"A", "B"}, "0!1", 0},
    {"!a b", "B&!A", {"B", "A"}, "0!1", 0},
    {"a !(b|c)", "A&!B&!C", {"A", "B", "C"}, "0!1!2", 0},
    {"a !(b !c)", "A&!B|A&C", {"A", "B", "C"}, "0!1|0&2", 0},
    {"a !(!b)", "A&B", {"A", "B"}, "0&1", 0},
    {"((a|b))", "A|B", {"A", "B"}, "0|1", 0},
    {"(a|b) (c|d)", "A&C|A&D|B&C|B&D", {"A", "C", "D", "B"}, "0&1|0&2|3&1|3&2", 0},
    {"a (b|c) d", "A&B&D|A&C&D", {"A", "B", "D", "C"}, "0&1&2|0&3&2", 0},
    {"   ", "", {}, "", 1},
    {"", "", {}, "", 1},
    {"a | !b", "", {}, "", 1},
    {"a OR NOT b", "", {}, "", 1},
    {"!a", "", {}, "", 1},
    {"!(a b)", "", {}, "", 1},
    {"(a|b)(c|d)", "", {}, "", 1},
    {"a|", "", {}, "", 1},
    {"(a", "", {}, "", 1},

    // Keywords: any letter case, only as whole words, also glued to parentheses.
    {"apple And pie oR cake", "APPLE&PIE|CAKE", {"APPLE", "PIE", "CAKE"}, "0&1|2", 0},
    {"a nOt b", "A&!B", {"A", "B"}, "0!1", 0},
    {"cannot android forum", "ANDROID&CANNOT&FORUM", {"ANDROID", "CANNOT", "FORUM"}, "0&1&2", 0},
    {"(a)AND(b)", "A&B", {"A", "B"}, "0&1", 0},
    {"(a)OR(b)", "A|B", {"A", "B"}, "0|1", 0},
    {"a AND(b OR c)", "A&B|A&C", {"A", "B", "C"}, "0&1|0&2", 0},
    {"NOT(a|b) c", "C&!A&!B", {"C", "A", "B"}, "0!1!2", 0},
    {"a AND NOT b", "A&!B", {"A", "B"}, "0!1", 0},
    {"NOT", "", {}, "", 1},
    {"a OR", "", {}, "", 1},
    {"OR a", "", {}, "", 1},
    {"a AND", "", {}, "", 1},

    // Spaces and runs of operators.
    {"   apple    pie   ", "APPLE&PIE", {"APPLE", "PIE"}, "0&1", 0},
    {"a && b", "A&B", {"A", "B"}, "0&1", 0},
    {"a & & b", "A&B", {"A", "B"}, "0&1", 0},
    {"a || b", "A|B", {"A", "B"}, "0|1", 0},
    {"a !! b", "A&!B", {"A", "B"}, "0!1", 0},
    {"a AND AND b", "A&B", {"A", "B"}, "0&1", 0},
    {"a & | b", "", {}, "", 1},
    {"& a", "", {}, "", 1},
    {"a (", "", {}, "", 1},
    {"a) (b", "", {}, "", 1},
    {"a ()", "", {}, "", 1},
    {"b !(&a)", "", {}, "", 1},
    {"|", "", {}, "", 1},

    // Negated groups, nested; a group that mixes OR with AND is negated as a whole.
    {"a !(b !(c|d))", "A&!B|A&C|A&D", {"A", "B", "C", "D"}, "0!1|0&2|0&3", 0},
    {"a !(b !(c d))", "A&!B|A&C&D", {"A", "B", "C", "D"}, "0!1|0&2&3", 0},
    {"a !(b c|d)", "A&!B&!D|A&!C&!D", {"A", "B", "D", "C"}, "0!1!2|0!3!2", 0},
    {"a !(b|c d)", "A&!B&!C|A&!B&!D", {"A", "B", "C", "D"}, "0!1!2|0!1!3", 0},
    {"a (!(!b c))", "A&B|A&!C", {"A", "B", "C"}, "0&1|0!2", 0},
    {"!a !b c", "C&!A&!B", {"C", "A", "B"}, "0!1!2", 0},
    {"!(a|b)", "", {}, "", 1},

    // Expansion order: the first two factors are multiplied first, whatever they are.
    {"a b (c|d)", "A&B&C|A&B&D", {"A", "B", "C", "D"}, "0&1&2|0&1&3", 0},
    {"((a|b) c|d) (e|f)", "A&C&E|B&C&E|A&C&F|B&C&F|D&E|D&F", {"A", "C", "E", "B", "F", "D"},
     "0&1&2|3&1&2|0&1&4|3&1&4|5&2|5&4", 0},

    // Words pass through with their fields and wildcards; repeated words are listed once.
    {"title:report budget*", "BUDGET*&TITLE:REPORT", {"BUDGET*", "TITLE:REPORT"}, "0&1", 0},
    {"name:a* | txt:b", "NAME:A*|TXT:B", {"NAME:A*", "TXT:B"}, "0|1", 0},
    {"a a | a", "A&A|A", {"A"}, "0&0|0", 0},
    {"\xef\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0", "\xcc\xc8\xd0&\xcf\xd0\xc8\xc2\xc5\xd2",
     {"\xcc\xc8\xd0", "\xcf\xd0\xc8\xc2\xc5\xd2"}, "0&1", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, Translation, ::testing::ValuesIn(kTranslationCases));

TEST(QlTranslator, DnfKeepsTheExpansionOrderAndQueryTheRewrittenText) {
  Words words;
  const QL_Translator mixed("apple | pie & cake", words);
  EXPECT_EQ(mixed.Dnf, "APPLE|PIE&CAKE");
  // Sorting touches the words of a conjunction, not the order of the alternatives: PIE&CAKE is
  // turned round, but APPLE stays in front.
  EXPECT_EQ(mixed.Conjunctions, (Words{"APPLE", "CAKE&PIE"}));

  const QL_Translator negated("!a b", words);
  EXPECT_EQ(negated.Dnf, "!A&B");
  EXPECT_EQ(negated.Conjunctions, (Words{"B!A"}));
  // WordList follows the sorted conjunction, where the positive B precedes the negated A, and not
  // the order in Dnf.
  EXPECT_EQ(negated.WordList, (Words{"B", "A"}));

  const QL_Translator pushed("a !(b|c)", words);
  // NOT is pushed down to the words before expansion, which turns the OR of the group into an AND.
  // The group keeps its parentheses here; ExpandByRewriting below relies on this shape.
  EXPECT_EQ(pushed.Query, "A&(!B&!C)");
  EXPECT_EQ(pushed.LastSeparator, 0);
}

// ---------------------------------------------------------------------------------------------
// Limits

std::string Repeated(const std::string& piece, int count, const std::string& separator) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i > 0 ? separator : "") + piece;
  return out;
}

// The words are numbered and therefore distinct: a count of 3 gives "w0|w1|w2".
std::string Alternatives(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i > 0 ? "|w" : "w") + std::to_string(i);
  return out;
}

TEST(QlTranslator, LimitsTheSizeOfTheNormalForm) {
  struct Case {
    std::string query;
    int error;
  };
  // Several rows sit on both sides of a limit: 1,000 alternatives pass and 1,001 fail, and 100
  // nested parentheses pass where 101 fail. Length counts separately from the number of
  // conjunctions: "(x|y)" with a word of 600,000 letters makes two conjunctions but copies the
  // word into both. Groups with one alternative multiply the count by one, so 900 alternatives
  // followed by fifty "(v)" stay at 900.
  const Case cases[] = {
      {Repeated("(a|b)", 9, " "), 0},                       // 512 conjunctions
      {Repeated("(a|b)", 10, " "), 2},                      // 1,024
      {Repeated("(a|b)", 40, " "), 2},                      // 2^40: must fail at once
      {"(" + Alternatives(1000) + ")", 0},
      {"(" + Alternatives(1001) + ") x", 2},
      {Alternatives(1001), 2},                              // also without parentheses
      {"(x|y) " + std::string(600'000, 'w'), 2},            // 1.2 MB
      {"x " + std::string(1 << 20, 'w'), 2},
      {std::string(1 << 20, 'w'), 0},
      {"(" + Repeated("w", 200'000, " ") + ") (a|b|c|d|e|f|g|h)", 2},
      {"(" + Alternatives(900) + ") " + Repeated("(v)", 50, " "), 0},
      {std::string(100, '(') + "a" + std::string(100, ')'), 0},
      {std::string(101, '(') + "a" + std::string(101, ')'), 2},
      {Repeated("!(a", 100, " ") + std::string(100, ')'), 1},  // deep, and no positive word
      {"x " + Repeated("!(a", 100, " ") + std::string(100, ')'), 0},
  };
  for (const Case& c : cases) {
    Words words;
    const QL_Translator t(c.query, words);
    // The message is cut to 80 characters because some queries are about a megabyte long.
    EXPECT_EQ(t.ErrorCode, c.error) << c.query.substr(0, 80);
    // The bounds are checked for rejected queries too, so the translator has to give up while it
    // expands. Forty groups would make 2^40 conjunctions, far too many to build first and count
    // afterwards.
    EXPECT_LE(t.Conjunctions.size(), QL_Translator::kMaxConjunctions);
    EXPECT_LE(t.Dnf.size(), QL_Translator::kMaxNormalFormLength);
  }
}

// ---------------------------------------------------------------------------------------------
// Evaluation

struct EvaluationCase {
  // Ends up in the test name, so it must be unique and consist of letters, digits and underscores.
  const char* name;
  const char* query;
  std::map<std::string, Ids> lists;  // by word; a word without an entry was dropped
  Ids before;                        // what the result list holds already
  Ids hits;
};

class Evaluation : public ::testing::TestWithParam<EvaluationCase> {};

TIDList ListOf(const Ids& ids) {
  TIDList list;
  for (const uint32_t id : ids) list.Add(id);
  return list;
}

TEST_P(Evaluation, CombinesTheWordListsInOrder) {
  const EvaluationCase& c = GetParam();
  Words words;
  const QL_Translator t(c.query, words);
  ASSERT_EQ(t.ErrorCode, 0);
  std::vector<TIDList> storage;
  // lists keeps addresses of elements in storage, and a push_back that had to reallocate would
  // leave them dangling. At most one list is stored per word, so this capacity is enough.
  storage.reserve(words.size());
  std::vector<const TIDList*> lists;
  for (const std::string& word : words) {
    const auto found = c.lists.find(word);
    if (found == c.lists.end()) {
      // A null entry keeps the positions in step with words and marks a dropped word, which is not
      // the same as an empty list. For "a b" with A dropped the hits are those of B; an empty list
      // for A would leave none.
      lists.push_back(nullptr);
    } else {
      storage.push_back(ListOf(found->second));
      lists.push_back(&storage.back());
    }
  }
  TIDList result = ListOf(c.before);
  t.Evaluate(lists, result);
  EXPECT_EQ(result.Items(), c.hits);
}

// Hits come in the order of the first positive list of a conjunction, and later conjunctions
// append just the ids that are new. In "(a|b) c", A&C gives 5, 1; B&C then gives 2, 6, 1 in the
// order of B, of which 2 and 6 are appended. "First" refers to the sorted conjunction: for "pie &
// cake" the order is that of CAKE. A conjunction left with negated words alone has nothing to
// subtract from and adds nothing.
const EvaluationCase kEvaluationCases[] = {
    {"AndKeepsFirstWordOrder", "apple pie", {{"APPLE", {3, 1, 2, 5}}, {"PIE", {2, 3, 4}}}, {}, {3, 2}},
    {"OrAppendsNewHitsOfLaterConjunctions",
     "pie & cake | apple",
     {{"APPLE", {7, 1, 2}}, {"CAKE", {2, 9}}, {"PIE", {9, 2, 1}}},
     {},
     {2, 9, 7, 1}},
    {"AndNotSubtracts", "a !b", {{"A", {1, 2, 3, 4}}, {"B", {4, 2}}}, {}, {1, 3}},
    {"ExpandedGroups", "(a|b) c", {{"A", {5, 1}}, {"B", {2, 6, 1}}, {"C", {6, 5, 2, 1}}}, {}, {5, 1, 2, 6}},
    {"DroppedNegatedWordIsSkipped", "a !b", {{"A", {1, 2}}}, {}, {1, 2}},
    {"DroppedPositiveWordIsSkipped", "a b", {{"B", {4, 8}}}, {}, {4, 8}},
    {"NegationStillAppliesAfterDroppedWord", "a b !c", {{"A", {1, 2, 3}}, {"C", {2}}}, {}, {1, 3}},
    {"ConjunctionWithoutPositiveListsContributesNothing",
     "a !b | c",
     {{"B", {1, 2}}, {"C", {3}}},
     {},
     {3}},
    {"EveryWordDropped", "a b | c", {}, {}, {}},
    {"DroppedConjunctionLeavesOthers", "a | b", {{"B", {2, 1}}}, {}, {2, 1}},
    {"ResultKeepsWhatItHeld", "a | b", {{"A", {3, 4}}, {"B", {4, 5}}}, {5, 9}, {5, 9, 3, 4}},
    {"SameWordTwice", "a !a | a", {{"A", {1, 2}}}, {}, {1, 2}},
    {"EmptyLists", "a | b", {{"A", {}}, {"B", {}}}, {}, {}},
};

std::string EvaluationName(const ::testing::TestParamInfo<EvaluationCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Evaluation, ::testing::ValuesIn(kEvaluationCases), EvaluationName);

TEST(QlTranslator, EvaluateTakesMissingListsAsDropped) {
  Words words;
  const QL_Translator t("a | b", words);
  const TIDList a{4, 2};
  TIDList result;
  t.Evaluate({&a}, result);  // no entry for B at all
  EXPECT_EQ(result.Items(), (Ids{4, 2}));

  // result is deliberately not reset: evaluating a rejected query must leave the two hits from
  // before as they were.
  const QL_Translator rejected("a |", words);
  rejected.Evaluate({&a}, result);
  EXPECT_EQ(result.Items(), (Ids{4, 2}));
}

// ---------------------------------------------------------------------------------------------
// Generated queries: every query that the grammar accepts translates into a normal form that is
// logically equal to it, and the expansion order is the one of rewriting the text step by step.

struct Expr {
  char kind;  // 'w' word, '&' and, '|' or, '!' not
  int var = 0;
  std::vector<Expr> kids;

  // Bit var of assignment tells whether that word is present. With assignment 5, binary 00101, A
  // and C are true and B, D and the fifth word are false.
  bool Eval(unsigned assignment) const {
    switch (kind) {
      case 'w': return (assignment >> var) & 1;
      case '!': return !kids[0].Eval(assignment);
      case '&': return std::all_of(kids.begin(), kids.end(), [&](const Expr& e) { return e.Eval(assignment); });
      default: return std::any_of(kids.begin(), kids.end(), [&](const Expr& e) { return e.Eval(assignment); });
    }
  }
};

// Words as typed (mixed letter case, Latin and Cyrillic) and the variable each stands for.
const char* const kTypedWords[][2] = {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"},
                                      {"\xe0\xe1", "\xc0\xe1"}};
// Must match the number of rows in kTypedWords, because it bounds the row index in Primary and
// VariableOf. It also sets the number of test documents, 2^5 = 32, so raising it by one doubles
// the work for each query.
constexpr int kVariables = 5;

// Builds the text and its expression tree in one recursion, so the expected meaning never depends
// on parsing the text. Disjunction calls Conjunction, which calls Primary, which returns to
// Disjunction for a group. They append to the same string, so the order of the calls is the order
// of the text.
class QueryGenerator {
 public:
  explicit QueryGenerator(unsigned seed) : random_(seed) {}

  // A query as typed and its meaning.
  std::pair<std::string, Expr> Next() {
    std::string text;
    // Has to finish before the pair is made, since it fills text as it goes.
    Expr expr = Disjunction(0, text);
    return {text, expr};
  }

 private:
  // Uniform over 0 to n - 1, so n must be at least 1. The distribution's algorithm is left to the
  // standard library, so the same seed can give other queries on another platform.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  template <std::size_t N>
  const char* PickOf(const char* const (&options)[N]) {
    return options[Pick(N)];
  }

  // A disjunction at the start of the query or of a group, where a leading NOT is allowed.
  Expr Disjunction(int depth, std::string& text) {
    static const char* const kOr[] = {"|", " | ", " OR ", " or "};
    Expr expr{'|', 0, {}};
    const int count = 1 + Pick(depth == 0 ? 3 : 2);
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += PickOf(kOr);
      // Only the first conjunction may open with NOT, so a text such as "a | !b c" is not
      // generated.
      expr.kids.push_back(Conjunction(depth, i == 0, text));
    }
    return expr;
  }

  Expr Conjunction(int depth, bool leading_not_allowed, std::string& text) {
    static const char* const kLeadingNot[] = {"!", "! ", "NOT ", "not "};
    static const char* const kAnd[] = {" ", " AND ", " and ", "&", " & ", "  "};
    // These entries carry the AND as well as the NOT, so "a!b" and "a AND NOT b" share one tree.
    static const char* const kAndNot[] = {" !", "!", " NOT ", " & !", " AND NOT ", " & NOT "};
    Expr expr{'&', 0, {}};
    const int count = 1 + Pick(3);
    for (int i = 0; i < count; ++i) {
      bool negated = false;
      if (i == 0 && leading_not_allowed && Pick(4) == 0) {
        text += PickOf(kLeadingNot);
        negated = true;
      } else if (i > 0) {
        negated = Pick(3) == 0;
        text += negated ? PickOf(kAndNot) : PickOf(kAnd);
      }
      Expr factor = Primary(depth, text);
      expr.kids.push_back(negated ? Expr{'!', 0, {factor}} : factor);
    }
    return expr;
  }

  Expr Primary(int depth, std::string& text) {
    // The depth check ends the recursion: a group inside a group is the deepest nesting, and below
    // that only words are produced.
    if (depth < 2 && Pick(3) == 0) {
      text += Pick(2) ? "(" : "( ";
      Expr inner = Disjunction(depth + 1, text);
      text += Pick(2) ? ")" : " )";
      return inner;
    }
    const int var = Pick(kVariables);
    text += kTypedWords[var][Pick(2)];
    return Expr{'w', var, {}};
  }

  std::mt19937 random_;
};

// The variable a word of the normal form stands for.
int VariableOf(const std::string& word) {
  for (int var = 0; var < kVariables; ++var) {
    if (word == AnsiUpperCase(kTypedWords[var][0])) return var;
  }
  // Stands for a word that was not among those typed; the caller asserts that this does not
  // happen.
  return -1;
}

// Splits text at the separator where it stands outside parentheses.
Words SplitTopLevel(const std::string& text, char separator) {
  // Starts with one part, so an empty text gives one empty part. Parentheses stay in the parts:
  // "A&(B|C)|D" split at '|' gives "A&(B|C)" and "D".
  Words parts(1);
  int depth = 0;
  for (const char c : text) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (c == separator && depth == 0) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::string Join(const Words& parts, char separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? std::string(1, separator) : "") + parts[i];
  return out;
}

// "(B|C)" gives B and C, and a plain word gives itself. Just the outer pair is removed, so
// "((A|B)|C)" gives "(A|B)" and C. The factor must not be empty, because front() needs a
// character.
Words AlternativesOfFactor(const std::string& factor) {
  if (factor.front() != '(') return {factor};
  return SplitTopLevel(factor.substr(1, factor.size() - 2), '|');
}

// Expansion by rewriting the text: in each round, alternatives that are a lone group lose their
// parentheses, and the first alternative with a group has its first two factors multiplied out.
std::string ExpandByRewriting(std::string text) {
  // Each round removes some parentheses until none are left. "(A|B)&(C|D)&E" first becomes
  // "(A&C|A&D|B&C|B&D)&E" and then "A&C&E|A&D&E|B&C&E|B&D&E".
  while (text.find('(') != std::string::npos) {
    Words out;
    bool multiplied = false;
    for (const std::string& alternative : SplitTopLevel(text, '|')) {
      const Words factors = SplitTopLevel(alternative, '&');
      // Looking at the first character suffices because NOT already stands on the words in the
      // text passed in. A factor such as "!(A)" would count as no group, stay unchanged and keep
      // the loop running forever.
      const bool has_group = std::any_of(factors.begin(), factors.end(),
                                         [](const std::string& f) { return f.front() == '('; });
      // After one multiplication the remaining alternatives are copied as they are and wait for a
      // later round. This keeps the order that the translator is compared with.
      if (multiplied || !has_group) {
        out.push_back(alternative);
      } else if (factors.size() == 1) {
        out.push_back(alternative.substr(1, alternative.size() - 2));
      } else {
        Words products;
        // The left factor varies slowest, so (A|B)&(C|D) gives A&C, A&D, B&C, B&D. Two plain words
        // are joined as well: "A&B&(C|D)" becomes "(A&B)&(C|D)" and is finished in the next round.
        for (const std::string& left : AlternativesOfFactor(factors[0])) {
          for (const std::string& right : AlternativesOfFactor(factors[1])) {
            products.push_back(left + "&" + right);
          }
        }
        std::string product = Join(products, '|');
        if (factors.size() > 2) {
          // The parentheses make the product a single factor for the next round. Without them,
          // "A&C|B&C" followed by "&E" would tie E to the second alternative alone.
          product = "(" + product + ")&" + Join(Words(factors.begin() + 2, factors.end()), '&');
        }
        out.push_back(product);
        multiplied = true;
      }
    }
    text = Join(out, '|');
  }
  return text;
}

// "A&!B" passes, while "A|!B" fails because its second conjunction has nothing but a negated word.
bool EveryConjunctionHasAPositiveWord(const std::string& dnf) {
  for (const std::string& conjunction : SplitTopLevel(dnf, '|')) {
    const Words terms = SplitTopLevel(conjunction, '&');
    if (std::all_of(terms.begin(), terms.end(), [](const std::string& t) { return t[0] == '!'; })) {
      return false;
    }
  }
  return true;
}

TEST(QlTranslator, GeneratedQueriesKeepTheirMeaning) {
  // Document i + 1 holds exactly the words whose bits are set in i: every assignment once.
  constexpr unsigned kDocuments = 1u << kVariables;
  QueryGenerator generator(20240611);
  int accepted = 0;
  for (int n = 0; n < 4000; ++n) {
    const auto [query, expr] = generator.Next();
    SCOPED_TRACE("query [" + query + "]");
    Words words;
    const QL_Translator t(query, words);

    // Only the rule that every conjunction needs a positive word may reject such a query, unless
    // its normal form is too large.
    if (t.ErrorCode == 2) continue;
    if (t.ErrorCode != 0) {
      ASSERT_EQ(t.ErrorCode, 1);
      // An expansion that has been carried out leaves its text in Dnf even if the query is then
      // rejected. An empty Dnf would mean that the translator refused the syntax of a generated
      // query.
      ASSERT_FALSE(t.Dnf.empty()) << "rejected before expansion: [" << t.Query << "]";
      EXPECT_FALSE(EveryConjunctionHasAPositiveWord(t.Dnf));
      continue;
    }
    ++accepted;
    // Rewriting is slow on large forms (a pass over the text per multiplication).
    if (t.Dnf.size() < 2000) {
      // Compares the exact text, so the order of conjunctions and words counts here, whereas the
      // hits below test the logic alone.
      EXPECT_EQ(t.Dnf, ExpandByRewriting(t.Query));
    }

    // Created at full size, so the addresses taken in the loop stay valid.
    std::vector<TIDList> storage(words.size());
    std::vector<const TIDList*> lists;
    for (std::size_t w = 0; w < words.size(); ++w) {
      const int var = VariableOf(words[w]);
      ASSERT_GE(var, 0) << words[w];
      for (unsigned doc = 0; doc < kDocuments; ++doc) {
        // Ids start at 1, hence the shift. Word C is bit 2, set in 4 to 7 and 12 to 15 among
        // others, so its list holds 5 to 8 and 13 to 16 among others.
        if ((doc >> var) & 1) storage[w].Add(doc + 1);
      }
      lists.push_back(&storage[w]);
    }
    TIDList result;
    t.Evaluate(lists, result);
    Ids hits = result.Items();
    // Evaluate returns hits in the order of the conjunctions, while the expected ids are built
    // ascending. Duplicates survive the sort, so an id reported twice fails the comparison.
    std::sort(hits.begin(), hits.end());
    Ids expected;
    for (unsigned doc = 0; doc < kDocuments; ++doc) {
      if (expr.Eval(doc)) expected.push_back(doc + 1);
    }
    ASSERT_EQ(hits, expected) << "normal form " << t.Dnf;
  }
  // Rejected and oversized queries skip the comparison of hits, so this makes sure that more than
  // half of the 4,000 get that far.
  EXPECT_GT(accepted, 2000);
}

}  // namespace
}  // namespace qx
