// TextSet: a hash set of texts that is searched with a string_view, without making a string for
// each lookup (the words adapter's word lists).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qx {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

}  // namespace qx
