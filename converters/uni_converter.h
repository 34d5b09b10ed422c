// TTUniConvImpl: the universal converter for files of any other type, served as the class TUniConv
// ("QXConv.TUniConv", no extensions, flags 256).
//
// It takes every file without looking at it. Open keeps the text of the universal conversion
// (converters/uni_convert.h): the marker line "UNICONV_AUTOHEADER" and the readable runs of the
// file. A file that cannot be read (missing, not a regular file, over the size limit) fails Open;
// a readable file without any run opens with the marker line alone. GetData appends the text as a
// new "TXT" field on every call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convkit/abstract_converter.h"

namespace qx {

class TTUniConvImpl final : public TAbstractConverter {
 public:
  TTUniConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

  std::string DocText;  // the text of the open document

 protected:
  bool ReadDocument(const std::string& path) override;
  void AddDataFields(TRecBlock& block) override;
  void ReleaseDocument() override;
};

}  // namespace qx
