// The converters of zip packages: Office Open XML (class TOoxmlConv, "QXDocConv.TOoxmlConv",
// ".DOCX|.XLSX|.PPTX"), OpenDocument (TOdfConv, "QXDocConv.TOdfConv", ".ODT|.ODS|.ODP") and EPUB
// (TEpubConv, "QXDocConv.TEpubConv", ".EPUB").
//
// Each takes a file that starts with a zip local header ("PK" 3 4). Open checks the caller's
// environment against "DataSource|1.0.0.1", reads the file (regular files up to the size limit),
// opens it as an archive within the package limits (docconv/zip_archive.h) and adds "TXT" with
// the text its family's reader gives (docconv/office_xml_text.h, docconv/open_document_text.h,
// docconv/epub_text.h). Any refusal of the archive or of a part (too many entries, an unsafe
// entry name, over the unpacking budget, a damaged or malformed part, a missing main part) fails
// Open: the data source skips the document. GetData adds nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convkit/abstract_converter.h"
#include "docconv/zip_archive.h"

namespace qx {

class TPackageConverter : public TAbstractConverter {
 public:
  // Reads a package's text (ANSI) from the open archive.
  using TextReader = ZipResult (*)(ZipArchive& archive, std::string& text);

  int32_t IsCorrectFormat(std::string_view DataDesc) override;

  std::string DocText;  // the text "TXT" gets, from ReadDocument until Open adds it

 protected:
  TPackageConverter(const TConverterIdentity& identity, ClassEnvironment& class_environment,
                    TextReader reader);

  bool ReadDocument(const std::string& path) override;
  void AddOpenFields(TRecBlock& block) override;
  void ReleaseDocument() override;

 private:
  TextReader reader_;
};

class TTOoxmlConvImpl final : public TPackageConverter {
 public:
  TTOoxmlConvImpl();
};

class TTOdfConvImpl final : public TPackageConverter {
 public:
  TTOdfConvImpl();
};

class TTEpubConvImpl final : public TPackageConverter {
 public:
  TTEpubConvImpl();
};

}  // namespace qx
