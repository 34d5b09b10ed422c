#include "search/ql_translator.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/codepage.h"

namespace qx {
namespace {

// ---------------------------------------------------------------------------------------------
// Characters of the internal alphabet

bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

bool IsOperator(char c) { return IsOneOf(c, "!&()|"); }

// What may stand next to a keyword or a tidied pattern: a space or an operator (or nothing).
bool IsBoundary(char c) { return c == ' ' || IsOperator(c); }

bool IsWordChar(char c) { return !IsBoundary(c); }

// ---------------------------------------------------------------------------------------------
// Lexical steps: from the typed text to a space-free text over the internal alphabet

void DropLeadingSpaces(std::string& text) { text.erase(0, text.find_first_not_of(' ')); }

void CollapseRuns(std::string& text, char c) {
  const auto end = std::unique(text.begin(), text.end(),
                               [c](char a, char b) { return a == c && b == c; });
  text.erase(end, text.end());
}

void UpperCaseAndCollapseSpaces(std::string& text) {
  AnsiUpperCaseInPlace(text);
  CollapseRuns(text, ' ');
}

// Replaces pattern wherever it stands alone: at the start of the text or after a space or an
// operator, and at the end or before one. With eat_spaces a single space directly before and a
// single space directly after go with it. The text is scanned once, from left to right.
std::string ReplaceStandalone(std::string_view text, std::string_view pattern,
                              std::string_view replacement, bool eat_spaces) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = i + pattern.size();
    const bool alone = text[i] == pattern.front() && text.substr(i, pattern.size()) == pattern &&
                       (out.empty() || IsBoundary(out.back())) &&
                       (end == text.size() || IsBoundary(text[end]));
    if (!alone) {
      out += text[i++];
      continue;
    }
    if (eat_spaces && !out.empty() && out.back() == ' ') out.pop_back();
    out += replacement;
    i = end;
    if (eat_spaces && i < text.size() && text[i] == ' ') ++i;
  }
  return out;
}

void ReplaceKeywords(std::string& text) {
  text = ReplaceStandalone(text, "NOT", "!", true);
  text = ReplaceStandalone(text, "AND", "&", true);
  text = ReplaceStandalone(text, "OR", "|", true);
}

enum class Side { kBoth, kAfter, kBefore };

// Drops every run of spaces that touches c on the given side(s) of it.
std::string DropSpacesNextTo(std::string_view text, char c, Side side) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != ' ') {
      out += text[i++];
      continue;
    }
    const std::size_t run_end = std::min(text.find_first_not_of(' ', i), text.size());
    const bool after_c = side != Side::kBefore && !out.empty() && out.back() == c;
    const bool before_c = side != Side::kAfter && run_end < text.size() && text[run_end] == c;
    if (!after_c && !before_c) out.append(text.substr(i, run_end - i));
    i = run_end;
  }
  return out;
}

void JoinOperatorsToWords(std::string& text) {
  text = DropSpacesNextTo(text, '|', Side::kBoth);
  text = DropSpacesNextTo(text, '!', Side::kBoth);
  text = DropSpacesNextTo(text, '(', Side::kAfter);
  text = DropSpacesNextTo(text, ')', Side::kBefore);
}

void TrimOneSpace(std::string& text) {
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (!text.empty() && text.back() == ' ') text.pop_back();
}

// A space left between two words is an implicit AND.
void SpacesToAnd(std::string& text) { std::replace(text.begin(), text.end(), ' ', '&'); }

void CollapseOperatorRuns(std::string& text) {
  CollapseRuns(text, '&');
  CollapseRuns(text, '|');
  CollapseRuns(text, '!');
}

// Collapses runs of operators and joins a few operator patterns; false when the text is left as
// a lone operator.
bool Tidy(std::string& text) {
  CollapseOperatorRuns(text);
  text = ReplaceStandalone(text, "&!", "!", false);
  CollapseOperatorRuns(text);
  text = ReplaceStandalone(text, "(&(", "((", false);
  text = ReplaceStandalone(text, ")(", ")&(", false);
  return !(text.size() == 1 && IsOneOf(text[0], "&|!"));
}

