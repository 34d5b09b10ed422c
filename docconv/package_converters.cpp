/*
 * Turns a zip-based document into one text field, with the same path for three formats. A format
 * is an identity, an environment and a reader function, handed to the base constructor.
 * ReadDocument loads the file, opens it as an archive and lets the reader fill DocText;
 * AddOpenFields passes that text to the record block and frees it. DocText carries the result from
 * one to the other, so they must run in that order.
 */
#include "docconv/package_converters.h"

#include "common/descriptor.h"
#include "convkit/document_file.h"
#include "docconv/class_ids.h"
#include "docconv/epub_text.h"
#include "docconv/office_xml_text.h"
#include "docconv/open_document_text.h"

namespace qx {
namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr std::string_view kDataSourceEntry = "DataSource|1.0.0.1";

constexpr TConverterIdentity kOoxmlIdentity{.ProgId = kTOoxmlConvProgId,
                                            .Name = "OoxmlConv",
                                            .Title = "Office Open XML Converter",
                                            .Extensions = ".DOCX|.XLSX|.PPTX",
                                            .Version = "1.0.0.1",
                                            .Flags = 0,
                                            .DataSourceEntry = kDataSourceEntry};
constexpr TConverterIdentity kOdfIdentity{.ProgId = kTOdfConvProgId,
                                          .Name = "OdfConv",
                                          .Title = "OpenDocument Converter",
                                          .Extensions = ".ODT|.ODS|.ODP",
                                          .Version = "1.0.0.1",
                                          .Flags = 0,
                                          .DataSourceEntry = kDataSourceEntry};
constexpr TConverterIdentity kEpubIdentity{.ProgId = kTEpubConvProgId,
                                           .Name = "EpubConv",
                                           .Title = "EPUB Converter",
                                           .Extensions = ".EPUB",
                                           .Version = "1.0.0.1",
                                           .Flags = 0,
                                           .DataSourceEntry = kDataSourceEntry};

// The classes' Environments.
ClassEnvironment ooxml_environment;
ClassEnvironment odf_environment;
ClassEnvironment epub_environment;

}  // namespace

// The reader is called without a null check, so a subclass must pass a real function. The
// environment goes in by reference; all objects of one class share the same one.
TPackageConverter::TPackageConverter(const TConverterIdentity& identity,
                                     ClassEnvironment& class_environment, TextReader reader)
    : TAbstractConverter(identity, class_environment), reader_(reader) {}

// Compares four bytes only, so an EPUB gives 1 from the OOXML class too; there the read fails
// later, for want of a main part. An unreadable or shorter file gives 0.
int32_t TPackageConverter::IsCorrectFormat(std::string_view DataDesc) {
  std::string head;
  if (!ReadDocumentPrefix(ParseDescriptor(DataDesc).Path, kZipSignature.size(), head)) return 0;
  return head == kZipSignature ? 1 : 0;
}

bool TPackageConverter::ReadDocument(const std::string& path) {
  std::string bytes;
  if (ReadDocumentFile(path, bytes) != DocumentRead::Ok) return false;
  ZipArchive archive;
  // One result carries the failure of either step, and the reader runs only on an archive that
  // opened.
  ZipResult result = archive.Open(bytes, PackageLimits());
  if (result == ZipResult::Ok) result = reader_(archive, DocText);
  // A reader that fails midway may already have appended earlier parts, and a refused document
  // must leave no partial text.
  if (result != ZipResult::Ok) DocText.clear();
  return result == ZipResult::Ok;
}

void TPackageConverter::AddOpenFields(TRecBlock& block) {
  AddTextField(block, std::move(DocText));
  ReleaseDocument();
}

void TPackageConverter::ReleaseDocument() {
  // clear() alone keeps the capacity; shrink_to_fit() asks for the memory back.
  DocText.clear();
  DocText.shrink_to_fit();
}

TTOoxmlConvImpl::TTOoxmlConvImpl()
    : TPackageConverter(kOoxmlIdentity, ooxml_environment, ReadOfficeXmlText) {}

TTOdfConvImpl::TTOdfConvImpl()
    : TPackageConverter(kOdfIdentity, odf_environment, ReadOpenDocumentText) {}

TTEpubConvImpl::TTEpubConvImpl()
    : TPackageConverter(kEpubIdentity, epub_environment, ReadEpubText) {}

}  // namespace qx
