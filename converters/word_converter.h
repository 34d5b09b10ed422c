// TTMSWordConvImpl: the Word document converter, served as the class TMSWordConv
// ("QXConv.TMSWordConv", extensions ".DOC|.DOT").
//
// It takes a file whose first four bytes are the compound file signature D0 CF 11 E0. Its Open
// checks the caller's environment against "DataSource|1.0.0.1", reads the text of the document's
// "WordDocument" stream (converters/word_document.h), blanks the field instructions GOTOBUTTON,
// PAGEREF, EMBED, PAGE and TOC, and adds "TXT" itself. A file that is not a compound file, has no
// such stream or cannot be read fails Open; a document whose stream holds no text opens with an
// empty "TXT".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convkit/abstract_converter.h"

namespace qx {

class TTMSWordConvImpl final : public TAbstractConverter {
 public:
  TTMSWordConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

  std::string DocText;  // the document's text, from ReadDocument until "TXT" is made

 protected:
  bool ReadDocument(const std::string& path) override;
  void AddOpenFields(TRecBlock& block) override;
  void ReleaseDocument() override;
};

}  // namespace qx
