/*
 * Adapts QL_Translator to the kernel's interface by holding one and forwarding to it.
 */
#include "search/ql_translation.h"

#include "search/ql_translator.h"

namespace qx {
namespace {

class QLTranslation final : public TQueryTranslation {
 public:
  // Translation happens entirely here. A rejected query leaves `words` as it was and sets a
  // nonzero ErrorCode, after which Evaluate adds nothing to `result`.
  QLTranslation(std::string_view query, std::vector<std::string>& words)
      : translator_(query, words) {}

  int32_t ErrorCode() const override { return translator_.ErrorCode; }
  void Evaluate(const std::vector<const TIDList*>& lists, TIDList& result) const override {
    translator_.Evaluate(lists, result);
  }

 private:
  QL_Translator translator_;
};

}  // namespace

std::unique_ptr<TQueryTranslation> TranslateQuery(std::string_view query,
                                                  std::vector<std::string>& words) {
  return std::make_unique<QLTranslation>(query, words);
}

}  // namespace qx
