// TTTxtConvImpl: the plain text converter, served as the class TTxtConv ("QXConv.TTxtConv",
// extension ".TXT").
//
// It takes every file. Open reads the file whole (regular files up to the size limit,
// converters/document_file.h) and decides its code page; GetData appends the text as a new "TXT"
// field on every call. A file with a byte order mark, or valid UTF-8 with multi-byte sequences,
// is recoded from Unicode (converters/unicode_text.h). Any other file is Windows (ANSI) text,
// delivered unchanged, or DOS text, recoded from code page 866 up to its first zero byte. The
// decision looks at a sample of at most 8192 bytes, from byte 1280 when the file has 2560 bytes or
// more: W counts bytes 0xC0-0xFF, D bytes 0x80-0xAF, Z zero bytes; the text is Windows text when
// D <= W / 2, when Z > size / 10, or when D and W are both 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "converters/abstract_converter.h"
#include "converters/unicode_text.h"

namespace qx {

class TTTxtConvImpl final : public TAbstractConverter {
 public:
  TTTxtConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

  // The Windows/DOS decision over the whole file's bytes.
  static bool IsWindowsSample(std::string_view file);

  int64_t FileSize = 0;       // bytes of the open file
  bool IsWindowsText = true;  // the code page decision, when the file is not Unicode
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