// The operator rules that hold before negations are pushed into groups.
bool PassesOperatorRules(std::string_view text) {
  for (const std::string_view pattern : {"!&", "|!", "!|", "!)"}) {
    if (text.find(pattern) != std::string_view::npos) return false;
  }
  return !text.empty() && text.front() != '|' && !IsOneOf(text.back(), "!&|");
}

// ---------------------------------------------------------------------------------------------
// Structure check

enum class Structure { kInvalid, kWithParentheses, kWithoutParentheses };

Structure CheckStructure(std::string_view text) {
  if (text.size() == 1 && IsOneOf(text[0], "&|!")) return Structure::kInvalid;
  int depth = 0;
  bool parentheses = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool first = i == 0;
    const bool last = i + 1 == text.size();
    const char before = first ? 0 : text[i - 1];
    const char after = last ? 0 : text[i + 1];
    switch (text[i]) {
      case '&':
      case '|':
        if (first || last || IsOneOf(before, "&|(") || IsOneOf(after, "|&)\n")) {
          return Structure::kInvalid;
        }
        break;
      case '(':
        parentheses = true;
        ++depth;
        if (!first && (!IsOneOf(before, "&|!(") || IsOneOf(after, "&|"))) return Structure::kInvalid;
        break;
      case ')':
        if (--depth < 0) return Structure::kInvalid;
        if (!last && (!IsOneOf(after, "&|!)") || IsOneOf(before, "&|"))) return Structure::kInvalid;
        break;
      default:
        break;
    }
  }
  if (depth != 0) return Structure::kInvalid;
  return parentheses ? Structure::kWithParentheses : Structure::kWithoutParentheses;
}

// The deepest nesting of parentheses, or -1 when they do not balance.
int NestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  for (const char c : text) {
    if (c == '(') deepest = std::max(deepest, ++depth);
    if (c == ')' && --depth < 0) return -1;
  }
  return depth == 0 ? deepest : -1;
}

// ---------------------------------------------------------------------------------------------
// Pushing negations into groups
//
// Rewriting the text for the first "!(" again and again costs a pass over the whole text per
// group. The same rewriting is done here in one pass over a tree of the text: a group's content is
// rewritten when its "!" is reached, and since every later "!(" lies inside that group or to its
// right, the text to the left is final by then.

struct PushToken {
  char c = 0;                                  // operator or word character, unless a group
  std::unique_ptr<std::vector<PushToken>> group;  // the group's content
};
using PushTokens = std::vector<PushToken>;

// The characters and groups of a text whose parentheses balance.
PushTokens ParseGroups(std::string_view text) {
  PushTokens top;
  std::vector<PushTokens*> open{&top};
  for (const char c : text) {
    if (c == '(') {
      PushToken& token = open.back()->emplace_back();
      token.group = std::make_unique<PushTokens>();
      open.push_back(token.group.get());
    } else if (c == ')') {
      open.pop_back();
    } else {
      open.back()->push_back(PushToken{c, nullptr});
    }
  }
  return top;
}

bool IsChar(const PushToken& token, char c) { return !token.group && token.c == c; }

bool IsWordOrGroup(const PushToken& token) { return token.group || IsWordChar(token.c); }

void CollapseAndRuns(PushTokens& tokens) {
  const auto end = std::unique(tokens.begin(), tokens.end(), [](const auto& a, const auto& b) {
    return IsChar(a, '&') && IsChar(b, '&');
  });
  tokens.erase(end, tokens.end());
}

// Whether the content joins factors with OR and also with AND or AND NOT at its own level.
bool MixesAndWithOr(const PushTokens& tokens) {
  bool has_or = false;
  bool has_and = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    has_or = has_or || IsChar(tokens[i], '|');
    has_and = has_and || IsChar(tokens[i], '&') ||
              (IsChar(tokens[i], '!') && i > 0 && IsWordOrGroup(tokens[i - 1]));
  }
  return has_or && has_and;
}

