#include "search/hits/si_documents.h"

namespace qx {

std::unique_ptr<TRecBlock> TSI_QXDocuments::GetDocumentFields(std::string_view descriptor) {
  return si_.GetDocumentFields(descriptor);
}

uint32_t TSI_QXDocuments::RemoveDocument(std::string_view descriptor) {
  return si_.RemoveDocument(descriptor);
}

bool TSI_QXDocuments::SourceAvailable() {
  // Without a kernel, THitView reports a missing file as locked.
  if (si_.Kernel == nullptr) return false;
  EnumeratedObject source;
  return si_.Kernel->Enumerate(0, kEnumerateSources | kInfoRecord, source) == 1;
}

void TSI_QXDocuments::BeginPage() {
  // Without a held source each hit makes its own, and a failure shows in the hit's state.
  if (si_.Kernel != nullptr) IgnoreResult(si_.Kernel->HoldDataSource(si_.SearchZone));
}

void TSI_QXDocuments::EndPage() {
  if (si_.Kernel != nullptr) si_.Kernel->ReleaseHeldSource();
}

}  // namespace qx
