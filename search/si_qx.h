// TSI_QX: the search interface, the one object through which the windows and the terminal front
// reach the index engine. It owns the kernel and the zone list, answers queries, serves the
// results browser (words adapter, a document's fields, removal of a vanished document) and runs
// the zone jobs: counting, creating, extending, updating and deleting a zone.
//
// Fixed names: the kernel is "Quarrix", new databases use the data server "QXDataServer", zones
// are walked by the data source "DS_QX", and queries search the field "TXT" by default. A zone's
// data source text is its file types, folders and excluded folders joined by "|"
// (search/train.h, ZoneSourceText).
//
// Jobs pump window events, so a window may call in while one runs. One operation at a time: while
// an operation is on the stack every other entry point that would reach the engine (search,
// document services, zone jobs, ReloadConverters, RecreateKernel) refuses with QX_BUSY (262) and
// changes nothing; the zone list, the status text and the words adapter stay available. `Busy` is
// set for the whole of a zone job (and during construction): the front must not destroy the
// interface while it is set. Jobs poll the front's stop flag (`StopRequested`, borrowed from the
// front that made the interface, which sets it to 1 for a Stop command) and never clear it: a stop
// that comes before a job's indexing starts, say during the count, is kept; the front clears it
// before it starts a job. Jobs report progress through ShowZoneStatus (search/zone_status_hook.h).
// The zone list writes each change through at once and is read again before every job, so two
// processes never undo each other's zones. A zone whose folder is missing is refused by every job
// (259, with a box naming the folder). Result codes are those of engine/result_codes.h. Single
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/component_names.h"
#include "common/data_source_interface.h"
#include "common/rec_block.h"
#include "engine/qx_kernel.h"
#include "engine/result_codes.h"
#include "engine/words_adapter.h"
#include "search/train_list.h"

namespace qx {

inline constexpr std::string_view kProductName = "Quarrix";
inline constexpr std::string_view kDefaultSearchField = "TXT";
// The plain text converter, and the zone file type that gives it every file no other file type
// of the zone names (the data source's ".*"): it reads those that are text and leaves the rest to
// the universal converter. "All types" means every converter's extensions and this type.
inline constexpr std::string_view kPlainTextConverter = "TxtConv";
inline constexpr std::string_view kAnyOtherFileType = "TxtConv.*";

class TSI_QX {
 public:
  // Makes the kernel ("Quarrix", program folder, settings key) and the zone list. `StartStatus`
  // is the kernel's state: 1 when the engine started. The stop flag stays the caller's and must
  // outlive the interface.
  TSI_QX(std::string program_path, std::string settings_key, int32_t& stop_requested);
  // Frees the kernel, then the zone list (which saves the zones).
  ~TSI_QX();
  TSI_QX(const TSI_QX&) = delete;
  TSI_QX& operator=(const TSI_QX&) = delete;

  // Makes the kernel anew (after plug-ins were installed or removed): its state, or 262.
  ResultCode RecreateKernel();

  // Runs a query on the zone (remembered in `SearchZone`), searching "TXT" for words without a
  // field. 1: `hits` received one descriptor per hit and `words` the words that took part, each
  // as field name, ":" and word. Otherwise 0 (the database cannot be opened), 144, 146, 147 or
  // 262.
  ResultCode Search(std::string_view zone, std::string_view query, std::vector<std::string>& words,
                    std::vector<std::string>& hits);
  // The words adapter of the first data server, borrowed from the kernel; null when none.
  TWordsAdapter* WordsAdapter();
  // The document's fields converted afresh by the data source of `SearchZone`; the caller owns the
  // block. Null when it cannot be read or while another operation runs.
  std::unique_ptr<TRecBlock> GetDocumentFields(std::string_view descriptor);
  // Removes the document from the index of `SearchZone`: its identifier, 0 when it was not found.
  uint32_t RemoveDocument(std::string_view descriptor);
  // Makes the zone current; false when there is no such zone.
  bool SelectZone(std::string_view zone);
  // Reads the zones and the kernel's database list again when another process changed them
  // (search/train_list.h, Refresh): true when the zone list was read anew; false when nothing
  // changed or an operation runs. Every zone job does so before it starts; a front calls it
  // before a search (the window does so once per query).
  bool RefreshZones();
  // The current zone's status text with the progress of the running job; "" before the zone list
  // is loaded.
  std::string StatusText() const;
  uint32_t TotalCount() const { return TotalDocs; }