// Puts each alternative of more than one factor into a group of its own, so that swapping the
// operators below negates whole alternatives: NOT (b AND c OR d) is (NOT b OR NOT c) AND NOT d.
PushTokens GroupEachProduct(PushTokens tokens) {
  PushTokens out;
  PushTokens alternative;
  bool product = false;
  const auto close_alternative = [&] {
    if (product) {
      out.push_back(PushToken{0, std::make_unique<PushTokens>(std::move(alternative))});
    } else {
      std::move(alternative.begin(), alternative.end(), std::back_inserter(out));
    }
    alternative.clear();
    product = false;
  };
  bool after_word_or_group = false;
  for (PushToken& token : tokens) {
    const bool word_or_group = IsWordOrGroup(token);
    if (IsChar(token, '|')) {
      close_alternative();
      out.push_back(std::move(token));
    } else {
      product = product || IsChar(token, '&') || (IsChar(token, '!') && after_word_or_group);
      alternative.push_back(std::move(token));
    }
    after_word_or_group = word_or_group;
  }
  close_alternative();
  return out;
}

// Appends an operator to rewritten content; two "!" that meet cancel out (NOT NOT x is x).
void AppendOperator(PushTokens& out, char c) {
  if (c == '!' && !out.empty() && IsChar(out.back(), '!')) {
    out.pop_back();
    return;
  }
  out.push_back(PushToken{c, nullptr});
}

// The content of a negated group rewritten by De Morgan's laws at its own level: a leading "!",
// then AND becomes OR NOT, OR becomes AND NOT, and AND NOT becomes OR. Nested groups are left as
// they are; those that now stand behind "!" are negated when the writer reaches them.
PushTokens NegateContent(PushTokens content) {
  CollapseAndRuns(content);
  if (MixesAndWithOr(content)) content = GroupEachProduct(std::move(content));
  PushTokens out;
  out.reserve(content.size() * 2 + 1);
  AppendOperator(out, '!');
  bool after_word_or_group = false;
  for (PushToken& token : content) {
    const bool word_or_group = IsWordOrGroup(token);
    if (IsChar(token, '&')) {
      AppendOperator(out, '|');
      AppendOperator(out, '!');
    } else if (IsChar(token, '|')) {
      AppendOperator(out, '&');
      AppendOperator(out, '!');
    } else if (IsChar(token, '!')) {
      AppendOperator(out, after_word_or_group ? '|' : '!');
    } else {
      out.push_back(std::move(token));
    }
    after_word_or_group = word_or_group;
  }
  return out;
}

// Writes the tokens as text with each "!(" pushed into its group: it becomes "(!" at the start or
// after an operator or "(", and "&(!" after a word or ")" (keeping the implicit AND).
void WriteWithNegationsPushed(PushTokens& tokens, std::string& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool negates_group = IsChar(tokens[i], '!') && i + 1 < tokens.size() && tokens[i + 1].group;
    if (negates_group) {
      if (!out.empty() && !IsOneOf(out.back(), "!&|(")) out += '&';
      out += '(';
      PushTokens content = NegateContent(std::move(*tokens[++i].group));
      WriteWithNegationsPushed(content, out);
      out += ')';
    } else if (tokens[i].group) {
      out += '(';
      WriteWithNegationsPushed(*tokens[i].group, out);
      out += ')';
    } else {
      out += tokens[i].c;
    }
  }
}

// Precondition: the parentheses of text balance.
void PushNegations(std::string& text) {
  PushTokens tokens = ParseGroups(text);
  std::string out;
  out.reserve(text.size() * 2);
  WriteWithNegationsPushed(tokens, out);
  text = std::move(out);
}

// A "!" after a word, ")" or "&" becomes "&!", so every negation is a unary "!" joined by "&".
void MakeNegationsExplicit(std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '!' && i > 0 && (IsWordChar(text[i - 1]) || IsOneOf(text[i - 1], ")&"))) {
      out += '&';
    }
    out += text[i];
  }
  text = std::move(out);
}

