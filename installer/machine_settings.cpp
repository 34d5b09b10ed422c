/*
 * Prepares everything the machine hive needs, then writes it in a single RegistryEdit. The two
 * lists are read from the hive and reordered, and the interface defaults are collected in a table,
 * before the edit begins. Inside the edit the installation's own values are overwritten, defaults
 * fill only the gaps, and both lists are replaced.
 */
#include "installer/machine_settings.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/component_names.h"
#include "engine/registry_list.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/string_list_names.h"
#include "search/settings_registry.h"

namespace qx {
namespace {

// One value that is written only if the hive does not have it yet.
struct Default {
  std::string key;  // below SettingsKey
  std::string name;
  RegValue value;
};

// Text and Number leave the field of the other kind empty or zero; the write loop picks the field
// by `kind`.
RegValue Text(std::string_view text) { return {RegValue::Kind::String, std::string(text), 0}; }
RegValue Number(uint32_t number) { return {RegValue::Kind::Dword, {}, number}; }

// The four values of a font: family, character set (1, the default set), size in points, and
// colour as 0x00BBGGRR.
void AddFont(std::vector<Default>& defaults, std::string_view key, std::string_view font,
             uint32_t size, uint32_t colour) {
  // The font name is a prefix of the value names: "EditFont" gives EditFontName, EditFontCharset,
  // EditFontSize and EditFontColor, so several fonts can share one key.
  const std::string prefix(font);
  defaults.push_back({std::string(key), prefix + "Name", Text("Sans Serif")});
  defaults.push_back({std::string(key), prefix + "Charset", Number(1)});
  defaults.push_back({std::string(key), prefix + "Size", Number(size)});
  defaults.push_back({std::string(key), prefix + "Color", Number(colour)});
}

std::vector<Default> UserInterfaceDefaults() {
  std::vector<Default> defaults = {
      {"Config\\Common", "Options", Number(0)},
      {"Config\\Common", "HistoryLength", Number(20)},
      {"Config\\Common", "KP_HOMEPAGE", Text(kWebSearchPage)},
      {"Config\\Browser", "DocsOnPage", Number(10)},
      {"Config\\Browser", "PagesInList", Number(5)},
      {"Config\\Browser", "TextStrings", Number(5)},
  };
  AddFont(defaults, "Config\\Common", "EditFont", 11, 0x00000000);
  AddFont(defaults, "Config\\Browser", "HeaderFont", 11, 0x00800000);  // navy
  AddFont(defaults, "Config\\Browser", "TextFont", 10, 0x00000000);
  AddFont(defaults, "Config\\Browser", "CommonFont", 9, 0x00404040);  // dark grey
  return defaults;
}

// An empty name gives SettingsKey itself, without a trailing backslash, which is how "Path" gets
// written at the top level.
std::string SubKey(std::string_view name) {
  std::string key(SettingsKey);
  if (!name.empty()) {
    key += '\\';
    key += name;
  }
  return key;
}

// The list with `first` at its head and every other entry after it, in its old order.
std::vector<std::string> ListWithFirst(std::string_view key, std::string_view first) {
  std::vector<std::string> list = ReadRegistryList(RegRoot::LocalMachine, key);
  // Removes every copy, so the insertion below leaves exactly one: A, X, B, X with X first becomes
  // X, A, B.
  std::erase(list, std::string(first));
  list.insert(list.begin(), std::string(first));
  return list;
}

// Replaces the list key whole, so that no entry of a longer old list stays behind.
void PutList(RegistryEditor& edit, const std::string& key, const std::vector<std::string>& list) {
  edit.DeleteKey(key);
  // The count has to match the entries written below it, which are numbered from index 0 through
  // ListEntryName.
  edit.SetDword(key, kListCountName, static_cast<uint32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) edit.SetString(key, ListEntryName(i), list[i]);
}

}  // namespace

bool WriteMachineSettings(const std::string& program_folder) {
  const std::string servers_key = SubKey("DataServers");
  const std::string sources_key = SubKey("DataSources");
  // The old lists must be read before PutList deletes their keys, or the entries of other plug-ins
  // would be lost.
  const std::vector<std::string> servers = ListWithFirst(servers_key, kZoneDataServer);
  const std::vector<std::string> sources = ListWithFirst(sources_key, kZoneDataSource);
  const std::vector<Default> defaults = UserInterfaceDefaults();

  return RegistryEdit(RegRoot::LocalMachine, [&](RegistryEditor& edit) {
           edit.SetString(SubKey(""), "Path", program_folder);
           edit.SetString(SubKey(kZoneDataServer), "Dictionary", JoinPath(program_folder, "Dict"));
           edit.SetString(SubKey("Config\\Common"), "QX_HOMEPAGE",
                          "file://" + JoinPath(program_folder, "help/index.html"));
           for (const Default& value : defaults) {
             RegValue existing;
             // Only presence counts here: `existing` is not looked at, so a value equal to an old
             // default is kept too.
             if (edit.Get(SubKey(value.key), value.name, existing)) continue;
             // Text and Number are the only makers of defaults, so whatever is not a String is a
             // Dword. A new kind would need its own branch.
             if (value.value.kind == RegValue::Kind::String) {
               edit.SetString(SubKey(value.key), value.name, value.value.text);
             } else {
               edit.SetDword(SubKey(value.key), value.name, value.value.number);
             }
           }
           PutList(edit, servers_key, servers);
           PutList(edit, sources_key, sources);
         }) == RegResult::Ok;
}

}  // namespace qx
