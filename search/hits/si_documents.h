// TSI_QXDocuments: the documents of the search interface's current zone as a hit view sees them
// (fields converted afresh, removal of a vanished document, whether the zone's data source can be
// created). Between BeginPage and EndPage the zone's data source is kept, so the page's hits share
// it and its converters. Borrows the interface, which must outlive it.
#pragma once

#include "search/hits/hit_view.h"
#include "search/si_qx.h"

namespace qx {

class TSI_QXDocuments : public THitDocuments {
 public:
  explicit TSI_QXDocuments(TSI_QX& si) : si_(si) {}
  std::unique_ptr<TRecBlock> GetDocumentFields(std::string_view descriptor) override;
  uint32_t RemoveDocument(std::string_view descriptor) override;
  bool SourceAvailable() override;
  // The zone's data source is made once for the page and released after it.
  void BeginPage() override;
  void EndPage() override;

 private:
  TSI_QX& si_;
};

}  // namespace qx