// ---------------------------------------------------------------------------------------------
// Expansion into normal form
//
// The text is read as a tree of alternatives (joined by "|") of products (factors joined by "&"),
// a factor being a term or a parenthesised group. A product with a group is expanded by
// multiplying its first two factors (every alternative of the first joined to every alternative
// of the second, the first's in the outer loop), then that result with the third factor, and so
// on; each resulting product is expanded in turn. A group standing alone loses its parentheses.
// This is the order in which rewriting the text would multiply the factors out.

struct Group;

struct Factor {
  std::string_view term;               // a word, or "!" and a word, when group is null
  std::shared_ptr<const Group> group;
};
using Product = std::vector<Factor>;

struct Group {
  std::vector<Product> alternatives;
};

class GroupParser {
 public:
  GroupParser(std::string_view text, char& last_separator)
      : text_(text), last_separator_(last_separator) {}

  // The text's alternatives, or null when the text is not a well-formed expression.
  std::shared_ptr<const Group> Parse(int max_depth) {
    std::shared_ptr<const Group> top = ParseAlternatives(max_depth);
    return top && last_separator_ == 0 ? top : nullptr;
  }

 private:
  // Reads alternatives up to the ")" that closes the group or to the end of the text.
  std::shared_ptr<Group> ParseAlternatives(int depth_left) {
    auto group = std::make_shared<Group>();
    Product product;
    for (;;) {
      Factor factor;
      if (pos_ < text_.size() && text_[pos_] == '(') {
        ++pos_;
        if (depth_left == 0) return nullptr;
        factor.group = ParseAlternatives(depth_left - 1);
        if (!factor.group || last_separator_ != ')') return nullptr;
        last_separator_ = pos_ < text_.size() ? text_[pos_++] : 0;
      } else {
        factor.term = CutPiece();
      }
      product.push_back(std::move(factor));
      if (last_separator_ == '&') continue;
      if (!IsOneOf(last_separator_, "|)") && last_separator_ != 0) return nullptr;
      group->alternatives.push_back(std::move(product));
      product.clear();
      if (last_separator_ != '|') return group;
    }
  }

  // Cuts the term that starts at the current position; LastSeparator receives the operator that
  // ends it.
  std::string_view CutPiece() {
    const std::size_t end = std::min(text_.find_first_of("&|()", pos_), text_.size());
    const std::string_view piece = text_.substr(pos_, end - pos_);
    last_separator_ = end < text_.size() ? text_[end] : 0;
    pos_ = end < text_.size() ? end + 1 : end;
    return piece;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  char& last_separator_;
};

// The least a product adds to the length of the normal form, counting one separator: its terms
// as they stand, and for each group at least one term.
std::size_t LeastLength(const Product& product) {
  std::size_t length = 0;
  for (const Factor& factor : product) length += factor.group ? 1 : factor.term.size() + 1;
  return length;
}

std::size_t LeastLength(const std::vector<Product>& products) {
  std::size_t length = 0;
  for (const Product& product : products) length += LeastLength(product);
  return length;
}

bool HasGroup(const Product& product) {
  return std::any_of(product.begin(), product.end(), [](const Factor& f) { return f.group; });
}

// Writes the normal form conjunction by conjunction. Every product waiting to be expanded is
// counted, so the limits fail as soon as the final form is sure to pass them, before the products
// are built.
class NormalFormBuilder {
 public:
  bool ExpandAll(const std::vector<Product>& alternatives) {
    for (const Product& alternative : alternatives) {
      if (!Expand(alternative)) return false;
    }
    return true;
  }

  std::string TakeText() { return std::move(text_); }

