// Arbitrary bytes as a PDF document through poppler: reading every page's text and the title must
// never crash or hang; a refused document gives no text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "docconv/pdf_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::PdfText pdf;
  if (qx::ReadPdfText(std::string_view(reinterpret_cast<const char*>(data), size), pdf) !=
          qx::PdfResult::Ok &&
      !pdf.Text.empty()) {
    std::abort();
  }
  return 0;
}
