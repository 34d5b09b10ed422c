/*
 * Rebuilds the converter list in the data source's ini file. Entries for the fixed ProgIDs are
 * gathered first, each with a name obtained from the converter, and the entries already listed
 * under other ProgIDs follow. All this happens in memory before the section is erased and written
 * anew. The plug-in entries are merged last, into the saved file.
 */
#include "installer/data_source_settings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/component_names.h"
#include "converters/class_ids.h"
#include "datasource/class_ids.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/string_list_names.h"
#include "search/plugin_converters.h"
#include "search/settings_ini.h"

namespace qx {
namespace {

constexpr const char* kConverterProgIds[] = {kTMSWordConvProgId, kTHtmlConvProgId,
                                             kTTxtConvProgId, kTUniConvProgId, kTRTFConvProgId};
constexpr std::string_view kConvertersSection = "Converters";

}  // namespace

bool WriteDataSourceSettings(const std::string& program_folder,
                             const std::vector<std::string>& plugin_entries) {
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
    // Matches by ProgID and not by name, so an old entry of ours under another name is dropped
    // instead of being listed twice.
    const bool ours = std::any_of(std::begin(kConverterProgIds), std::end(kConverterProgIds),
                                  [&](const char* prog_id) {
                                    return ConverterEntryProgId(entry) == prog_id;
                                  });
    if (!ours) entries.push_back(std::move(entry));
  }

  IniFile ini(file);
  if (!ini.Load()) return false;
  ini.WriteString("DataSource", "Object", kZoneDataSourceProgId);
  // A list that shrinks from 7 entries to 5 would otherwise leave the last two behind.
  ini.EraseSection(kConvertersSection);
  ini.WriteInteger(kConvertersSection, kListCountName, static_cast<int32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    ini.WriteString(kConvertersSection, ListEntryName(i), entries[i]);
  }
  // AddConverterEntries is given the path, not `ini`, so the new list must be on disk first.
  return ini.Save() && AddConverterEntries(file, plugin_entries);
}

}  // namespace qx