 private:
  bool Expand(const Product& product) {
    if (!HasGroup(product)) return Emit(product);
    if (product.size() == 1) return ExpandAll(product.front().group->alternatives);
    std::vector<Product> products = AlternativesOf(product[0]);
    std::size_t length = LeastLength(products);
    pending_count_ += products.size();
    pending_length_ += length;
    for (std::size_t k = 1; k < product.size(); ++k) {
      if (!Multiply(products, length, AlternativesOf(product[k]))) return false;
    }
    for (const Product& p : products) {
      pending_count_ -= 1;
      pending_length_ -= LeastLength(p);
      if (!Expand(p)) return false;
    }
    return true;
  }

  static std::vector<Product> AlternativesOf(const Factor& factor) {
    return factor.group ? factor.group->alternatives : std::vector<Product>{Product{factor}};
  }

  // Replaces products (of the given least length) by every product joined to every alternative
  // of right, in order. The last joining takes the product itself, so that a long product
  // multiplied by a lone term is not copied.
  bool Multiply(std::vector<Product>& products, std::size_t& length,
                const std::vector<Product>& right) {
    const std::size_t count = products.size() * right.size();
    const std::size_t new_length = right.size() * length + products.size() * LeastLength(right);
    const std::size_t other_count = pending_count_ - products.size();
    const std::size_t other_length = pending_length_ - length;
    if (!WithinLimits(other_count + count, other_length + new_length)) return false;
    std::vector<Product> result;
    result.reserve(count);
    for (Product& left : products) {
      for (std::size_t j = 0; j < right.size(); ++j) {
        Product& joined =
            j + 1 < right.size() ? result.emplace_back(left) : result.emplace_back(std::move(left));
        joined.insert(joined.end(), right[j].begin(), right[j].end());
      }
    }
    products = std::move(result);
    length = new_length;
    pending_count_ = other_count + count;
    pending_length_ = other_length + new_length;
    return true;
  }

  bool Emit(const Product& conjunction) {
    if (!text_.empty()) text_ += '|';
    for (std::size_t i = 0; i < conjunction.size(); ++i) {
      if (i > 0) text_ += '&';
      text_ += conjunction[i].term;
    }
    ++count_;
    return WithinLimits(pending_count_, pending_length_);
  }

  // Whether the normal form can still keep to its limits with the given products still to come.
  bool WithinLimits(std::size_t more_count, std::size_t more_length) const {
    const std::size_t written_length = text_.empty() ? 0 : text_.size() + 1;
    return count_ + more_count <= QL_Translator::kMaxConjunctions &&
           written_length + more_length <= QL_Translator::kMaxNormalFormLength + 1;
  }

