/*
 * Turns a window's bounds into comma-separated text and back, and keeps that text in the registry
 * settings. Parsing has no failure result, so only a text that is missing or empty in both hives
 * is reported as absent.
 */
#include "search/placement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "search/settings_registry.h"

namespace qx {
namespace {

std::string_view Trimmed(std::string_view text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
  // trimmed as blanks.
  const auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// strtol of a part: the leading decimal number, 0 for garbage, clamped to the 32-bit range.
int32_t LeadingNumber(std::string_view part) {
  const std::string text(Trimmed(part));
  const long value = std::strtol(text.c_str(), nullptr, 10);
  // Clamping comes before the narrowing cast, so where long has 64 bits "3000000000" gives
  // 2147483647 instead of wrapping to a negative number.
  return static_cast<int32_t>(std::clamp<long>(value, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::string FormatPlacement(const Placement& placement) {
  return std::to_string(placement.left) + ',' + std::to_string(placement.top) + ',' +
         std::to_string(placement.width) + ',' + std::to_string(placement.height);
}

Placement ParsePlacement(std::string_view text) {
  Placement placement;
  int32_t* const targets[] = {&placement.left, &placement.top, &placement.width, &placement.height};
  for (int32_t* target : targets) {
    // Without a further comma, find gives npos and substr takes the whole rest. "10,,x" gives left
    // 10, top 0 and width 0, and height keeps its default 0; a fifth part is ignored.
    const std::size_t comma = text.find(',');
    *target = LeadingNumber(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return placement;
}

std::optional<Placement> ReadPlacement(std::string_view key, std::string_view name) {
  std::string text = RegReadString(RegRoot::CurrentUser, key, name);
  if (text.empty()) text = RegReadString(RegRoot::LocalMachine, key, name);
  if (text.empty()) return std::nullopt;
  return ParsePlacement(text);
}

bool WritePlacement(std::string_view key, std::string_view name, const Placement& placement) {
  return RegWriteStr(RegRoot::CurrentUser, key, name, FormatPlacement(placement));
}

}  // namespace qx
