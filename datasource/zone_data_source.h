// ZoneDataSource: the zone data source "DS_QX", a TAbstractDataSource (common/data_source_interface.h)
// that walks the folders of search zones and converts their documents with the converters of its
// settings file.
//
// Initialize (name, program folder, caller) notes "<program folder>/<name>.ini", whose section
// [Converters] names the converters (datasource/converter_set.h), each initialised with the
// caller's identification, CR LF and "DataSource|1.0.0.1". Each converter is loaded when first
// needed (Open for the zone's types, GetData for the document's converter, all of them for their
// information records), so that a caller that only wants the schema (a query) never loads a
// converter library and a page of text hits never loads the PDF one. The information record
// carries the name, the ProgID kZoneDataSourceProgId, the opened flag and two figures: documents
// found and their bytes. The schema is datasource/zone_schema.h.
//
// Open (zone text "file types|folders|excluded folders", datasource/zone_text.h) walks every
// folder (datasource/folder_walker.h) and keeps each file whose extension matches a file type
// whose converter is in the set, or that a file type ".*" takes (any other file), as a
// descriptor "converter|DOS stamp|path"
// (datasource/zone_descriptor.h). The user's own index folder ($XDG_DATA_HOME/quarrix) is never
// walked. Per file the figures grow, the callback hears (documents, bytes, path) and the stop flag
// is polled; the callback's answer is not examined. Open answers 0 only for a text without its
// two bars; a stopped walk still counts as opened. Several Opens add up until Close. The walk
// report (kInfoWalk) is complete when every Open since the last Close read all its folders and
// was not stopped; it lists the zone folders that do not exist.
//
// GetData (descriptor) converts the file named by any descriptor, opened or not; the block is the
// converter's, with the schema's identities applied and "NAME" recoded to ANSI, and goes back
// through FreeData. Finish releases the converters. No method throws.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "common/data_source_interface.h"
#include "common/rec_block.h"
#include "datasource/class_ids.h"
#include "datasource/converter_set.h"
#include "platform/com_server.h"

namespace qx {

class ZoneDataSource final : public ComObject<ZoneDataSource, TAbstractDataSource> {
 public:
  ZoneDataSource();
  ~ZoneDataSource();

  HRESULT Initialize(const char* name, const char* program_dir, const char* caller) override;
  int32_t Open(const char* zone, TProgressCallback callback, const int32_t* stop_flag) override;
  int32_t Next(const char** descriptor) override;
  HRESULT FreeData(TRecBlock** block) override;
  HRESULT Close() override;
  HRESULT GetData(const char* descriptor, TRecBlock** block) override;
  int32_t GetInfo(int32_t index, int32_t what, void** out) override;
  HRESULT Finish() override;

 private:
  // The converter set, loaded on first use.
  ConverterSet& Converters();

  TRecBlock schema_;
  TDataSourceInfo info_;
  std::string settings_file_;  // from Initialize
  std::string environment_;
  bool converters_loaded_ = false;
  ConverterSet converters_;
  std::deque<std::string> pending_;  // descriptors found and not taken by Next yet
  std::string current_;              // the descriptor Next handed out last
  bool walks_complete_ = true;       // every Open since the last Close walked its folders whole
  std::string missing_folders_;      // CR LF list of the zone folders that do not exist
  TWalkReport walk_;                 // handed out by GetInfo, pointing into missing_folders_
};

}  // namespace qx
