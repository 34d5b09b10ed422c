/*
 * Keeps a string list in one ini section, where the stored count bounds reading and picks the next
 * append's slot.
 */
#include "platform/ini_list.h"

#include <algorithm>
#include <limits>

#include "platform/string_list_names.h"

namespace qx {

std::vector<std::string> ReadIniList(const IniFile& ini, std::string_view section) {
  const int32_t count = ini.ReadInteger(section, kListCountName, 0);
  std::vector<std::string> entries;
  for (const std::string& key : ListEntryNamesBelow(ini.ReadSectionKeys(section), count)) {
    std::string entry = ini.ReadString(section, key);
    // Skipping blanks shifts later entries: Data0=a, Data1 empty, Data2=b gives {a, b}, so result
    // positions may differ from entry numbers.
    if (!entry.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

bool AppendToIniList(IniFile& ini, std::string_view section, std::string_view text,
                     int32_t* new_count) {
  const int32_t count = std::max(ini.ReadInteger(section, kListCountName, 0), 0);
  // Must precede both writes, as count + 1 would overflow.
  if (count == std::numeric_limits<int32_t>::max()) return false;
  ini.WriteInteger(section, kListCountName, count + 1);
  // Uses the old count: a missing Count writes Data0 and Count=1.
  ini.WriteString(section, ListEntryName(static_cast<std::size_t>(count)), text);
  if (new_count) *new_count = count + 1;
  return true;
}

}  // namespace qx
