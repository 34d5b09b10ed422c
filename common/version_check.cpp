#include "common/version_check.h"

#include <string>
#include <vector>

#include "common/descriptor.h"

namespace qx {

namespace {

// The lines of a text, ended by CR, LF or CR LF; a break at the very end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
  return lines;
}

}  // namespace

bool MatchVersionEntry(std::string_view entry, std::string_view version_list) {
  std::string version(entry);
  const std::string name = NextField(version);
  const std::vector<std::string_view> lines = SplitLines(version_list);
  if (lines.empty() || version.empty() || name.empty()) return false;
  for (const std::string_view line : lines) {
    std::string line_version(line);
    // std::string compares bytes as unsigned characters.
    if (NextField(line_version) == name && version >= line_version) return true;
  }
  return false;
}

bool CheckEnvironment(std::string_view environment, std::string_view version_list) {
  const std::vector<std::string_view> lines = SplitLines(environment);
  return lines.size() >= 2 && MatchVersionEntry(lines[1], version_list);
}

}  // namespace qx
