/*
 * Recognizes a PDF by its header and turns it into one text field, the title first. ReadDocument
 * leaves the finished text in DocText, and AddOpenFields passes it on and then empties DocText.
 */
#include "docconv/pdf_converter.h"

#include "common/descriptor.h"
#include "convkit/document_file.h"
#include "docconv/class_ids.h"
#include "docconv/pdf_text.h"

namespace qx {
namespace {

constexpr TConverterIdentity kIdentity{.ProgId = kTPdfConvProgId,
                                       .Name = "PdfConv",
                                       .Title = "PDF Converter",
                                       .Extensions = ".PDF",
                                       .Version = "1.0.0.1",
                                       .Flags = 0,
                                       .DataSourceEntry = "DataSource|1.0.0.1"};

// The five characters must lie wholly within this range, so the last offset that matches is 1019.
constexpr size_t kHeaderSearch = 1024;  // where a PDF's "%PDF-" may stand

ClassEnvironment environment;  // the class's Environment

}  // namespace

TTPdfConvImpl::TTPdfConvImpl() : TAbstractConverter(kIdentity, environment) {}

int32_t TTPdfConvImpl::IsCorrectFormat(std::string_view DataDesc) {
  std::string head;
  if (!ReadDocumentPrefix(ParseDescriptor(DataDesc).Path, kHeaderSearch, head)) return 0;
  return head.find("%PDF-") != std::string::npos ? 1 : 0;
}

bool TTPdfConvImpl::ReadDocument(const std::string& path) {
  std::string bytes;
  if (ReadDocumentFile(path, bytes) != DocumentRead::Ok) return false;
  PdfText pdf;
  // The text is built in a local, so a failure here leaves DocText as it was.
  if (ReadPdfText(bytes, pdf) != PdfResult::Ok) return false;
  // Title "Report" and text "Page\n" give "Report\nPage\n". ReadPdfText reserved room for this
  // line, which spares a long text a reallocation.
  if (!pdf.Title.empty()) pdf.Text.insert(0, pdf.Title + "\n");
  DocText = std::move(pdf.Text);
  return true;
}

void TTPdfConvImpl::AddOpenFields(TRecBlock& block) {
  AddTextField(block, std::move(DocText));
  ReleaseDocument();
}

void TTPdfConvImpl::ReleaseDocument() {
  DocText.clear();
  DocText.shrink_to_fit();
}

}  // namespace qx
