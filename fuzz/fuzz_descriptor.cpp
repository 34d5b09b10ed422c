// Descriptor parsing, key making, version checks and the span rewriters on arbitrary bytes.
// The first bytes of the input choose the markers, the rest is the text; every result is checked
// against what the functions promise, and any broken promise aborts the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/descriptor.h"
#include "common/span_rewrite.h"
#include "common/version_check.h"
#include "platform/codepage.h"

namespace {

constexpr size_t kOverwriteTextLimit = 4096;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Takes a marker of 0 to 7 bytes from the front of the input, its length from the first byte.
std::string_view TakeMarker(std::string_view& input) {
  if (input.empty()) return {};
  const size_t length = std::min<size_t>(static_cast<unsigned char>(input[0]) & 7, input.size() - 1);
  const std::string_view marker = input.substr(1, length);
  input.remove_prefix(1 + length);
  return marker;
}

void CheckDescriptor(std::string_view input) {
  const qx::DescriptorParts parts = qx::ParseDescriptor(input);
  Require(parts.FirstToken.size() <= input.size() && parts.Path.size() <= input.size());
  const std::string key = qx::MakeDocumentKey(input);
  Require(key.size() <= 22);
  Require(key.empty() || (static_cast<unsigned char>(key.front()) > 32 &&
                          static_cast<unsigned char>(key.back()) > 32));
  Require(key == qx::AnsiUpperCase(key));
}

void CheckSpanRewrites(std::string_view input) {
  const std::string start = qx::AnsiUpperCase(TakeMarker(input));
  const std::string end = qx::AnsiUpperCase(TakeMarker(input));
  std::string text(input);
  std::string upper = qx::AnsiUpperCase(text);

  qx::BlankSpans(text, upper, start, end);
  Require(text.size() == input.size() && upper == qx::AnsiUpperCase(text));
  // Without blanks in the markers every start marker is consumed.
  if (!start.empty() && start.find(' ') == std::string::npos && end.find(' ') == std::string::npos) {
    Require(upper.find(start) == std::string::npos);
  }

  // A replacement that feeds the pattern back needs quadratically many rewrites, all of them part
  // of the result; a short text keeps each run quick.
  text.resize(std::min<size_t>(text.size(), kOverwriteTextLimit));
  upper.resize(text.size());
  qx::OverwriteAll(text, upper, start, end);
  Require(upper == qx::AnsiUpperCase(text));
  const size_t written = std::min(start.size(), end.size());
  if (!start.empty() && start.compare(0, written, end, 0, written) != 0) {
    Require(upper.find(start) == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckDescriptor(input);
  qx::CheckEnvironment(input, input);
  CheckSpanRewrites(input);
  return 0;
}
