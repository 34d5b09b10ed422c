/*
 * Recognizes a compound file and turns the workbook inside it into one text field. ReadDocument
 * fills DocText directly, and AddOpenFields hands it over and then releases it.
 */
#include "docconv/xls_converter.h"

#include "common/descriptor.h"
#include "convkit/document_file.h"
#include "docconv/class_ids.h"
#include "docconv/xls_workbook.h"

namespace qx {
namespace {

constexpr TConverterIdentity kIdentity{.ProgId = kTXlsConvProgId,
                                       .Name = "XlsConv",
                                       .Title = "Excel Workbook Converter",
                                       .Extensions = ".XLS",
                                       .Version = "1.0.0.1",
                                       .Flags = 0,
                                       .DataSourceEntry = "DataSource|1.0.0.1"};

constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0";

ClassEnvironment environment;  // the class's Environment

}  // namespace

TTXlsConvImpl::TTXlsConvImpl() : TAbstractConverter(kIdentity, environment) {}

// Other formats use the compound file container too, so 1 does not promise a workbook;
// ReadDocument fails when the workbook stream is missing.
int32_t TTXlsConvImpl::IsCorrectFormat(std::string_view DataDesc) {
  std::string head;
  if (!ReadDocumentPrefix(ParseDescriptor(DataDesc).Path, kCompoundFileSignature.size(), head)) {
    return 0;
  }
  return head == kCompoundFileSignature ? 1 : 0;
}

bool TTXlsConvImpl::ReadDocument(const std::string& path) {
  std::string bytes;
  if (ReadDocumentFile(path, bytes) != DocumentRead::Ok) return false;
  if (ReadXlsText(bytes, DocText) == XlsResult::Ok) return true;
  // Cells are appended record by record, so a damaged record can come after text that is already
  // in DocText; that part must go.
  DocText.clear();
  return false;
}

void TTXlsConvImpl::AddOpenFields(TRecBlock& block) {
  AddTextField(block, std::move(DocText));
  // Whatever the call above leaves in the string, DocText ends up empty for the next document.
  ReleaseDocument();
}

void TTXlsConvImpl::ReleaseDocument() {
  DocText.clear();
  DocText.shrink_to_fit();
}

}  // namespace qx