  // Lets the data source walk the zone's lists without indexing; the callback hears of every
  // document found and once more at the end. The kernel's answer (1 when the data source exists,
  // else 0), or 262.
  ResultCode CountDocuments(std::string_view zone, std::string_view file_types,
                            std::string_view dirs, std::string_view dirs_exclude,
                            TProgressCallback callback);
  // Creates the zone's database, adds the zone (status "Creating") and indexes it: 1, or the
  // kernel's state when the database cannot be created (257 when it exists), or 262.
  ResultCode CreateBase(std::string_view zone, std::string_view file_types, std::string_view dirs,
                        std::string_view dirs_exclude);
  // Creating, extending and updating index what is new and, once the walk of the zone saw
  // everything, remove what is gone, moved out of the zone or changed (engine/qx_kernel.h,
  // IndexData); `LastRun` tells what the last of them did. A zone folder that does not exist is
  // named in the message "Path not found: <folder>" and nothing below it is removed.
  //
  // Stores the lists in the zone and indexes what is not indexed yet; the zone becomes ready and,
  // when the indexing ran (also when stopped), updated today. The kernel's state (1 when the
  // indexing ran), or 262.
  ResultCode AppendBase(std::string_view zone, std::string_view file_types, std::string_view dirs,
                        std::string_view dirs_exclude);
  // Counts the zone's documents, then, unless stopped meanwhile, indexes what is new. 1; 256 for
  // a zone that does not exist (nothing done); 262.
  ResultCode UpdateZone(std::string_view zone);
  // Brings the given paths of the zone up to date (engine/qx_kernel.h, UpdatePaths): the changed
  // files and vanished folders that a live zone's watcher reported, each at or below a zone
  // folder. The zone's excluded folders and file types apply as in an update. 1 when the run took
  // place (also when stopped); 256 for a zone that does not exist; 259; 262; otherwise the
  // kernel's state.
  ResultCode UpdatePaths(std::string_view zone, const std::vector<std::string>& paths);
  // Builds the zone's index anew beside the old one and puts it in its place (engine/qx_kernel.h,
  // RebuildDataBase), giving back the room that removed documents take. An update does so by
  // itself once removed documents outnumber the live ones. 1 when the new index is in place; 256
  // for a zone that does not exist; 262; otherwise the kernel's state (the old index stays).
  ResultCode CompactZone(std::string_view zone);
  // Deletes a ready zone and its database: 1; 256 for a zone that does not exist; 262 while the
  // zone or the interface is busy; the kernel's answer when the database is not deleted.
  ResultCode DeleteZone(std::string_view zone);
  // Refills `Converters` with "Name|Extensions" of each converter of the first data source: 1,
  // or 262 (list unchanged).
  ResultCode ReloadConverters();

  std::unique_ptr<TqxKernel> Kernel;
  std::vector<std::string> Converters;
  std::string ProgramPath;
  std::string SettingsKey;
  int32_t& StopRequested;  // the front's stop flag, polled by every job
  uint32_t TotalDocs = 0;
  uint32_t DoneDocs = 0;
  int32_t Busy = 0;
  std::unique_ptr<TTrainList> TrainList;
  TqxKernel::IndexRunFigures LastRun;  // of the last indexing run of a zone job
  std::string SearchZone;
  ResultCode StartStatus = QX_FAILED;

 private:
  class Operation;
  class Job;

  std::unique_ptr<TqxKernel> MakeKernel() const;
  ResultCode CountZone(std::string_view file_types, std::string_view dirs,
                       std::string_view dirs_exclude, TProgressCallback callback);
  ResultCode IndexZone(std::string_view zone, std::string_view file_types, std::string_view dirs,
                       std::string_view dirs_exclude);
  ResultCode RebuildZone(const TTrain& train);
  // Copies the kernel's figures of the run that just ended and names each missing zone folder.
  void TakeRunFigures();
  bool ReadStoredZones();
  // 1 when the zone is not unavailable; else the box naming its missing folder and 259.
  ResultCode RefuseUnavailable(std::string_view zone) const;

  bool in_operation_ = false;
};

}  // namespace qx
