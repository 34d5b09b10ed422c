// TTTxtConvImpl: the plain text converter, served as the class TTxtConv ("QXConv.TTxtConv",
// extensions: ".TXT" and the common extensions of text files, source code, markup and data).
//
// It takes every file of an extension its information record lists; any other file (a zone's
// "any other file" type) only when its first 8 KiB look like text (LooksLikeText), so that the
// data source gives the rest to the universal converter. Open reads the file whole (regular files up to the size limit,
// convkit/document_file.h) and decides its code page; GetData appends the text as a new "TXT"
// field on every call.
// - A file with a byte order mark is recoded from Unicode (convkit/unicode_text.h).
// - A file that is UTF-8 with a few invalid bytes at most (multi-byte sequences present, invalid
//   bytes no more than those, and one alone or fewer than 1% of all sequences) is recoded from
//   UTF-8, each invalid byte a blank; so is a UTF-8 file with a mark.
// - Any other file is Windows text or DOS text. The decision looks at a sample of at most 8192
//   bytes, from byte 1280 when the file has 2560 bytes or more: W counts bytes 0xC0-0xFF, D the
//   DOS letters 0x80-0xAF, except the bytes Windows texts use as quotes, dashes and the like
//   (0x82, 0x84, 0x85, 0x8B, 0x91-0x97, 0x99, 0x9B, 0xA0, 0xAB) where they stand next to an ASCII
//   character; Z counts zero bytes. The text is Windows text when D <= W / 2, when
//   Z > size / 10, or when D and W are both 0; otherwise DOS text, recoded from code page 866 up
//   to its first zero byte.
// - Windows text is KOI8-R when its letters, read as KOI8-R, are more likely Russian than read
//   as Windows-1251: the sum of the Russian letter frequencies of the bytes 0xC0-0xFF under each
//   reading decides. KOI8-R text is recoded through the KOI8-R code table; Windows-1251 text is
//   delivered unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convkit/abstract_converter.h"
#include "convkit/unicode_text.h"

namespace qx {

class TTTxtConvImpl final : public TAbstractConverter {
 public:
  TTTxtConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

  // Whether the head of a file is text: it starts with a UTF-16 byte order mark, or it has no
  // zero byte and at most one control character (other than tab, line ends, form feed and escape)
  // per hundred bytes.
  static bool LooksLikeText(std::string_view head);

  // The code page of a file that is not Unicode.
  enum class EightBitPage { Windows, Dos, Koi8 };

  // The Windows/DOS decision over the whole file's bytes.
  static bool IsWindowsSample(std::string_view file);
  // The KOI8-R/Windows-1251 decision over the whole file's bytes.
  static bool IsKoi8Sample(std::string_view file);
  // Whether the file is UTF-8 with few enough invalid bytes to be read as UTF-8.
  static bool IsMostlyUtf8(std::string_view file);
  static EightBitPage DecidePage(std::string_view file);
  // KOI8-R bytes recoded to Windows-1251 through the KOI8-R code table.
  static std::string Koi8ToAnsi(std::string_view text);

  int64_t FileSize = 0;                     // bytes of the open file
  EightBitPage Page = EightBitPage::Windows;  // the decision, when the file is not Unicode
  UnicodeForm Unicode = UnicodeForm::None;
  std::string DocText;  // the file's bytes, its byte order mark removed

 protected:
  bool ReadDocument(const std::string& path) override;
  void AddDataFields(TRecBlock& block) override;
  void ReleaseDocument() override;

 private:
  std::string TextValue() const;
};

}  // namespace qx
