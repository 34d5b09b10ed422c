#include "datasource/zone_data_source.h"

#include <malloc.h>

#include <algorithm>
#include <optional>

#include "datasource/class_ids.h"
#include "datasource/conversion_pool.h"
#include "datasource/folder_walker.h"
#include "datasource/zone_descriptor.h"
#include "datasource/zone_schema.h"
#include "datasource/zone_text.h"
#include "platform/codepage.h"
#include "platform/com_client.h"
#include "platform/com_guard.h"
#include "platform/files.h"
#include "platform/system_info.h"

namespace qx {
namespace {

constexpr std::string_view kTitle = "Zone Data Source";
constexpr std::string_view kVersion = "1.0.0.1";

// Converting ahead: at most this many workers, each with this many documents ahead of the caller
// at most, and the files being converted ahead and the blocks that wait for the caller hold at
// most this many bytes (datasource/conversion_pool.h).
constexpr int kMostWorkers = 4;
constexpr size_t kAheadPerWorker = 8;
constexpr int64_t kAheadBytes = int64_t{16} << 20;
// The documents the caller must take in a row (GetData for what Next handed out) before any is
// converted ahead: a lone changed file among indexed ones costs no conversion of its neighbour.
constexpr size_t kTakenBeforeAhead = 2;

// Workers for the processors this thread may use: none on one processor.
size_t ConversionWorkers() {
  const int processors = UsableProcessors();
  return processors < 2 ? 0 : static_cast<size_t>(std::min(processors, kMostWorkers));
}

// The converter of the first file type whose extension the path has, when the set holds it;
// else that of the first file type for any other file (kAnyOtherExtension).
const std::string* ConverterForFile(const ZoneText& zone, ConverterSet& converters,
                                    std::string_view path) {
  const std::string extension = FileExtension(path);
  for (const std::string_view wanted : {std::string_view(extension), kAnyOtherExtension}) {
    if (wanted.empty()) continue;
    for (const ZoneFileType& type : zone.FileTypes) {
      if (!AnsiSameText(type.Extension, wanted)) continue;
      if (const std::string* name = converters.FindName(type.Converter)) return name;
    }
  }
  return nullptr;
}

bool StopRequested(const int32_t* stop_flag) { return stop_flag && *stop_flag != 0; }

}  // namespace

ZoneDataSource::ZoneDataSource() : schema_(MakeZoneSchema()) {
  info_.ProgId = kZoneDataSourceProgId;
  info_.Title = kTitle;
  info_.Version = kVersion;
}

ZoneDataSource::~ZoneDataSource() { pool_.reset(); }

HRESULT ZoneDataSource::Initialize(const char* name, const char* program_dir, const char* caller) {
  return GuardHResult([&] {
    const std::string source_name = name ? name : "";
    // The name becomes a file name below, and a slash in it would move the settings path to
    // another folder.
    if (source_name.empty() || source_name.find('/') != std::string::npos) return E_INVALIDARG;
    info_.Name = source_name;
    environment_ = caller ? caller : "";
    environment_ += "\r\n";
    environment_ += kDataSourceContract;
    settings_file_ = JoinPath(program_dir ? program_dir : "", source_name + ".ini");
    // Converters loaded earlier were initialised with the old environment text, so they are
    // dropped and loaded anew on next use. Blocks still out end with them.
    converters_.Clear();
    converters_loaded_ = false;
    return S_OK;
  });
}

ConverterSet& ZoneDataSource::Converters() {
  if (!converters_loaded_) {
    // Set before loading, so that a Load that throws is not repeated on each later call.
    converters_loaded_ = true;
    converters_.Load(settings_file_, environment_);
  }
  return converters_;
}

int32_t ZoneDataSource::Open(const char* zone_text, TProgressCallback callback,
                             const int32_t* stop_flag) {
  return CatchAll(0, [&] {
    stop_flag_ = stop_flag;
    const std::optional<ZoneText> zone = ParseZoneText(zone_text ? zone_text : "");
    if (!zone) return 0;
    FolderWalker walker;
    for (const std::string& excluded : zone->ExcludedFolders) walker.SkipFolder(excluded);
    walker.SkipFolder(JoinPath(DataHome(), "quarrix"));

    const auto take = [&](const WalkedFile& file) {
      if (StopRequested(stop_flag)) return false;
      if (const std::string* converter = ConverterForFile(*zone, Converters(), file.Path)) {
        pending_.push_back(
            {MakeZoneDescriptor(*converter, DosTimeStamp(file.Modified), file.Path), file.Size});
        ++info_.DocumentCount;
        info_.TotalSize += file.Size;
        if (callback) callback(info_.DocumentCount, info_.TotalSize, file.Path.c_str());
      }
      return true;
    };
    for (const std::string& folder : zone->Folders) {
      if (!walker.Walk(folder, take)) break;
    }
    walks_complete_ = walks_complete_ && walker.Complete();
    for (const std::string& missing : walker.MissingFolders()) {
      missing_folders_ += missing;
      missing_folders_ += "\r\n";
    }
    info_.Opened = true;
    return 1;
  });
}

int32_t ZoneDataSource::Next(const char** descriptor) {
  if (!descriptor) return kNoMoreDocuments;
  *descriptor = nullptr;
  PassCurrent();
  if (pending_.empty()) return kNoMoreDocuments;
  current_ = std::move(pending_.front().Descriptor);
  pending_.pop_front();
  current_queued_ = queued_ > 0;
  if (current_queued_) --queued_;
  current_taken_ = false;
  *descriptor = current_.c_str();
  return 0;
}

void ZoneDataSource::PassCurrent() {
  if (current_queued_) pool_->SkipFirst();
  current_queued_ = false;
  if (!current_taken_) {
    // The caller passed a document by (already indexed): it is not taking every document.
    taken_in_a_row_ = 0;
    ahead_ = 0;
  }
  current_taken_ = true;
  current_.clear();
  if (StopRequested(stop_flag_)) StopConvertingAhead();
}

void ZoneDataSource::StopConvertingAhead() {
  if (pool_) pool_->Clear();
  queued_ = 0;
  current_queued_ = false;
  taken_in_a_row_ = 0;
  ahead_ = 0;
}

void ZoneDataSource::ConvertFurtherAhead() {
  if (++taken_in_a_row_ < kTakenBeforeAhead) return;
  if (!pool_) {
    if (!workers_) workers_ = ConversionWorkers();
    if (*workers_ == 0) return;
    try {
      pool_ = std::make_unique<ConversionPool>(*workers_, kAheadBytes, WorkerConversions());
    } catch (const std::exception&) {
      workers_ = 0;  // no threads to be had: every document is converted when asked for
      return;
    }
  }
  ahead_ = std::clamp(ahead_ * 2, size_t{1}, *workers_ * kAheadPerWorker);
  for (; queued_ < ahead_ && queued_ < pending_.size(); ++queued_) {
    pool_->Add(pending_[queued_].Descriptor, pending_[queued_].Size);
  }
}

ConversionPool::ConversionFactory ZoneDataSource::WorkerConversions() const {
  // The settings are copied: the workers read nothing the caller's thread may change.
  return [this, settings_file = settings_file_, environment = environment_] {
    auto converters = std::make_shared<ConverterSet>();
    converters->Load(settings_file, environment);
    return [this, converters](const std::string& descriptor, std::unique_ptr<TRecBlock>& block) {
      return Convert(*converters, descriptor, block);
    };
  };
}

HRESULT ZoneDataSource::Convert(ConverterSet& converters, const std::string& descriptor,
                                std::unique_ptr<TRecBlock>& block) const {
  std::unique_ptr<TRecBlock> made = converters.Convert(descriptor);
  if (!made) return S_FALSE;
  ApplyZoneSchema(schema_, *made);
  block = std::move(made);
  return S_OK;
}

HRESULT ZoneDataSource::FreeData(TRecBlock** block) {
  if (!block) return E_POINTER;
  const auto out = std::find_if(handed_out_.begin(), handed_out_.end(),
                                [&](const std::unique_ptr<TRecBlock>& own) {
                                  return own.get() == *block;
                                });
  if (!*block || out == handed_out_.end()) return E_INVALIDARG;
  const bool big = BlockBytes(**out) >= (1 << 20);
  handed_out_.erase(out);
  if (big) malloc_trim(0);
  *block = nullptr;
  return S_OK;
}

HRESULT ZoneDataSource::Close() {
  pool_.reset();
  StopConvertingAhead();
  workers_.reset();
  stop_flag_ = nullptr;
  pending_.clear();
  current_.clear();
  current_taken_ = true;
  info_.Opened = false;
  info_.DocumentCount = 0;
  info_.TotalSize = 0;
  walks_complete_ = true;
  missing_folders_.clear();
  return S_OK;
}

HRESULT ZoneDataSource::GetData(const char* descriptor, TRecBlock** block) {
  if (!block) return E_POINTER;
  *block = nullptr;
  return GuardHResult([&] {
    const std::string wanted = descriptor ? descriptor : "";
    std::unique_ptr<TRecBlock> made;
    const HRESULT answer = !current_taken_ && wanted == current_
                               ? TakeCurrent(made)
                               : Convert(Converters(), wanted, made);
    if (answer != S_OK || !made) return answer == S_OK ? S_FALSE : answer;
    handed_out_.push_back(std::move(made));
    *block = handed_out_.back().get();
    return S_OK;
  });
}

HRESULT ZoneDataSource::TakeCurrent(std::unique_ptr<TRecBlock>& block) {
  current_taken_ = true;
  const bool stopping = StopRequested(stop_flag_);
  // The documents after it go to the workers before this one is waited for.
  if (!stopping) ConvertFurtherAhead();
  std::optional<ConversionPool::Result> converted;
  if (current_queued_) {
    current_queued_ = false;
    converted = pool_->TakeFirst();
  }
  // On a stop the document a worker converts is still taken, the ones after it are dropped.
  if (stopping) StopConvertingAhead();
  if (!converted) return Convert(Converters(), current_, block);
  block = std::move(converted->Block);
  return converted->Answer;
}

int32_t ZoneDataSource::GetInfo(int32_t index, int32_t what, void** out) {
  if (!out) return 0;
  *out = nullptr;
  if ((what & kInfoConverters) != 0) {
    // A negative index is answered without loading the converters; one past the end gives null
    // from Info, and so 0.
    if (index >= 0) {
      *out = const_cast<TConverterInfo*>(Converters().Info(static_cast<size_t>(index)));
    }
  } else if (what == kInfoSchema && index == 0) {
    *out = &schema_;
  } else if (what == kInfoRecord && index == 0) {
    *out = &info_;
  } else if (what == kInfoWalk && index == 0) {
    // walks_complete_ starts out true, so the opened flag keeps a source that has walked nothing
    // from reporting a complete walk.
    walk_.Complete = info_.Opened && walks_complete_ ? 1 : 0;
    walk_.MissingFolders = missing_folders_.c_str();
    *out = &walk_;
  }
  return *out ? 1 : 0;
}

HRESULT ZoneDataSource::Finish() {
  // The converters have to be released before unused libraries are freed, as a library with live
  // objects stays loaded.
  Close();
  converters_.Clear();
  converters_loaded_ = true;  // released for good: nothing loads them again
  // The converter library stays loaded only while converters live.
  FreeUnusedLibraries();
  return S_OK;
}

}  // namespace qx
