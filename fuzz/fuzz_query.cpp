// The query translator on arbitrary bytes, and the evaluation of what it accepts.
// Every translation must end with a known error code; an accepted query must give a normal form
// within its limits whose words, encoded form and evaluation agree with each other: over the
// documents that hold every combination of up to eight words, Evaluate must return exactly the
// documents that satisfy some conjunction. Any broken promise aborts the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/id_list.h"
#include "platform/codepage.h"
#include "search/ql_translator.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr std::size_t kMaxTruthTableWords = 8;

void CheckWords(const std::vector<std::string>& words) {
  Require(!words.empty());
  for (std::size_t i = 0; i < words.size(); ++i) {
    Require(!words[i].empty() && words[i] == qx::AnsiUpperCase(words[i]));
    Require(words[i].find_first_of("!&|() ") == std::string::npos);
    Require(std::find(words.begin(), words.begin() + i, words[i]) == words.begin() + i);
  }
}

// Whether the document (a set of word indices, one bit each) satisfies a conjunction "A&B!C".
bool Satisfies(std::string_view conjunction, const std::vector<std::string>& words,
               unsigned document) {
  bool negated = false;
  for (;;) {
    const std::size_t end = std::min(conjunction.find_first_of("&!"), conjunction.size());
    const std::string_view word = conjunction.substr(0, end);
    const std::size_t index = std::find(words.begin(), words.end(), word) - words.begin();
    Require(index < words.size());
    if (((document >> index) & 1) == negated) return false;
    if (end == conjunction.size()) return true;
    negated = conjunction[end] == '!';
    conjunction.remove_prefix(end + 1);
  }
}

void CheckEvaluation(const qx::QL_Translator& t, const std::vector<std::string>& words) {
  if (words.size() > kMaxTruthTableWords) return;
  const unsigned documents = 1u << words.size();
  std::vector<qx::TIDList> lists(words.size());
  std::vector<const qx::TIDList*> pointers;
  for (std::size_t w = 0; w < words.size(); ++w) {
    for (unsigned document = 0; document < documents; ++document) {
      if ((document >> w) & 1) lists[w].Add(document + 1);
    }
    pointers.push_back(&lists[w]);
  }
  qx::TIDList result;
  t.Evaluate(pointers, result);
  std::vector<uint32_t> hits = result.Items();
  std::sort(hits.begin(), hits.end());
  Require(std::adjacent_find(hits.begin(), hits.end()) == hits.end());
  std::vector<uint32_t> expected;
  for (unsigned document = 0; document < documents; ++document) {
    const bool any = std::any_of(t.Conjunctions.begin(), t.Conjunctions.end(),
                                 [&](const std::string& c) { return Satisfies(c, words, document); });
    if (any) expected.push_back(document + 1);
  }
  Require(hits == expected);

  // With every other word dropped the hits can only come from the lists that are left.
  for (std::size_t w = 1; w < pointers.size(); w += 2) pointers[w] = nullptr;
  qx::TIDList partial;
  t.Evaluate(pointers, partial);
  for (const uint32_t id : partial) {
    bool listed = false;
    for (const qx::TIDList* list : pointers) {
      listed = listed || (list && std::find(list->begin(), list->end(), id) != list->end());
    }
    Require(listed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view query(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  const qx::QL_Translator t(query, words);
  Require(t.ErrorCode >= 0 && t.ErrorCode <= 2);
  if (t.ErrorCode != 0) return 0;
  Require(!t.Conjunctions.empty() && t.Conjunctions.size() <= qx::QL_Translator::kMaxConjunctions);
  Require(t.Dnf.size() <= qx::QL_Translator::kMaxNormalFormLength);
  CheckWords(words);
  for (const std::string& word : t.WordList) {
    Require(std::find(words.begin(), words.end(), word) != words.end());
  }
  CheckEvaluation(t, words);
  return 0;
}
