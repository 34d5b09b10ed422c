#include "engine/registry_list.h"

#include <cstdint>

#include "platform/string_list_names.h"

namespace qx {

std::vector<std::string> ReadRegistryList(RegRoot root, std::string_view key) {
  uint32_t count = 0;
  std::vector<std::string> names;
  if (RegistryReadDword(root, key, kListCountName, count) != RegResult::Ok ||
      RegistryListValues(root, key, names) != RegResult::Ok) {
    return {};
  }
  // Count is stored as a DWORD but means a signed number: "negative" counts hold nothing.
  std::vector<std::string> list;
  for (const std::string& name : ListEntryNamesBelow(names, static_cast<int32_t>(count))) {
    std::string entry;
    if (RegistryReadString(root, key, name, entry) == RegResult::Ok && !entry.empty()) {
      list.push_back(std::move(entry));
    }
  }
  return list;
}

bool WriteRegistryList(RegRoot root, std::string_view key, const std::vector<std::string>& list) {
  return RegistryEdit(root, [&](RegistryEditor& edit) {
           edit.SetDword(key, kListCountName, static_cast<uint32_t>(list.size()));
           for (size_t i = 0; i < list.size(); ++i) edit.SetString(key, ListEntryName(i), list[i]);
         }) == RegResult::Ok;
}

}  // namespace qx
