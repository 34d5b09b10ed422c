// TTPdfConvImpl: the PDF converter, served as the class TPdfConv ("QXDocConv.TPdfConv", extension
// ".PDF").
//
// It takes a file that has "%PDF-" in its first 1024 bytes. Open checks the caller's environment
// against "DataSource|1.0.0.1", reads the file (regular files up to the size limit) and adds
// "TXT": the document's title on a line of its own when the metadata has one (the results show a
// document's first line as its header), then the text of every page (docconv/pdf_text.h). A
// document that needs a password, or that poppler cannot open, fails Open (the data source skips
// it); GetData adds nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convkit/abstract_converter.h"

namespace qx {

class TTPdfConvImpl final : public TAbstractConverter {
 public:
  TTPdfConvImpl();

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

  std::string DocText;  // the text "TXT" gets, from ReadDocument until Open adds it

 protected:
  bool ReadDocument(const std::string& path) override;
  void AddOpenFields(TRecBlock& block) override;
  void ReleaseDocument() override;
};

}  // namespace qx
