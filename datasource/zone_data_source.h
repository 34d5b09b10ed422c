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
// GetData (descriptor) converts the file named by any descriptor, opened or not: a block of the
// data source's own holding the converter's fields, with the schema's identities applied and
// "NAME" recoded to ANSI, kept until FreeData gives it back (blocks not given back go with the
// object). Finish releases the converters. No method throws.
//
// Threads. The caller's thread drives everything, and the engine sees one thread: every method
// answers on it, in the order called. While the caller takes the documents Next hands out (GetData
// for each, as a first indexing or a new folder does), the documents after it are converted ahead
// by worker threads (datasource/conversion_pool.h), one converter set per worker, and GetData
// hands out the block a worker made (the same block, field for field, as converting it then).
// Converting ahead starts once two documents in a row were taken; each further one doubles how
// far ahead it goes, up to 8 documents a worker, and the files being converted ahead and the
// blocks waiting hold at most 16 MiB (the document asked for is always converted). A document
// Next hands out and the caller passes by (already indexed) stops the converting ahead until two
// are taken in a row again, so an update that finds everything indexed converts nothing it does
// not ask for; a document converted ahead and passed by is thrown away. The workers are made when
// first needed after Open: one per processor the caller's thread may use (sched_getaffinity), at
// most 4, none on one processor (then every document is converted in GetData). The stop flag
// (seen in Next and GetData), Close, Finish and the destructor drop the documents not converted
// yet; Close, Finish and the destructor join the workers once each has finished the document it
// converts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/data_source_interface.h"
#include "common/rec_block.h"
#include "datasource/class_ids.h"
#include "datasource/conversion_pool.h"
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
  // The converter set of the caller's thread, loaded on first use.
  ConverterSet& Converters();
  // The document's block through the set, the schema applied: S_OK, or S_FALSE without a block.
  // Workers call it too: it reads only the schema, which stays as the constructor made it.
  HRESULT Convert(ConverterSet& converters, const std::string& descriptor,
                  std::unique_ptr<TRecBlock>& block) const;
  // GetData for the document Next handed out last: a worker's block, or converted now.
  HRESULT TakeCurrent(std::unique_ptr<TRecBlock>& block);
  // Next leaves the current document: dropped from the pool when it was not taken.
  void PassCurrent();
  // After a document was taken: the documents after it go to the workers, further each time.
  void ConvertFurtherAhead();
  void StopConvertingAhead();
  // Makes each worker's own converter set.
  ConversionPool::ConversionFactory WorkerConversions() const;

  TRecBlock schema_;
  TDataSourceInfo info_;
  std::string settings_file_;  // from Initialize
  std::string environment_;
  bool converters_loaded_ = false;
  ConverterSet converters_;
  struct Found {
    std::string Descriptor;
    int64_t Size = 0;  // of the file, when it was found
  };
  std::deque<Found> pending_;  // documents found and not taken by Next yet
  std::string current_;              // the descriptor Next handed out last
  bool walks_complete_ = true;       // every Open since the last Close walked its folders whole
  std::string missing_folders_;      // CR LF list of the zone folders that do not exist
  TWalkReport walk_;                 // handed out by GetInfo, pointing into missing_folders_
  const int32_t* stop_flag_ = nullptr;  // of the latest Open
  std::vector<std::unique_ptr<TRecBlock>> handed_out_;  // by GetData, back through FreeData

  // Converting ahead.
  std::optional<size_t> workers_;  // chosen when first needed after Open
  bool current_taken_ = true;      // GetData took current_ (or there is none)
  bool current_queued_ = false;    // the pool's first job is current_
  size_t queued_ = 0;              // the first pending_ documents that are in the pool behind it
  size_t taken_in_a_row_ = 0;
  size_t ahead_ = 0;  // how many pending_ documents may be in the pool
  std::unique_ptr<ConversionPool> pool_;  // last: its workers use the members above
};

}  // namespace qx
