/*
 * Keeps lists of strings as a count and numbered values in one registry key. Reading and writing a
 * whole list go to the hive directly, while adding or removing one entry hands a callback to
 * ChangeList, which reads, edits and stores the list inside a single RegistryEdit. Both readers
 * skip empty and unreadable entries, so an item's position in the returned vector can differ from
 * the number it is stored under.
 */
#include "engine/registry_list.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/string_list_names.h"

namespace qx {
namespace {

// The list as an edit of the hive sees it, read like ReadRegistryList.
std::vector<std::string> ListInEdit(const RegistryEditor& edit, std::string_view key) {
  RegValue count;
  std::vector<std::string> names;
  if (!edit.Get(key, kListCountName, count) || count.kind != RegValue::Kind::Dword ||
      !edit.ListValues(key, names)) {
    return {};
  }
  std::vector<std::string> list;
  // The count is taken as signed here too: a stored 0xFFFFFFFF becomes -1 and yields no entries.
  for (const std::string& name : ListEntryNamesBelow(names, static_cast<int32_t>(count.number))) {
    RegValue entry;
    if (edit.Get(key, name, entry) && entry.kind == RegValue::Kind::String && !entry.text.empty()) {
      list.push_back(entry.text);
    }
  }
  return list;
}

// Replaces the stored list by `list`, dropping the entries numbered beyond it.
void StoreInEdit(RegistryEditor& edit, std::string_view key, const std::vector<std::string>& list) {
  std::vector<std::string> names;
  edit.ListValues(key, names);
  // The limit INT32_MAX also takes in entries above the stored count. Without this, shrinking a
  // list from five items to three would leave Data3 and Data4 behind, to come back as soon as the
  // count grew again.
  for (const std::string& name : ListEntryNamesBelow(names, INT32_MAX)) edit.DeleteValue(key, name);
  edit.SetDword(key, kListCountName, static_cast<uint32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) edit.SetString(key, ListEntryName(i), list[i]);
}

bool ChangeList(RegRoot root, std::string_view key,
                const std::function<void(std::vector<std::string>&)>& change) {
  return RegistryEdit(root, [&](RegistryEditor& edit) {
           std::vector<std::string> list;
           // A folder listed twice would be two databases: the list keeps its first entry.
           for (std::string& entry : ListInEdit(edit, key)) {
             if (std::find(list.begin(), list.end(), entry) == list.end()) {
               list.push_back(std::move(entry));
             }
           }
           // The list is stored even when the callback changes nothing, which also repairs it: a
           // count of 4 with "a", an empty entry, "a" and "b" is stored again as a count of 2 with
           // "a" and "b".
           change(list);
           StoreInEdit(edit, key, list);
         }) == RegResult::Ok;
}

}  // namespace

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

bool AddRegistryListEntry(RegRoot root, std::string_view key, std::string_view entry) {
  return ChangeList(root, key, [&](std::vector<std::string>& list) {
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.emplace_back(entry);
  });
}

bool RemoveRegistryListEntry(RegRoot root, std::string_view key, std::string_view entry) {
  return ChangeList(root, key, [&](std::vector<std::string>& list) { std::erase(list, entry); });
}

}  // namespace qx
