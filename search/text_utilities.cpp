#include "search/text_utilities.h"

namespace qx {

std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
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
  std::string before = text.substr(0, found);
  text.erase(0, found + separator.size());
  return before;
}

}  // namespace qx
