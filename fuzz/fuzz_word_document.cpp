// Arbitrary bytes as the WordDocument stream of a Word document: the file information block,
// the complex part, the piece table and the text are all taken from the input. Reading the text,
// decoding the bytes directly and blanking field instructions must never crash or hang, and the
// text, its marked originals taken out, stays within a small multiple of the stream's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "converters/word_document.h"
#include "platform/original_text.h"

namespace {

constexpr const char* kFieldKeywords[] = {"GOTOBUTTON", "PAGEREF", "EMBED", "PAGE", "TOC"};

void RequireBounded(const std::string& text, size_t size) {
  qx::TOriginals originals;
  if (qx::TakeOriginals(text, originals).size() > 4 * size + 16) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  std::string stream(reinterpret_cast<const char*>(data), size);
  qx::TSDoc doc(stream.data(), static_cast<int32_t>(stream.size()));
  std::string text = doc.GetText();
  RequireBounded(text, size);
  const size_t length = text.size();
  qx::BlankFieldInstructions(text);
  for (const char* keyword : kFieldKeywords) qx::StripFieldCodes(text, keyword);
  if (text.size() != length) std::abort();

  std::string bytes(reinterpret_cast<const char*>(data), size);
  RequireBounded(qx::DecodeWordText(bytes.data(), static_cast<int32_t>(bytes.size())), size);
  return 0;
}
