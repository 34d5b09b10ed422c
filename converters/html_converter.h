// TTHtmlConvImpl: the HTML converter, served as the class THtmlConv ("QXConv.THtmlConv",
// extensions ".HTML|.HTM").
//
// It takes a file when the path's extension, upper-cased with its dot, occurs anywhere in the
// information record's Extensions followed by "|" (a substring test: ".HT" is taken, ".HTMLX" is
// not, a name without extension never). Open checks the caller's environment against
// "DataSource|1.0.0.1", reads the file (regular files up to the size limit), recodes it to ANSI
// and adds "TXT" with HtmlToText of the page, its character references then decoded
// (converters/html_references.h); GetData adds nothing.
//
// Recoding: a UTF-16 page with its byte order mark is recoded whole; every other page ends at its
// first zero byte and is then recoded from UTF-8 when it has a UTF-8 byte order mark, else from
// the charset its head declares (a "charset=" inside a <meta> tag of the first 8192 bytes; a
// declared UTF-16 or UTF-32 means UTF-8, as browsers take it), else from UTF-8 when it is valid
// UTF-8 with multi-byte sequences; otherwise it is ANSI already. A declared charset that no
// converter provides counts as none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "converters/abstract_converter.h"

namespace qx {

class TTHtmlConvImpl final : public TAbstractConverter {
 public:
  TTHtmlConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

  // The page's bytes recoded to ANSI as described above.
  static std::string PageToAnsi(std::string_view page);
  // The charset that a <meta> tag in the page's head declares, "" when none does.
  static std::string DeclaredCharset(std::string_view page);

  int64_t FileSize = 0;  // bytes of the file read by the latest Open
  std::string DocText;   // the page as ANSI text while Open works; empty otherwise

 protected:
  bool ReadDocument(const std::string& path) override;
  void AddOpenFields(TRecBlock& block) override;
  void ReleaseDocument() override;
};

}  // namespace qx
