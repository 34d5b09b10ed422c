/*
 * Each call loads its own IniFile, reads or edits it in memory, and the writers report success
 * only after Save has succeeded.
 */
#include "search/settings_ini.h"

#include "platform/ini_file.h"
#include "platform/ini_list.h"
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
  list = ReadIniList(ini, section);
  return ini.ReadInteger(section, kListCountName, 0);
}

int32_t IniWriteList(const std::string& file, std::string_view section,
                     const std::vector<std::string>& list) {
  IniFile ini(file);
  if (!ini.Load()) return 0;
  const auto count = static_cast<int32_t>(list.size());
  ini.WriteInteger(section, kListCountName, count);
  for (std::size_t i = 0; i < list.size(); ++i) ini.WriteString(section, ListEntryName(i), list[i]);
  // Saving an empty list also gives 0, so 0 alone does not tell a caller that the write failed.
  return ini.Save() ? count : 0;
}

int32_t IniAppendToList(const std::string& file, std::string_view section, std::string_view text) {
  IniFile ini(file);
  if (!ini.Load()) return 0;
  const int32_t count = AppendToIniList(ini, section, text);
  // && binds tighter than ?:, so a count of 0 skips Save and leaves the file as it was.
  return count != 0 && ini.Save() ? count : 0;
}

bool IniClearList(const std::string& file, std::string_view section) {
  IniFile ini(file);
  if (!ini.Load()) return false;
  // The section goes first because erasing it after the write would take the new Count away too.
  ini.EraseSection(section);
  ini.WriteInteger(section, kListCountName, 0);
  return ini.Save();
}

}  // namespace qx
