// Arbitrary bytes through the code page's Unicode conversions, read as UTF-8, as UTF-16LE and as
// ANSI. No conversion may make a "?" the input did not have or grow a character beyond three
// bytes, and ANSI text must come back unchanged from its UTF-8 form. The originals of folded
// characters, marked by the conversion or read from the bytes as they are, must take out into
// plain text without a mark and show again, and their stored form must read back safely.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/original_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

size_t QuestionMarks(std::string_view text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '?'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string from_utf8 = qx::Utf8ToAnsi(bytes, qx::InvalidUtf8::Blank);
  Require(from_utf8.size() <= 3 * size);
  Require(QuestionMarks(from_utf8) <= QuestionMarks(bytes));
  Require(qx::Utf8ToAnsi(bytes).size() <= 3 * size);

  const std::string from_utf16 = qx::Utf16LeToAnsi(bytes);
  Require(from_utf16.size() <= 3 * (size / 2));
  Require(QuestionMarks(from_utf16) <= QuestionMarks(bytes));

  Require(qx::Utf8ToAnsi(qx::AnsiToUtf8(bytes)) == bytes);

  qx::TOriginals originals;
  const std::string marked =
      qx::Utf8ToAnsi(bytes, qx::InvalidUtf8::Blank, qx::FoldedOriginal::Mark);
  Require(!qx::HasOriginalMarks(qx::TakeOriginals(marked, originals)));
  qx::TOriginals raw;
  const std::string plain = qx::TakeOriginals(bytes, raw);
  Require(plain.size() <= size && !qx::HasOriginalMarks(plain));
  qx::DisplayUtf8(plain, raw);
  const qx::TOriginals decoded = qx::DecodeOriginals(bytes);
  qx::DisplayUtf8(plain, decoded);
  qx::OriginalsWithin(decoded, size / 3, size / 2);

  for (size_t i = 0; i + 4 <= size; i += 4) {
    const auto cp = static_cast<char32_t>(data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) |
                                          (static_cast<uint32_t>(data[i + 3]) << 24));
    std::string out = "x";
    qx::AppendAnsiOf(cp, out);
    Require(out.size() <= 4);
    Require(cp == U'?' || QuestionMarks(out) == 0);
  }
  return 0;
}
