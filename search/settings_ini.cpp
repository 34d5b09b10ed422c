#include "search/settings_ini.h"

#include <algorithm>
#include <limits>

#include "platform/ini_file.h"
#include "platform/string_list_names.h"

namespace qx {

std::string IniReadString(const std::string& file, std::string_view section, std::string_view key) {
  IniFile ini(file);
  if (!ini.Load()) return {};
  return ini.ReadString(section, key);
}

int32_t IniReadList(const std::string& file, std::string_view section,
                    std::vector<std::string>& list) {
  list.clear();
  IniFile ini(file);
  if (!ini.Load()) return 0;
  const int32_t count = ini.ReadInteger(section, kListCountName, 0);
  for (const std::string& key : ListEntryNamesBelow(ini.ReadSectionKeys(section), count)) {
    std::string entry = ini.ReadString(section, key);
    if (!entry.empty()) list.push_back(std::move(entry));
  }
  return count;
}

int32_t IniWriteList(const std::string& file, std::string_view section,
                     const std::vector<std::string>& list) {
  IniFile ini(file);
  if (!ini.Load()) return 0;
  const auto count = static_cast<int32_t>(list.size());
  ini.WriteInteger(section, kListCountName, count);
  for (std::size_t i = 0; i < list.size(); ++i) ini.WriteString(section, ListEntryName(i), list[i]);
  return ini.Save() ? count : 0;
}

int32_t IniAppendToList(const std::string& file, std::string_view section, std::string_view text) {
  IniFile ini(file);
  if (!ini.Load()) return 0;
  // A negative Count holds no entries; one at the top of the range cannot take another.
  const int32_t count = std::max(ini.ReadInteger(section, kListCountName, 0), 0);
  if (count == std::numeric_limits<int32_t>::max()) return 0;
  ini.WriteInteger(section, kListCountName, count + 1);
  ini.WriteString(section, ListEntryName(static_cast<std::size_t>(count)), text);
  return ini.Save() ? count + 1 : 0;
}

bool IniClearList(const std::string& file, std::string_view section) {
  IniFile ini(file);
  if (!ini.Load()) return false;
  ini.EraseSection(section);
  ini.WriteInteger(section, kListCountName, 0);
  return ini.Save();
}

}  // namespace qx