  std::string text_;
  std::size_t count_ = 0;
  std::size_t pending_count_ = 0;
  std::size_t pending_length_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Sorting and encoding

struct Term {
  std::string_view word;
  bool negated;
};

std::vector<Term> SplitTerms(std::string_view conjunction) {
  std::vector<Term> terms;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(conjunction.find('&', start), conjunction.size());
    std::string_view term = conjunction.substr(start, end - start);
    const bool negated = !term.empty() && term.front() == '!';
    if (negated) term.remove_prefix(1);
    terms.push_back(Term{term, negated});
    if (end == conjunction.size()) return terms;
    start = end + 1;
  }
}

// The hits of one encoded conjunction ("0&1!2"): the first word's list, then each further word's
// list intersected after "&" or subtracted after "!". A dropped word (no list) is skipped; when
// every positive word was dropped the conjunction has no hits at all (nullopt), since starting
// from a negated word's list would return exactly the documents the user excluded.
std::optional<TIDList> EvaluateConjunction(std::string_view code,
                                           const std::vector<const TIDList*>& lists) {
  std::optional<TIDList> hits;
  const char* pos = code.data();
  const char* const end = code.data() + code.size();
  char op = '&';
  for (;;) {
    std::size_t word = 0;
    pos = std::from_chars(pos, end, word).ptr;
    const TIDList* list = word < lists.size() ? lists[word] : nullptr;
    if (list && !hits) {
      if (op == '!') return std::nullopt;
      hits.emplace();
      IDListUnion(*hits, *list);
    } else if (list && op == '&') {
      IDListIntersect(*hits, *list);
    } else if (list) {
      IDListSubtract(*hits, *list);
    }
    if (pos == end) return hits;
    op = *pos++;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// QL_Translator

QL_Translator::QL_Translator(std::string_view query, std::vector<std::string>& words)
    : Query(query) {
  Translate(words);
}

bool QL_Translator::Fail(int32_t code) {
  ErrorCode = code;
  return false;
}

bool QL_Translator::Translate(std::vector<std::string>& words) {
  DropLeadingSpaces(Query);
  if (Query.empty()) return Fail(1);
  UpperCaseAndCollapseSpaces(Query);
  ReplaceKeywords(Query);
  JoinOperatorsToWords(Query);
  TrimOneSpace(Query);
  SpacesToAnd(Query);
  const bool tidy = Tidy(Query);
  if (!tidy || !PassesOperatorRules(Query)) return Fail(1);

  const int depth = NestingDepth(Query);
  if (depth < 0) return Fail(1);
  if (depth > kMaxNesting) return Fail(2);
  PushNegations(Query);
  if (!Tidy(Query) || CheckStructure(Query) == Structure::kInvalid) return Fail(1);
  PushNegations(Query);

  MakeNegationsExplicit(Query);
  if (!Tidy(Query) || CheckStructure(Query) == Structure::kInvalid) return Fail(1);

  if (!ExpandToNormalForm()) return Fail(2);
  if (!SortConjunctions()) return Fail(1);
  Encode(words);
  return true;
}

bool QL_Translator::ExpandToNormalForm() {
  // Pushing negations puts at most one level of parentheses inside each group.
  GroupParser parser(Query, LastSeparator);
  const std::shared_ptr<const Group> top = parser.Parse(2 * kMaxNesting);
  if (!top) return false;
  NormalFormBuilder builder;
  if (!builder.ExpandAll(top->alternatives)) return false;
  Dnf = builder.TakeText();
  return true;
}

bool QL_Translator::SortConjunctions() {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(Dnf.find('|', start), Dnf.size());
    std::vector<Term> terms = SplitTerms(std::string_view(Dnf).substr(start, end - start));
    std::stable_sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) {
      if (a.negated != b.negated) return b.negated;
      return AnsiCompareText(a.word, b.word) < 0;
    });
    const bool has_empty_word =
        std::any_of(terms.begin(), terms.end(), [](const Term& t) { return t.word.empty(); });
    if (terms.front().negated || has_empty_word) return false;
    std::string conjunction;
    for (const Term& term : terms) {
      if (!conjunction.empty()) conjunction += term.negated ? '!' : '&';
      conjunction += term.word;
      WordList.emplace_back(term.word);
    }
    Conjunctions.push_back(std::move(conjunction));
    if (end == Dnf.size()) return true;
    start = end + 1;
  }
}

void QL_Translator::Encode(std::vector<std::string>& words) {
  words.clear();
  std::unordered_map<std::string_view, std::size_t> index;
  for (const std::string& word : WordList) {
    if (index.emplace(word, words.size()).second) words.push_back(word);
  }
  std::size_t next_word = 0;
  const auto emit = [&](char op) {
    Code += std::to_string(index[WordList[next_word++]]);
    if (op != 0) Code += op;
  };
  for (std::size_t i = 0; i < Conjunctions.size(); ++i) {
    for (const char c : Conjunctions[i]) {
      if (c == '&' || c == '!') emit(c);
    }
    emit(i + 1 < Conjunctions.size() ? '|' : 0);
  }
}

void QL_Translator::Evaluate(const std::vector<const TIDList*>& lists, TIDList& result) const {
  if (ErrorCode != 0) return;
  TIDList hits;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(Code.find('|', start), Code.size());
    const std::optional<TIDList> conjunction =
        EvaluateConjunction(std::string_view(Code).substr(start, end - start), lists);
    if (conjunction) IDListUnion(hits, *conjunction);
    if (end == Code.size()) break;
    start = end + 1;
  }
  IDListUnion(result, hits);
}

}  // namespace qx
