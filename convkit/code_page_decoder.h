// CodePageDecoder: texts of other code pages recoded to the ANSI code page.
//
// Rich text documents name their code pages by Windows number (\ansicpg, \cpg, the code page of a
// font's \fcharset) and HTML pages by charset name. A decoder turns bytes of such a code page
// into ANSI one character at a time through AppendAnsiOf (accented Latin letters become their
// base letters, what has no place a blank; such characters in marked form, FoldedOriginal::Mark,
// for the converter to take out); a byte that is not valid in the code page is a blank. The ANSI page itself, DOS 866 and UTF-8 are recoded by platform/codepage.h; the others
// go through the C library's iconv, and a code page that it does not provide is not known. Only the code pages in this module's table are used (a fixed,
// small set, so that no number in a document can make a decoder for something arbitrary).
//
// A decoder owns its iconv descriptor; it moves but does not copy. Nothing throws except
// allocation; any bytes are accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qx {

class CodePageDecoder {
 public:
  // The code page with this Windows number; not known when the table lacks it.
  explicit CodePageDecoder(int32_t code_page);
  // The code page with this charset name ("utf-8", "windows-1251", "koi8-r", letter case aside);
  // not known when the name is not a charset name or no converter provides it.
  static CodePageDecoder ForCharset(std::string_view name);

  CodePageDecoder(CodePageDecoder&&) noexcept;
  CodePageDecoder& operator=(CodePageDecoder&&) noexcept;
  ~CodePageDecoder();

  bool Known() const { return kind_ != Kind::Unknown; }

  // Appends the bytes recoded to ANSI to `out`. An unknown code page keeps ASCII bytes and gives
  // a blank for every other byte.
  void AppendAnsi(std::string_view bytes, std::string& out) const;
  std::string ToAnsi(std::string_view bytes) const;

 private:
  enum class Kind { Unknown, Ansi, Oem, Utf8, Iconv };
  struct Converter;

  CodePageDecoder() = default;
  void OpenIconv(const char* name);

  Kind kind_ = Kind::Unknown;
  std::unique_ptr<Converter> converter_;
};

}  // namespace qx
