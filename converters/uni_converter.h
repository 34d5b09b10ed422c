// TTUniConvImpl: the universal converter for files of any other type, served as the class TUniConv
// ("QXConv.TUniConv", no extensions, flags 256).
//
// It takes every file and adds "TXT" in GetData. The conversion of arbitrary files into text runs
// is not built yet: ReadDocument fails, so Open answers 0 for every file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "converters/abstract_converter.h"

namespace qx {

class TTUniConvImpl final : public TAbstractConverter {
 public:
  TTUniConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

 protected:
  bool ReadDocument(const std::string& path) override;
};

}  // namespace qx
