/*
 * Searches, checks and cuts byte texts; nothing here keeps state between calls. The name checks
 * build on one another: IsValidZoneName asks IsValidName first, then applies its own rules.
 * ReplaceAll also converts the zone lists to and from their stored form.
 */
#include "search/text_utilities.h"

#include <algorithm>

namespace qx {

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
  // An empty pattern would be found again and again without moving pos, so the loop would never
  // end.
  if (pattern.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t found = text.find(pattern); found != std::string_view::npos;
       found = text.find(pattern, pos)) {
    out.append(text, pos, found - pos);
    out.append(replacement);
    pos = found + pattern.size();
  }
  out.append(text, pos);
  return out;
}

bool IsValidName(std::string_view text) {
  constexpr std::string_view kForbidden = ":;,\\\"/?*><|[]^=";
  if (text.find_first_not_of(' ') == std::string_view::npos) return false;  // empty or spaces
  return text.find_first_of(kForbidden) == std::string_view::npos;
}

bool HasOuterBlanks(std::string_view text) {
  return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

bool IsValidZoneName(std::string_view name) {
  const bool has_control = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  // IsValidName must stay first: it turns an empty name away before front and back are read.
  return IsValidName(name) && !has_control && !HasOuterBlanks(name) && name.front() != '.' &&
         name.back() != '.';
}

std::string QuoteIfSpaced(std::string_view path) {
  if (path.find(' ') == std::string_view::npos) return std::string(path);
  std::string quoted;
  quoted.reserve(path.size() + 2);
  quoted += '"';
  quoted.append(path);
  quoted += '"';
  return quoted;
}

std::string CutBefore(std::string& text, std::string_view separator) {
  const std::size_t found = separator.empty() ? std::string::npos : text.find(separator);
  if (found == std::string::npos) return {};
  // With "a|b|c" and "|" this returns "a" and leaves "b|c". A text that starts with the separator
  // also returns "", but loses the separator.
  std::string before = text.substr(0, found);
  text.erase(0, found + separator.size());
  return before;
}

}  // namespace qx
