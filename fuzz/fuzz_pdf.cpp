// Arbitrary bytes as a PDF document through poppler: reading every page's text and the title must
// never crash or hang; a refused document gives no text. Reading it in parts of one page on two
// threads, each part from a document loaded for it, must give the text of one load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "docconv/pdf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qx::PdfText pdf;
  const qx::PdfResult result = qx::ReadPdfText(bytes, pdf);
  if (result != qx::PdfResult::Ok && !pdf.Text.empty()) std::abort();
  if (result == qx::PdfResult::Ok && pdf.Pages > 1) {
    qx::PdfText reloaded;
    if (qx::ReadPdfText(bytes, reloaded, 1, 2) != result || reloaded.Text != pdf.Text) std::abort();
  }
  return 0;
}
