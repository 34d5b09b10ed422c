/*
 * Judges a file by its leading bytes, not its extension, then extracts the text and delivers it
 * during opening. ReadDocument has to fill DocText before AddOpenFields, which builds the field
 * and empties the member at once.
 */
#include "converters/word_converter.h"

#include "common/descriptor.h"
#include "converters/class_ids.h"
#include "convkit/document_file.h"
#include "converters/word_document.h"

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

// Field instructions Word keeps in the text, in the order they are blanked: PAGEREF before PAGE.
constexpr std::string_view kFieldKeywords[] = {"GOTOBUTTON", "PAGEREF", "EMBED", "PAGE", "TOC"};

ClassEnvironment environment;  // the class's Environment

}  // namespace

TTMSWordConvImpl::TTMSWordConvImpl() : TAbstractConverter(kIdentity, environment) {}

int32_t TTMSWordConvImpl::IsCorrectFormat(std::string_view DataDesc) {
  std::string head;
  if (!ReadDocumentPrefix(ParseDescriptor(DataDesc).Path, 6, head)) return 0;
  return head.starts_with(kCompoundFileSignature) ? 1 : 0;
}

bool TTMSWordConvImpl::ReadDocument(const std::string& path) {
  if (!ReadWordDocument(path, DocText)) return false;
  // In "PAGEREF _Toc1 x" the PAGEREF pass blanks through the space after "_Toc1"; a PAGE pass run
  // first would stop at the space after "PAGEREF" and leave "_Toc1" in the text.
  for (const std::string_view keyword : kFieldKeywords) StripFieldCodes(DocText, keyword);
  return true;
}

void TTMSWordConvImpl::AddOpenFields(TRecBlock& block) {
  // The field ends before the first zero byte; without one, find returns npos and substr copies
  // everything.
  AddTextField(block, DocText.substr(0, DocText.find('\0')));
  ReleaseDocument();
}

void TTMSWordConvImpl::ReleaseDocument() {
  DocText.clear();
  DocText.shrink_to_fit();
}

}  // namespace qx
