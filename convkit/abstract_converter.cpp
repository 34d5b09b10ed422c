/*
 * Carries one document from Initialize to Close. Initialize fills the information record and the
 * class's environment text, Open checks that text and builds the block, GetData extends the block
 * and lends out its address, and Close drops it. Derived converters plug in through the hooks
 * ReadDocument, AddOpenFields, AddDataFields and ReleaseDocument. Opened guards the cycle: after a
 * successful Open, another is refused until Close.
 */
#include "convkit/abstract_converter.h"

#include "common/descriptor.h"
#include "common/field_originals.h"
#include "common/dos_date.h"
#include "common/version_check.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace qx {
namespace {

// The fields every open document starts with.
std::unique_ptr<TRecBlock> MakeDocumentBlock(std::string_view descriptor,
                                             const DescriptorParts& parts) {
  auto block = std::make_unique<TRecBlock>();
  // The date is the low 16 bits of the number, so 65537 is formatted as 1.
  block->Add(std::make_unique<TRecString>(
      "DATE", FormatDosDate(static_cast<uint16_t>(parts.Number & 0xFFFF))));
  block->Add(std::make_unique<TRecString>("NAME", parts.Path));
  block->Add(std::make_unique<TRecString>("DD", std::string(descriptor)));
  block->Add(std::make_unique<TRecString>("SD", MakeDocumentKey(descriptor)));
  return block;
}

}  // namespace

TAbstractConverter::TAbstractConverter(const TConverterIdentity& identity,
                                       ClassEnvironment& class_environment)
    : identity_(identity), environment_(class_environment) {}

int32_t TAbstractConverter::Close() {
  ReleaseDocument();
  Block.reset();
  Opened = false;
  return 1;
}

int32_t TAbstractConverter::Open(std::string_view DataDesc) {
  if (!identity_.DataSourceEntry.empty() &&
      !CheckEnvironment(environment_.Text(), identity_.DataSourceEntry)) {
    return 0;
  }
  if (Opened) return 0;
  Opened = true;
  try {
    const DescriptorParts parts = ParseDescriptor(DataDesc);
    if (!ReadDocument(parts.Path)) {
      Opened = false;
      return 0;
    }
    // Filled as a local and moved into Block last, so a throw from AddOpenFields leaves no
    // half-built block.
    auto block = MakeDocumentBlock(DataDesc, parts);
    AddOpenFields(*block);
    Block = std::move(block);
  } catch (...) {
    // A hook may throw after keeping part of the document; without the reset below, later calls
    // would return 0.
    ReleaseDocument();
    Opened = false;
    throw;
  }
  return 1;
}

HRESULT TAbstractConverter::SetInfo(const TConverterInfo* Info) {
  if (Info) ConvInfo = *Info;
  return S_OK;
}

HRESULT TAbstractConverter::GetInfo(TConverterInfo** Info) {
  if (!Info) return E_POINTER;
  *Info = &ConvInfo;
  return S_OK;
}

int32_t TAbstractConverter::GetData(std::string_view, TRecBlock** Data) {
  if (!Data) return 0;
  if (Block) {
    // Each call appends to the same block, so two calls run AddDataFields on it twice.
    AddDataFields(*Block);
    // Runs after AddDataFields so that the fields just added are covered too.
    TakeFieldOriginals(*Block);
  }
  *Data = Block.get();
  return 1;
}

HRESULT TAbstractConverter::Initialize(std::string_view ProgEnv) {
  // Replaces the whole record, including anything an earlier SetInfo stored.
  ConvInfo = TConverterInfo{.ProgId = std::string(identity_.ProgId),
                            .Name = std::string(identity_.Name),
                            .Title = std::string(identity_.Title),
                            .Extensions = std::string(identity_.Extensions),
                            .Version = std::string(identity_.Version),
                            .Flags = identity_.Flags};
  environment_.Set(ProgEnv);
  return S_OK;
}

std::string TAbstractConverter::UpperExtension(std::string_view DataDesc) {
  return AnsiUpperCase(FileExtension(ParseDescriptor(DataDesc).Path));
}

void TAbstractConverter::AddTextField(TRecBlock& block, std::string text) {
  block.Add(std::make_unique<TRecString>("TXT", std::move(text)));
}

}  // namespace qx
