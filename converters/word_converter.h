// TTMSWordConvImpl: the Word document converter, served as the class TMSWordConv
// ("QXConv.TMSWordConv", extensions ".DOC|.DOT").
//
// It takes a file whose first four bytes are the compound file signature D0 CF 11 E0. Its Open
// checks the caller's environment against "DataSource|1.0.0.1" and adds "TXT" itself. The reading
// of the document stream is not built yet: ReadDocument fails, so Open answers 0 for every file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "converters/abstract_converter.h"

namespace qx {

class TTMSWordConvImpl final : public TAbstractConverter {
 public:
  TTMSWordConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

 protected:
  bool ReadDocument(const std::string& path) override;
};

}  // namespace qx
