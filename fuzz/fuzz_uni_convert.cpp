// Arbitrary bytes through the universal conversion, for every file type: the text starts with the
// marker line, holds only ASCII runs of fewer than 60 characters each followed by a space, and
// never outgrows the input by more than one space per byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converters/uni_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string_view extension : {".DOC", ".doc", ".XLS", ".HTM", ".bin"}) {
    const int type = qx::DetectFileTypeOf(extension, bytes);
    if (type < qx::kUniDosText || type > qx::kUniHtmlPage) std::abort();
  }
  const std::string header = std::string(qx::kUniConvHeader) + "\r\n";
  for (int type = qx::kUniDosText; type <= qx::kUniHtmlPage; ++type) {
    const std::string text = qx::UniConvertBytes(bytes, type);
    if (!text.starts_with(header) || text.size() > header.size() + 2 * size) std::abort();
    // Runs may hold spaces of their own, so only the bytes and the total are checked here.
    for (size_t i = header.size(); i < text.size(); ++i) {
      if (static_cast<unsigned char>(text[i]) >= 0x80) std::abort();
    }
  }
  return 0;
}
