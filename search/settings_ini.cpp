/*
 * Wraps each ini operation in its own short-lived IniFile: load, read or change, then save if
 * something changed. No state is kept between calls, so a change made to the file elsewhere is
 * seen by the next call.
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
  // Cleared before the load, so a file that cannot be read leaves no entries from an earlier call.
  list.clear();
  IniFile ini(file);
  if (!ini.Load()) return 0;
  list = ReadIniList(ini, section);
  return ini.ReadInteger(section, kListCountName, 0);
}

ResultCode IniWriteList(const std::string& file, std::string_view section,
                        const std::vector<std::string>& list) {
  IniFile ini(file);
  if (!ini.Load()) return QX_FAILED;
  ini.WriteInteger(section, kListCountName, static_cast<int32_t>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) ini.WriteString(section, ListEntryName(i), list[i]);
  return ini.Save() ? QX_OK : QX_FAILED;
}

ResultCode IniAppendToList(const std::string& file, std::string_view section, std::string_view text,
                           int32_t& new_count) {
  new_count = 0;
  IniFile ini(file);
  int32_t count = 0;
  // The chain stops at the first failure, and count stays local until Save succeeds: an entry
  // appended but not saved still reports 0.
  if (!ini.Load() || !AppendToIniList(ini, section, text, &count) || !ini.Save()) return QX_FAILED;
  new_count = count;
  return QX_OK;
}

bool IniClearList(const std::string& file, std::string_view section) {
  IniFile ini(file);
  if (!ini.Load()) return false;
  // This drops the old entries too, so Count has to be written after it.
  ini.EraseSection(section);
  ini.WriteInteger(section, kListCountName, 0);
  return ini.Save();
}

}  // namespace qx
