/*
 * Recognises a byte order mark and recodes Unicode bytes to ANSI. The mark's size is returned with
 * its form so that the caller can cut it off before recoding.
 */
#include "convkit/unicode_text.h"

#include <utility>

#include "platform/codepage.h"

namespace qx {

ByteOrderMark DetectByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return {UnicodeForm::Utf8, 3};
  if (bytes.starts_with("\xFF\xFE")) return {UnicodeForm::Utf16Le, 2};
  if (bytes.starts_with("\xFE\xFF")) return {UnicodeForm::Utf16Be, 2};
  return {};
}

std::string UnicodeToAnsiText(UnicodeForm form, std::string_view bytes) {
  switch (form) {
    case UnicodeForm::Utf8: return Utf8ToAnsi(bytes, InvalidUtf8::KeepAsAnsi, FoldedOriginal::Mark);
    case UnicodeForm::Utf16Le: return Utf16LeToAnsi(bytes, FoldedOriginal::Mark);
    case UnicodeForm::Utf16Be: {
      // Big-endian text is recoded as little-endian after swapping each byte pair: 00 41 becomes
      // 41 00. An odd last byte is dropped, so 5 bytes become 4.
      std::string swapped(bytes.substr(0, bytes.size() & ~size_t{1}));
      for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
      return Utf16LeToAnsi(swapped, FoldedOriginal::Mark);
    }
    case UnicodeForm::None: break;
  }
  return std::string(bytes);
}

}  // namespace qx
