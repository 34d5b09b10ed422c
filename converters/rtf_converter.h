// TTRTFConvImpl: the rich text converter, served as the class TRTFConv ("QXConv.TRTFConv",
// extension ".RTF").
//
// It takes a file whose path's extension, upper-cased, is ".RTF" (the information record's
// Extensions are not consulted). Open reads the file (regular files up to the size limit) and
// makes its plain text with RtfToText: one line per paragraph, each ended by CR LF. The first
// GetData after Open appends that text as "TXT" and empties it, so a further GetData appends an
// empty "TXT". Open leaves Opened false even when it succeeds, so the converter never refuses a
// further Open; such an Open replaces the block and text of the earlier one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convkit/abstract_converter.h"

namespace qx {

class TTRTFConvImpl final : public TAbstractConverter {
 public:
  TTRTFConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;
  int32_t Open(std::string_view DataDesc) override;

  std::string RichText;  // the open document's plain text until GetData takes it

 protected:
  bool ReadDocument(const std::string& path) override;
  void AddDataFields(TRecBlock& block) override;
  void ReleaseDocument() override;
};

}  // namespace qx
