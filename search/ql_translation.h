// The query language (search/ql_translator.h) behind the kernel's translation interface
// (engine/query_translation.h): the search interface gives TranslateQuery to the kernel it makes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/query_translation.h"

namespace qx {

// A QL_Translator of the query; `words` receives its distinct words. Never null.
std::unique_ptr<TQueryTranslation> TranslateQuery(std::string_view query,
                                                  std::vector<std::string>& words);

}  // namespace qx
