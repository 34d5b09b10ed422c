/*
 * Cuts the text at its first two bars and turns each section into a list; later bars stay in the
 * last section.
 */
#include "datasource/zone_text.h"

#include "platform/line_list.h"

namespace qx {

std::optional<ZoneText> ParseZoneText(std::string_view text) {
  const size_t first_bar = text.find('|');
  if (first_bar == std::string_view::npos) return std::nullopt;
  const size_t second_bar = text.find('|', first_bar + 1);
  if (second_bar == std::string_view::npos) return std::nullopt;

  ZoneText zone;
  for (const std::string& entry : SplitLineList(text.substr(0, first_bar))) {
    const size_t dot = entry.find('.');
    // The extension keeps its dot: "TxtConv.TXT" gives "TxtConv" and ".TXT", while "TxtConv." has
    // nothing after its dot and is dropped.
    if (dot == std::string::npos || dot + 1 == entry.size()) continue;
    zone.FileTypes.push_back({entry.substr(0, dot), entry.substr(dot)});
  }
  zone.Folders = SplitLineList(text.substr(first_bar + 1, second_bar - first_bar - 1));
  zone.ExcludedFolders = SplitLineList(text.substr(second_bar + 1));
  return zone;
}

}  // namespace qx
