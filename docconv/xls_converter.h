// TTXlsConvImpl: the Excel 97-2003 workbook converter, served as the class TXlsConv
// ("QXDocConv.TXlsConv", extension ".XLS").
//
// It takes a file whose first four bytes are the compound file signature D0 CF 11 E0. Open checks
// the caller's environment against "DataSource|1.0.0.1", reads the file (regular files up to the
// size limit) and adds "TXT" with the text of its workbook (docconv/xls_workbook.h). A file
// without a BIFF8 workbook stream, or with a damaged one, fails Open (the data source skips it);
// GetData adds nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convkit/abstract_converter.h"

namespace qx {

class TTXlsConvImpl final : public TAbstractConverter {
 public:
  TTXlsConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

  std::string DocText;  // the text "TXT" gets, from ReadDocument until Open adds it

 protected:
  bool ReadDocument(const std::string& path) override;
  void AddOpenFields(TRecBlock& block) override;
  void ReleaseDocument() override;
};

}  // namespace qx
