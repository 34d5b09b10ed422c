// The stored string list of an ini section: an integer "Count" and entries "Data0", "Data1", ...
// (platform/string_list_names.h). Both functions work on a loaded IniFile; the caller saves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"

namespace qx {

// The non-empty entries below Count, in index order. Only entries actually stored are looked at,
// so a damaged Count of two billion costs nothing.
std::vector<std::string> ReadIniList(const IniFile& ini, std::string_view section);

// Writes text as entry Count and Count + 1 (a negative Count holds no entries) and, when asked,
// gives the new Count. False when Count is at the top of the range and nothing was written.
bool AppendToIniList(IniFile& ini, std::string_view section, std::string_view text,
                     int32_t* new_count = nullptr);

}  // namespace qx
