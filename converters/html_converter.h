// TTHtmlConvImpl: the HTML converter, served as the class THtmlConv ("QXConv.THtmlConv",
// extensions ".HTML|.HTM").
//
// It takes a file when the path's extension, upper-cased with its dot, occurs anywhere in the
// information record's Extensions followed by "|" (a substring test: ".HT" is taken, ".HTMLX" is
// not, a name without extension never). Open checks the caller's environment against
// "DataSource|1.0.0.1", reads the file (regular files up to the size limit) and adds "TXT" with
// the page's text (convkit/html_page.h: recoded to ANSI, markup blanked, character references
// decoded); GetData adds nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convkit/abstract_converter.h"

namespace qx {

class TTHtmlConvImpl final : public TAbstractConverter {
 public:
  TTHtmlConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

  int64_t FileSize = 0;  // bytes of the file read by the latest Open
  std::string DocText;   // the page's bytes while Open works; empty otherwise

 protected:
  bool ReadDocument(const std::string& path) override;
  void AddOpenFields(TRecBlock& block) override;
  void ReleaseDocument() override;
};

}  // namespace qx
