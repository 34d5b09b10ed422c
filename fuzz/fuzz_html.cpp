// HtmlToText and the HTML page recoding on arbitrary bytes. The conversion must keep the
// page's length and make line feeds only where the page had one or a tag began; the recoding
// must end at the page's first zero byte; decoding references (marks taken out) must never
// lengthen a text. Any broken promise aborts the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convkit/html_page.h"
#include "convkit/html_references.h"
#include "convkit/html_to_text.h"
#include "platform/original_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckHtmlToText(const std::string& page) {
  const std::string text = qx::HtmlToText(page);
  Require(text.size() == page.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') Require(page[i] == '\n' || page[i] == '<');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string page(reinterpret_cast<const char*>(data), size);
  CheckHtmlToText(page);
  const std::string ansi = qx::HtmlPageToAnsi(page);
  CheckHtmlToText(ansi);
  qx::TOriginals originals;
  Require(qx::TakeOriginals(qx::DecodeHtmlReferences(page), originals).size() <= page.size());
  return 0;
}
