#include "engine/block_list.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/number.h"

namespace qx {
namespace {

constexpr std::string_view kSection = "Base";
constexpr std::string_view kCountKey = "Count";
constexpr std::string_view kDataPrefix = "Data";

// The entry number of a key "Data<n>" (n written as the list writes it), or nothing.
std::optional<int32_t> EntryNumber(std::string_view key) {
  if (key.size() <= kDataPrefix.size() || !AnsiSameText(key.substr(0, kDataPrefix.size()), kDataPrefix)) {
    return std::nullopt;
  }
  const std::string_view digits = key.substr(kDataPrefix.size());
  const std::optional<int32_t> number = ParseInt32(digits);
  if (!number || *number < 0 || std::to_string(*number) != digits) return std::nullopt;
  return number;
}

int32_t ListCount(const IniFile& ini) { return std::max(ini.ReadInteger(kSection, kCountKey, 0), 0); }

}  // namespace

std::vector<std::string> ReadBlockList(const std::string& ini_path) {
  IniFile ini(ini_path);
  if (!ini.Load()) return {};
  const int32_t count = ListCount(ini);
  // Walk the keys that exist rather than every number below a count the file may exaggerate.
  std::map<int32_t, std::string> entries;
  for (const std::string& key : ini.ReadSectionKeys(kSection)) {
    const std::optional<int32_t> number = EntryNumber(key);
    if (number && *number < count && !entries.contains(*number)) {
      entries[*number] = ini.ReadString(kSection, key);
    }
  }
  std::vector<std::string> blocks;
  for (auto& [number, path] : entries) {
    if (!path.empty()) blocks.push_back(std::move(path));
  }
  return blocks;
}

bool ClearBlockList(const std::string& ini_path) {
  IniFile ini(ini_path);
  if (!ini.Load()) return false;
  ini.EraseSection(kSection);
  ini.WriteInteger(kSection, kCountKey, 0);
  return ini.Save();
}

bool AppendToBlockList(const std::string& ini_path, const std::string& base_path) {
  IniFile ini(ini_path);
  if (!ini.Load()) return false;
  const int32_t count = ListCount(ini);
  if (count == INT32_MAX) return false;
  ini.WriteString(kSection, std::string(kDataPrefix) + std::to_string(count), base_path);
  ini.WriteInteger(kSection, kCountKey, count + 1);
  return ini.Save();
}

}  // namespace qx
