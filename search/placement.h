// A window's placement as stored in the settings: the text "Left,Top,Width,Height".
//
// The text is four decimal integers joined by commas without spaces, stored in a string value
// named after the window ("FMain", "FBrows"). Reading is lenient like the C library's strtol:
// each comma-separated part is trimmed and its leading number taken, garbage and missing parts
// give 0. The windows restore a placement with ReadPlacement: only Left and Top, or all four bounds
// when HasSize() (a placement with a zero width or height leaves the window as it is).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

struct Placement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool HasSize() const { return width != 0 && height != 0; }
  bool operator==(const Placement&) const = default;
};

std::string FormatPlacement(const Placement& placement);
Placement ParsePlacement(std::string_view text);

// The placement stored under key, value name, in the user hive, else in the machine hive;
// nullopt when neither holds a text.
std::optional<Placement> ReadPlacement(std::string_view key, std::string_view name);
// Stores the placement text in the user hive (RegWriteStr, with its access-denied message).
bool WritePlacement(std::string_view key, std::string_view name, const Placement& placement);

}  // namespace qx
