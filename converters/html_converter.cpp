#include "converters/html_converter.h"

#include "converters/class_ids.h"
#include "convkit/document_file.h"
#include "convkit/html_page.h"

namespace qx {
namespace {

constexpr TConverterIdentity kIdentity{.ProgId = kTHtmlConvProgId,
                                       .Name = "HtmlConv",
                                       .Title = "Hyper Text Converter",
                                       .Extensions = ".HTML|.HTM",
                                       .Version = "1.0.0.1",
                                       .Flags = 0,
                                       .DataSourceEntry = "DataSource|1.0.0.1"};

ClassEnvironment environment;  // the class's Environment

}  // namespace

TTHtmlConvImpl::TTHtmlConvImpl() : TAbstractConverter(kIdentity, environment) {}

int32_t TTHtmlConvImpl::IsCorrectFormat(std::string_view DataDesc) {
  const std::string extension = UpperExtension(DataDesc);
  // A search for an empty string succeeds at position 0, so a path without an extension would
  // otherwise be accepted.
  if (extension.empty()) return 0;
  return (ConvInfo.Extensions + "|").find(extension) != std::string::npos ? 1 : 0;
}

bool TTHtmlConvImpl::ReadDocument(const std::string& path) {
  std::string bytes;
  if (ReadDocumentFile(path, bytes) != DocumentRead::Ok) return false;
  // The size is taken before the move below, which leaves the local string unspecified. A failed
  // read has already returned, with both members as they were.
  FileSize = static_cast<int64_t>(bytes.size());
  DocText = std::move(bytes);
  return true;
}

void TTHtmlConvImpl::AddOpenFields(TRecBlock& block) {
  AddTextField(block, HtmlPageText(DocText));
  ReleaseDocument();
}

void TTHtmlConvImpl::ReleaseDocument() {
  // Clearing keeps the capacity, so the next call asks for the memory back.
  DocText.clear();
  DocText.shrink_to_fit();
}

}  // namespace qx
