// The list of a database's word index blocks, kept in its "database.ini".
//
// Section "Base" holds "Count" and the block base paths (folder, "/", block name, no extension) as
// "Data0", "Data1", ...; empty or missing entries are skipped when the list is read, and entries at
// or beyond "Count" do not count. Each function loads the file once and saves it at most once.
#pragma once

#include <string>
#include <vector>

namespace qx {

inline constexpr const char* kDatabaseIniName = "database.ini";
// The lock file that every writer of "database.ini" takes (platform/file_write_lock.h).
inline constexpr const char* kDatabaseIniLockName = "database.ini.lock";

// The block base paths in list order (empty when the file or section is missing or unreadable).
std::vector<std::string> ReadBlockList(const std::string& ini_path);
// Replaces the section by an empty list ("Count" = 0). False when the file cannot be written.
bool ClearBlockList(const std::string& ini_path);
// Appends a base path: "Data" + the old count receives it and "Count" grows by one. False when the
// file cannot be read or written.
bool AppendToBlockList(const std::string& ini_path, const std::string& base_path);

}  // namespace qx
