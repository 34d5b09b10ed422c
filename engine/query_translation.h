// The query language as the kernel uses it. The language itself lives above the engine
// (search/ql_translator.h); the search interface hands the kernel a QueryTranslator when it makes
// it, so the engine never depends on the layer above.
//
// A translation serves one query: made from the query text, it fills the caller's word list with
// the distinct words to look up (each possibly "FIELD:word"), reports 0 or a syntax error in
// ErrorCode, and Evaluate then combines the words' ID lists into the hits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/id_list.h"

namespace qx {

class TQueryTranslation {
 public:
  virtual ~TQueryTranslation() = default;
  // 0 when the query was translated; any other value is a syntax error.
  virtual int32_t ErrorCode() const = 0;
  // Adds the hits to result. lists[i] is the ID list of words[i], or null for a word the index
  // rejected. Only after a translation with ErrorCode 0.
  virtual void Evaluate(const std::vector<const TIDList*>& lists, TIDList& result) const = 0;
};

// Translates a query; `words` is cleared and receives the words to look up.
using QueryTranslator =
    std::function<std::unique_ptr<TQueryTranslation>(std::string_view query,
                                                     std::vector<std::string>& words)>;

}  // namespace qx
