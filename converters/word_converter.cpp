#include "converters/word_converter.h"

#include "common/descriptor.h"
#include "converters/class_ids.h"
#include "converters/document_file.h"

namespace qx {
namespace {

constexpr TConverterIdentity kIdentity{.ProgId = kTMSWordConvProgId,
                                       .Name = "MSWordConv",
                                       .Title = "MSWord Converter",
                                       .Extensions = ".DOC|.DOT",
                                       .Version = "1.0.0.1",
                                       .Flags = 0,
                                       .DataSourceEntry = "DataSource|1.0.0.1"};

constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0";

std::string environment;  // the class's Environment

}  // namespace

TTMSWordConvImpl::TTMSWordConvImpl() : TAbstractConverter(kIdentity, environment) {}

int32_t TTMSWordConvImpl::IsCorrectFormat(std::string_view DataDesc) {
  std::string head;
  if (!ReadDocumentPrefix(ParseDescriptor(DataDesc).Path, 6, head)) return 0;
  return head.starts_with(kCompoundFileSignature) ? 1 : 0;
}

bool TTMSWordConvImpl::ReadDocument(const std::string&) {
  return false;  // the Word document reader is not built yet
}

}  // namespace qx
