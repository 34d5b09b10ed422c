// The engine's string lists in the registry hives: the installed data servers and data sources
// (machine hive) and the user's databases (user hive).
//
// A list is an integer "Count" and string values "Data0" ... "Data<Count-1>" in one key
// (platform/string_list_names.h). Reading looks only at the entries actually stored below Count,
// so a damaged Count costs nothing, and skips empty ones. Writing replaces Count and the entries in
// one atomic change of the hive. No message is shown: the callers decide what a failure means.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace qx {

// The non-empty entries in index order; empty when the key, its Count or the hive is missing or
// unreadable.
std::vector<std::string> ReadRegistryList(RegRoot root, std::string_view key);

// Writes Count and one entry per item; false when the hive cannot be written (nothing changes
// then). Entries beyond the new Count that a longer list left stay, unread.
bool WriteRegistryList(RegRoot root, std::string_view key, const std::vector<std::string>& list);

// Changes of one entry of a list that several processes share (the user's databases): each is one
// read-modify-write of the hive under its lock, so entries another process stored meanwhile stay.
// Adding appends the entry unless the list holds it already; removing drops every entry equal to
// it. The list is stored again without gaps or repeated entries. False when the hive cannot be
// written.
bool AddRegistryListEntry(RegRoot root, std::string_view key, std::string_view entry);
bool RemoveRegistryListEntry(RegRoot root, std::string_view key, std::string_view entry);

}  // namespace qx
