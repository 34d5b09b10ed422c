#include "engine/path_component.h"

#include <algorithm>

namespace qx {
namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool IsDotOrBlank(char c) { return c == '.' || c == ' '; }

}  // namespace

bool IsSafePathComponent(std::string_view name) {
  // A name that neither starts nor ends with a dot can be neither "." nor "..".
  if (name.empty() || IsDotOrBlank(name.front()) || IsDotOrBlank(name.back())) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || IsControl(c); });
}

}  // namespace qx
