#include "datasource/zone_text.h"

namespace qx {

std::vector<std::string> SplitZoneList(std::string_view list) {
  std::vector<std::string> entries;
  while (!list.empty()) {
    const size_t end = list.find_first_of("\r\n");
    const std::string_view entry = list.substr(0, end);
    if (!entry.empty()) entries.emplace_back(entry);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return entries;
}

std::optional<ZoneText> ParseZoneText(std::string_view text) {
  const size_t first_bar = text.find('|');
  if (first_bar == std::string_view::npos) return std::nullopt;
  const size_t second_bar = text.find('|', first_bar + 1);
  if (second_bar == std::string_view::npos) return std::nullopt;

  ZoneText zone;
  for (const std::string& entry : SplitZoneList(text.substr(0, first_bar))) {
    const size_t dot = entry.find('.');
    if (dot == std::string::npos || dot + 1 == entry.size()) continue;
    zone.FileTypes.push_back({entry.substr(0, dot), entry.substr(dot)});
  }
  zone.Folders = SplitZoneList(text.substr(first_bar + 1, second_bar - first_bar - 1));
  zone.ExcludedFolders = SplitZoneList(text.substr(second_bar + 1));
  return zone;
}

}  // namespace qx
