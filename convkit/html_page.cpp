#include "convkit/html_page.h"

#include <algorithm>

#include "convkit/code_page_decoder.h"
#include "convkit/html_references.h"
#include "convkit/html_to_text.h"
#include "convkit/unicode_text.h"
#include "platform/codepage.h"

namespace qx {
namespace {

constexpr size_t kHeadScanSize = 8192;  // where a page declares its charset

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsCharsetChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
         c == ':';
}

// The charset value after "CHARSET" at `at` in the upper-cased tag: blanks, "=", blanks, an
// optional quote, then the name.
std::string CharsetValue(std::string_view tag, size_t at) {
  size_t i = at + 7;
  while (i < tag.size() && IsBlank(tag[i])) ++i;
  if (i >= tag.size() || tag[i] != '=') return "";
  ++i;
  while (i < tag.size() && IsBlank(tag[i])) ++i;
  if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) ++i;
  const size_t begin = i;
  while (i < tag.size() && IsCharsetChar(tag[i])) ++i;
  return std::string(tag.substr(begin, i - begin));
}

}  // namespace

std::string DeclaredHtmlCharset(std::string_view page) {
  const std::string head = AnsiUpperCase(page.substr(0, kHeadScanSize));
  for (size_t meta = head.find("<META"); meta != std::string::npos;
       meta = head.find("<META", meta + 1)) {
    const size_t end = std::min(head.find('>', meta), head.size());
    const std::string_view tag = std::string_view(head).substr(meta, end - meta);
    for (size_t at = tag.find("CHARSET"); at != std::string_view::npos;
         at = tag.find("CHARSET", at + 1)) {
      std::string charset = CharsetValue(tag, at);
      if (!charset.empty()) return charset;
    }
  }
  return "";
}

std::string HtmlPageToAnsi(std::string_view page) {
  const ByteOrderMark mark = DetectByteOrderMark(page);
  if (mark.form == UnicodeForm::Utf16Le || mark.form == UnicodeForm::Utf16Be) {
    std::string text = UnicodeToAnsiText(mark.form, page.substr(mark.size));
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
  }
  page = page.substr(mark.size);
  page = page.substr(0, page.find('\0'));
  if (mark.form == UnicodeForm::Utf8) return UnicodeToAnsiText(UnicodeForm::Utf8, page);
  const std::string charset = DeclaredHtmlCharset(page);
  // A page that still has 8-bit text after the zero-byte cut is not in UTF-16 or UTF-32,
  // whatever it declares: browsers read such a page as UTF-8, and so does this converter.
  if (charset.starts_with("UTF-16") || charset.starts_with("UTF-32")) {
    return UnicodeToAnsiText(UnicodeForm::Utf8, page);
  }
  if (!charset.empty()) {
    const CodePageDecoder decoder = CodePageDecoder::ForCharset(charset);
    if (decoder.Known()) return decoder.ToAnsi(page);
  }
  if (LooksLikeUtf8(page)) return UnicodeToAnsiText(UnicodeForm::Utf8, page);
  return std::string(page);
}

std::string HtmlPageText(std::string_view page) {
  return DecodeHtmlReferences(HtmlToText(HtmlPageToAnsi(page)));
}

}  // namespace qx
