// The RTF reader on arbitrary bytes, taken both as a whole file and as the body of a rich text
// document. Every result, its marked originals taken out, is checked against what the reader
// promises (lines ended by CR LF, text at most twice the input and a final line end), and any
// broken promise aborts the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converters/rtf_reader.h"
#include "platform/original_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void Check(std::string_view rtf) {
  qx::TOriginals originals;
  const std::string text = qx::TakeOriginals(qx::RtfToText(rtf), originals);
  Require(text.size() <= 2 * rtf.size() + 2);
  Require(text.empty() || text.ends_with("\r\n"));
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    Require(at > 0 && text[at - 1] == '\r');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Check(input);
  Check("{\\rtf1\\ansi " + std::string(input));
  return 0;
}
