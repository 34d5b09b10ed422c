// The zone text that the engine opens the zone data source on: "file types|folders|excluded
// folders", each list with CR LF between its entries (a lone LF is taken as well).
//
// A file type entry is a converter name and an extension with its dot, for example "TxtConv.TXT"
// (the name ends at the first dot); the extension ".*" (kAnyOtherExtension, "TxtConv.*") stands
// for every file that no other file type of the zone names, with or without an extension.
// Entries without a dot name no extension and are dropped, as are empty entries of every list. The excluded folders are everything after the second bar.
// Parsing takes any bytes and never fails on content; only a text without its two bars is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

inline constexpr std::string_view kAnyOtherExtension = ".*";

struct ZoneFileType {
  std::string Converter;  // "TxtConv"
  std::string Extension;  // ".TXT", compared without regard to case
};

struct ZoneText {
  std::vector<ZoneFileType> FileTypes;
  std::vector<std::string> Folders;
  std::vector<std::string> ExcludedFolders;
};

// The three lists, or nothing when the text lacks one of its two bars.
std::optional<ZoneText> ParseZoneText(std::string_view text);

}  // namespace qx
