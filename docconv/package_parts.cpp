/*
 * Picks numbered parts out of the archive's names by their numeric order and turns one part into
 * text, joining the archive's reading to the XML rules.
 */
#include "docconv/package_parts.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace qx {
namespace {

// The number between prefix and suffix of the name, or false when the name is not of that form.
bool PartNumber(std::string_view name, std::string_view prefix, std::string_view suffix,
                uint64_t& number) {
  // The length check refuses a name with nothing between prefix and suffix, and keeps the
  // subtraction below from wrapping when the two would overlap.
  if (!name.starts_with(prefix) || !name.ends_with(suffix) ||
      name.size() <= prefix.size() + suffix.size()) {
    return false;
  }
  const std::string_view digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The number must fill the whole gap: "slide12.xml" gives 12, while "slide12b.xml" is refused,
  // as is a number beyond 64 bits.
  return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

std::vector<std::string> NumberedParts(const ZipArchive& archive, std::string_view prefix,
                                       std::string_view suffix) {
  std::vector<std::pair<uint64_t, std::string>> numbered;
  for (const std::string& name : archive.Names()) {
    uint64_t number = 0;
    if (PartNumber(name, prefix, suffix, number)) numbered.emplace_back(number, name);
  }
  // Sorts by number and not by text, so slide2 comes before slide10; equal numbers, as in slide1
  // and slide01, fall back to the name.
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> names;
  for (auto& [number, name] : numbered) names.push_back(std::move(name));
  return names;
}

ZipResult AppendPartText(ZipArchive& archive, std::string_view name, const XmlTextRules& rules,
                         std::string& out) {
  std::string part;
  const ZipResult read = archive.Read(name, part);
  if (read != ZipResult::Ok) return read;
  return AppendXmlText(part, rules, out) ? ZipResult::Ok : ZipResult::Damaged;
}

}  // namespace qx
