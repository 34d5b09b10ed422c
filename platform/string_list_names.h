// Names of the entries of a stored string list, shared by the registry and ini lists.
//
// A stored list is an integer "Count" and string entries "Data0", "Data1", ... up to Count - 1.
// A reader must not trust Count (a damaged file may claim two billion entries), so it looks only
// at the entry names actually stored and picks those that name an index below Count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

inline constexpr std::string_view kListCountName = "Count";

// "Data" followed by the index in decimal.
std::string ListEntryName(std::size_t index);

// The stored names among names that are list entries ("Data" in any letter case and a decimal
// index without sign or leading zeros) with an index below count, ordered by index, each once.
std::vector<std::string> ListEntryNamesBelow(const std::vector<std::string>& names, int64_t count);

}  // namespace qx
