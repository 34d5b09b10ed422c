#include "datasource/zone_data_source.h"

#include <optional>

#include "datasource/class_ids.h"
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

ZoneDataSource::~ZoneDataSource() = default;

HRESULT ZoneDataSource::Initialize(const char* name, const char* program_dir, const char* caller) {
  return GuardHResult([&] {
    const std::string source_name = name ? name : "";
    if (source_name.empty() || source_name.find('/') != std::string::npos) return E_INVALIDARG;
    info_.Name = source_name;
    environment_ = caller ? caller : "";
    environment_ += "\r\n";
    environment_ += kDataSourceContract;
    settings_file_ = JoinPath(program_dir ? program_dir : "", source_name + ".ini");
    converters_.Clear();
    converters_loaded_ = false;
    return S_OK;
  });
}

ConverterSet& ZoneDataSource::Converters() {
  if (!converters_loaded_) {
    converters_loaded_ = true;
    converters_.Load(settings_file_, environment_);
  }
  return converters_;
}

int32_t ZoneDataSource::Open(const char* zone_text, TProgressCallback callback,
                             const int32_t* stop_flag) {
  return CatchAll(0, [&] {
    const std::optional<ZoneText> zone = ParseZoneText(zone_text ? zone_text : "");
    if (!zone) return 0;
    FolderWalker walker;
    for (const std::string& excluded : zone->ExcludedFolders) walker.SkipFolder(excluded);
    walker.SkipFolder(JoinPath(DataHome(), "quarrix"));

    const auto take = [&](const WalkedFile& file) {
      if (StopRequested(stop_flag)) return false;
      if (const std::string* converter = ConverterForFile(*zone, Converters(), file.Path)) {
        pending_.push_back(MakeZoneDescriptor(*converter, DosTimeStamp(file.Modified), file.Path));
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
  if (pending_.empty()) return kNoMoreDocuments;
  current_ = std::move(pending_.front());
  pending_.pop_front();
  *descriptor = current_.c_str();
  return 0;
}

HRESULT ZoneDataSource::FreeData(TRecBlock** block) {
  if (!block) return E_POINTER;
  if (!converters_.Release(*block)) return E_INVALIDARG;
  *block = nullptr;
  return S_OK;
}

HRESULT ZoneDataSource::Close() {
  pending_.clear();
  current_.clear();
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
    TRecBlock* made = Converters().Convert(descriptor ? descriptor : "");
    if (!made) return S_FALSE;
    try {
      ApplyZoneSchema(schema_, *made);
    } catch (...) {
      converters_.Release(made);
      throw;
    }
    *block = made;
    return S_OK;
  });
}

int32_t ZoneDataSource::GetInfo(int32_t index, int32_t what, void** out) {
  if (!out) return 0;
  *out = nullptr;
  if ((what & kInfoConverters) != 0) {
    if (index >= 0) {
      *out = const_cast<TConverterInfo*>(Converters().Info(static_cast<size_t>(index)));
    }
  } else if (what == kInfoSchema && index == 0) {
    *out = &schema_;
  } else if (what == kInfoRecord && index == 0) {
    *out = &info_;
  } else if (what == kInfoWalk && index == 0) {
    walk_.Complete = info_.Opened && walks_complete_ ? 1 : 0;
    walk_.MissingFolders = missing_folders_.c_str();
    *out = &walk_;
  }
  return *out ? 1 : 0;
}

HRESULT ZoneDataSource::Finish() {
  Close();
  converters_.Clear();
  converters_loaded_ = true;  // released for good: nothing loads them again
  // The converter library stays loaded only while converters live.
  FreeUnusedLibraries();
  return S_OK;
}

}  // namespace qx
