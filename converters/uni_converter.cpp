/*
 * Accepts every descriptor without opening the file, so the real test comes when ReadDocument runs
 * UniConvert. The resulting text stays in DocText, where AddDataFields can read it repeatedly
 * until ReleaseDocument drops it.
 */
#include "converters/uni_converter.h"

#include "converters/class_ids.h"
#include "converters/uni_convert.h"

namespace qx {
namespace {

constexpr TConverterIdentity kIdentity{.ProgId = kTUniConvProgId,
                                       .Name = "UniConv",
                                       .Title = "Universal Converter",
                                       .Extensions = "",
                                       .Version = "1.0.0.1",
                                       .Flags = 256,
                                       .DataSourceEntry = ""};

ClassEnvironment environment;  // the class's Environment

}  // namespace

TTUniConvImpl::TTUniConvImpl() : TAbstractConverter(kIdentity, environment) {}

int32_t TTUniConvImpl::IsCorrectFormat(std::string_view) { return 1; }

bool TTUniConvImpl::ReadDocument(const std::string& path) {
  DocText = UniConvert(path);
  // Even a file without runs yields the marker line, so an empty text can only mean the read
  // failed.
  return !DocText.empty();
}

void TTUniConvImpl::AddDataFields(TRecBlock& block) { AddTextField(block, DocText); }

void TTUniConvImpl::ReleaseDocument() {
  DocText.clear();
  DocText.shrink_to_fit();
}

}  // namespace qx
