/*
 * Makes the entry names of a stored list and finds them again among arbitrary names. The work
 * grows with the names given, not with the claimed count.
 */
#include "platform/string_list_names.h"

#include <map>
#include <optional>

#include "platform/codepage.h"
#include "platform/number.h"

namespace qx {
namespace {

constexpr std::string_view kEntryPrefix = "Data";

// The index an entry name stands for, when it is one written by ListEntryName.
std::optional<int32_t> EntryIndex(std::string_view name) {
  if (name.size() <= kEntryPrefix.size()) return std::nullopt;
  if (!AnsiSameText(name.substr(0, kEntryPrefix.size()), kEntryPrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kEntryPrefix.size());
  const std::optional<int32_t> index = ParseInt32(digits);
  // Turning the number back into text refuses other spellings of it: Data07 parses as 7, but "7"
  // differs from "07".
  if (!index || *index < 0 || std::to_string(*index) != digits) return std::nullopt;
  return index;
}

}  // namespace

std::string ListEntryName(std::size_t index) {
  return std::string(kEntryPrefix) + std::to_string(index);
}

std::vector<std::string> ListEntryNamesBelow(const std::vector<std::string>& names, int64_t count) {
  std::map<int32_t, std::string> by_index;
  for (const std::string& name : names) {
    const std::optional<int32_t> index = EntryIndex(name);
    // The map sorts by number, so Data10 follows Data9, and emplace keeps the first name of an
    // index: data3 after Data3 is dropped.
    if (index && *index < count) by_index.emplace(*index, name);
  }
  std::vector<std::string> ordered;
  ordered.reserve(by_index.size());
  for (auto& [index, name] : by_index) ordered.push_back(std::move(name));
  return ordered;
}

}  // namespace qx
