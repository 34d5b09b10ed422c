// Lists kept as text with a line break between entries: the zone lists ("file types", folders,
// excluded folders) and the lists the data source reports. CR LF is written; CR, LF and CR LF
// are all read as a break. Pure functions over any bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The entries of a list, empty ones dropped.
std::vector<std::string> SplitLineList(std::string_view list);
// The entries joined with CR LF between them.
std::string JoinLineList(const std::vector<std::string>& entries);

}  // namespace qx
