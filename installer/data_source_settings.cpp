#include "installer/data_source_settings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/converter_info.h"
#include "converters/class_ids.h"
#include "convkit/conv_interface.h"
#include "datasource/class_ids.h"
#include "engine/data_source_adapter.h"
#include "platform/com_client.h"
#include "platform/com_ptr.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/string_list_names.h"
#include "search/settings_ini.h"
#include "search/si_qx.h"

namespace qx {
namespace {

constexpr const char* kConverterProgIds[] = {kTMSWordConvProgId, kTHtmlConvProgId,
                                             kTTxtConvProgId, kTUniConvProgId, kTRTFConvProgId};
constexpr std::string_view kConvertersSection = "Converters";

// The name the converter of the ProgID gives itself, asked from a new object.
std::optional<std::string> ConverterName(const char* prog_id) {
  ComPtr<IDispatch> dispatch;
  ComPtr<ITAbstractConv> converter;
  if (!CreateByProgID(prog_id, dispatch.Receive()) || dispatch.As(converter) != S_OK) {
    return std::nullopt;
  }
  const std::string environment =
      std::string(kCallerIdentification) + "\r\n" + std::string(kDataSourceContract);
  void* info = nullptr;
  if (converter->Initialize(environment.c_str()) != S_OK || converter->GetInfo(&info) != S_OK ||
      !info) {
    return std::nullopt;
  }
  std::string name = static_cast<const TConverterInfo*>(info)->Name;
  if (name.empty()) return std::nullopt;
  return name;
}

std::string ProgIdOf(const std::string& entry) { return entry.substr(entry.rfind('|') + 1); }

}  // namespace

bool WriteDataSourceSettings(const std::string& program_folder) {
  std::vector<std::string> entries;
  for (const char* prog_id : kConverterProgIds) {
    const std::optional<std::string> name = ConverterName(prog_id);
    if (!name) return false;
    entries.push_back(*name + "|" + prog_id);
  }
  FreeUnusedLibraries();

  const std::string file = JoinPath(program_folder, std::string(kZoneDataSource) + ".ini");
  std::vector<std::string> listed;
  IniReadList(file, kConvertersSection, listed);
  for (std::string& entry : listed) {
    const bool ours = std::any_of(std::begin(kConverterProgIds), std::end(kConverterProgIds),
                                  [&](const char* prog_id) { return ProgIdOf(entry) == prog_id; });
    if (!ours) entries.push_back(std::move(entry));
  }

  IniFile ini(file);
  if (!ini.Load()) return false;
  ini.WriteString("DataSource", "Object", kZoneDataSourceProgId);
  ini.EraseSection(kConvertersSection);
  ini.WriteInteger(kConvertersSection, kListCountName, static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    ini.WriteString(kConvertersSection, ListEntryName(i), entries[i]);
  }
  return ini.Save();
}

}  // namespace qx
