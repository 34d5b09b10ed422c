// QL_Translator: the query language. A query as the user typed it is rewritten, step by step, into
// a disjunctive normal form (an OR of conjunctions, each an AND of words, some of them negated);
// the caller receives the distinct words to look up in the word index, and Evaluate combines the
// words' ID lists by the encoded form of the expression.
//
// One translator serves one query: construct it, read ErrorCode, look up each entry of `words`,
// call Evaluate once. The translator never touches the index, shows no messages and throws nothing.
// Queries are ANSI text of any bytes; words are upper-cased with the code page table.
//
// ErrorCode after construction:
//   0  translated: Dnf, Conjunctions, WordList, Code and the caller's `words` are filled;
//   1  rejected: a syntax rule, or a conjunction of the normal form without a positive word (or
//      with an empty word);
//   2  too large to translate: the normal form would hold more than 1,000 conjunctions or be
//      longer than 1 MB, or parentheses nest more than 100 levels deep.
// On an error `words` may be untouched or partly filled and must not be used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/id_list.h"

namespace qx {

class QL_Translator {
 public:
  static constexpr std::size_t kMaxConjunctions = 1000;
  static constexpr std::size_t kMaxNormalFormLength = 1 << 20;
  static constexpr int kMaxNesting = 100;

  // Translates query; `words` (owned by the caller) is cleared and receives the distinct words of
  // the normal form, upper-case, in order of first appearance.
  QL_Translator(std::string_view query, std::vector<std::string>& words);

  // Adds the hits of the query to result with IDListUnion. lists[i] is the ID list of words[i],
  // or nullptr when the word was dropped (an index past the end of lists counts as dropped). A
  // conjunction contributes nothing when all its positive words were dropped. Call only after a
  // translation with ErrorCode 0 (otherwise nothing is added).
  void Evaluate(const std::vector<const TIDList*>& lists, TIDList& result) const;

  // Every word occurrence of the normal form, conjunction by conjunction, as encoded.
  std::vector<std::string> WordList;
  // The conjunctions of the normal form, each written as its positive words in ascending order
  // joined by "&", then "!" and each negated word in ascending order ("B&C!A").
  std::vector<std::string> Conjunctions;
  // The operator that ended the piece most recently cut from the text during expansion, 0 when a
  // piece ended at the end of the text.
  char LastSeparator = 0;
  int32_t ErrorCode = 0;
  // The working copy of the query; after construction the fully rewritten text.
  std::string Query;
  // The normal form before sorting: conjunctions joined by "|", terms by "&", a negated term
  // written "!" and the word ("A&!B|A&C").
  std::string Dnf;
  // The encoded expression: for each word occurrence its index in `words`, then the operator that
  // follows it in the sorted normal form ("0!1|0&2").
  std::string Code;

 private:
  bool Translate(std::vector<std::string>& words);
  bool Fail(int32_t code);
  bool ExpandToNormalForm();
  bool SortConjunctions();
  void Encode(std::vector<std::string>& words);
};

}  // namespace qx
