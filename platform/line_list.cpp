/*
 * Converts between line-broken text and a list of entries.
 */
#include "platform/line_list.h"

namespace qx {

std::vector<std::string> SplitLineList(std::string_view list) {
  std::vector<std::string> entries;
  while (!list.empty()) {
    const size_t end = list.find_first_of("\r\n");
    const std::string_view entry = list.substr(0, end);
    if (!entry.empty()) entries.emplace_back(entry);
    if (end == std::string_view::npos) break;
    // Only one byte goes, so CR LF leaves an empty piece that the check above drops.
    list.remove_prefix(end + 1);
  }
  return entries;
}

std::string JoinLineList(const std::vector<std::string>& entries) {
  std::string joined;
  for (const std::string& entry : entries) {
    // Leading empty entries add no break.
    if (!joined.empty()) joined += "\r\n";
    joined += entry;
  }
  return joined;
}

}  // namespace qx
