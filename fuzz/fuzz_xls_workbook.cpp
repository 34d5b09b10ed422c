// Arbitrary bytes as an Excel 97-2003 workbook: as a whole compound file and as the records of a
// "Workbook" stream. Neither may crash, hang or read past a record; a refused file gives no text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "docconv/xls_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  const qx::XlsResult file = qx::ReadXlsText(bytes, text);
  if ((file == qx::XlsResult::NotCompound || file == qx::XlsResult::NoWorkbook) && !text.empty()) {
    std::abort();
  }
  text.clear();
  if (qx::AppendWorkbookText(bytes, text) == qx::XlsResult::NoWorkbook && !text.empty()) {
    std::abort();
  }
  return 0;
}
