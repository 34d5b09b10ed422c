#include "converters/rtf_converter.h"

#include <utility>

#include "converters/class_ids.h"
#include "convkit/document_file.h"
#include "converters/rtf_reader.h"

namespace qx {
namespace {

constexpr TConverterIdentity kIdentity{.ProgId = kTRTFConvProgId,
                                       .Name = "RTFConv",
                                       .Title = "RTF Converter",
                                       .Extensions = ".RTF",
                                       .Version = "1.0.0.1",
                                       .Flags = 0,
                                       .DataSourceEntry = ""};

ClassEnvironment environment;  // the class's Environment

}  // namespace

TTRTFConvImpl::TTRTFConvImpl() : TAbstractConverter(kIdentity, environment) {}

int32_t TTRTFConvImpl::IsCorrectFormat(std::string_view DataDesc) {
  return UpperExtension(DataDesc) == ".RTF" ? 1 : 0;
}

int32_t TTRTFConvImpl::Open(std::string_view DataDesc) {
  Close();  // a further Open replaces the document of the earlier one
  const int32_t result = TAbstractConverter::Open(DataDesc);
  // Reset after the base call and whatever its result, so a value set there does not last.
  Opened = false;
  return result;
}

bool TTRTFConvImpl::ReadDocument(const std::string& path) {
  std::string bytes;
  if (ReadDocumentFile(path, bytes) != DocumentRead::Ok) return false;
  RichText = RtfToText(bytes);
  return true;
}

void TTRTFConvImpl::AddDataFields(TRecBlock& block) {
  // The exchange leaves RichText definitely empty, where a plain move would leave its contents
  // unspecified.
  AddTextField(block, std::exchange(RichText, {}));
}

void TTRTFConvImpl::ReleaseDocument() {
  RichText.clear();
  RichText.shrink_to_fit();
}

}  // namespace qx
