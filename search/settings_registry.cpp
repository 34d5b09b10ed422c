/*
 * Turns the registry layer's RegResult codes into plain values, and into a message box when access
 * is denied. Single reads check the result themselves, while writes of strings, integers and lists
 * pass theirs through Written. The list reader is built on the single-value readers and so shares
 * their messages.
 */
#include "search/settings_registry.h"

#include "platform/messages.h"
#include "platform/string_list_names.h"

namespace qx {
namespace {

// Shows the access-denied text of an operation; "prefix" carries the spaces that the read and the
// write texts differ in.
void ShowAccessDenied(std::string_view prefix, std::string_view key) {
  std::string text(prefix);
  text.append(key);
  text += ')';
  ShowMessageBox(text);
}

constexpr std::string_view kReadStringDenied = "ERROR_ACCESS_DENIED   RegReadString(";
constexpr std::string_view kReadIntDenied = "ERROR_ACCESS_DENIED   RegReadInt(";
constexpr std::string_view kWriteDenied = "ERROR_ACCESS_DENIED  RegWriteStr(";

// Only AccessDenied brings up a box; any other failure is reported just by the false returned.
bool Written(RegResult result, std::string_view key) {
  if (result == RegResult::AccessDenied) ShowAccessDenied(kWriteDenied, key);
  return result == RegResult::Ok;
}

}  // namespace

std::string RegReadString(RegRoot hive, std::string_view key, std::string_view name) {
  std::string text;
  const RegResult result = RegistryReadString(hive, key, name, text);
  if (result == RegResult::AccessDenied) ShowAccessDenied(kReadStringDenied, key);
  return result == RegResult::Ok ? text : std::string();
}

int32_t RegReadInt(RegRoot hive, std::string_view key, std::string_view name) {
  uint32_t number = 0;
  const RegResult result = RegistryReadDword(hive, key, name, number);
  if (result == RegResult::AccessDenied) ShowAccessDenied(kReadIntDenied, key);
  // The bits are kept: a stored 0xFFFFFFFF reads as -1, and RegWriteInt casts -1 back to the same
  // value.
  return result == RegResult::Ok ? static_cast<int32_t>(number) : 0;
}

bool RegWriteStr(RegRoot hive, std::string_view key, std::string_view name, std::string_view text) {
  return Written(RegistryWriteString(hive, key, name, text), key);
}

bool RegWriteInt(RegRoot hive, std::string_view key, std::string_view name, int32_t value) {
  return Written(RegistryWriteDword(hive, key, name, static_cast<uint32_t>(value)), key);
}

int32_t RegReadList(RegRoot hive, std::string_view key, std::vector<std::string>& list) {
  const int32_t count = RegReadInt(hive, key, kListCountName);
  // A denied read has already shown its box and given 0, so stopping here avoids a second one. A
  // negative Count is returned as stored, with list untouched.
  if (count <= 0) return count;
  std::vector<std::string> names;
  // Count is returned even though nothing is appended, so callers must take the number of entries
  // from list, not from the result.
  if (RegistryListValues(hive, key, names) != RegResult::Ok) return count;
  for (const std::string& name : ListEntryNamesBelow(names, count)) {
    std::string entry = RegReadString(hive, key, name);
    if (!entry.empty()) list.push_back(std::move(entry));
  }
  return count;
}

ResultCode RegWriteList(RegRoot hive, std::string_view key, const std::vector<std::string>& list) {
  // One edit gives one result for the whole list, so a denied write shows a single box, not one
  // per entry.
  const RegResult result = RegistryEdit(hive, [&](RegistryEditor& edit) {
    edit.SetDword(key, kListCountName, static_cast<uint32_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) edit.SetString(key, ListEntryName(i), list[i]);
  });
  return Written(result, key) ? QX_OK : QX_FAILED;
}

}  // namespace qx
