// String lists and single values in ini files (zone databases, data sources, converters).
//
// A list is the integer key "Count" and string keys "Data0" ... "Data<Count-1>" in one section.
// Each function loads the file once, does its work and, when it changes something, saves it once
// (an atomic replace). A missing file reads as an empty one and a file that cannot be read reads
// as "" or an empty list; a change that cannot be written answers 0 (QX_FAILED) or false, success
// 1 (QX_OK), so an empty list written is told from a failure. Nothing throws and no message is
// shown. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result_codes.h"

namespace qx {

// The value, or "" when the file, section or key is missing.
std::string IniReadString(const std::string& file, std::string_view section, std::string_view key);

// Clears list, then appends every non-empty entry Data0 ... Data<Count-1>; returns Count as stored
// (0 when missing or not a number, or when the file cannot be read).
int32_t IniReadList(const std::string& file, std::string_view section,
                    std::vector<std::string>& list);

// Writes "Count" and one "Data" key per entry: 1, or 0 when the file cannot be written. Keys beyond
// the new Count that a longer list left are ignored by readers.
ResultCode IniWriteList(const std::string& file, std::string_view section,
                        const std::vector<std::string>& list);

// Adds text as entry "Data<n>" of a list of n entries and writes Count = n + 1, which `new_count`
// receives: 1, or 0 when the file cannot be read or written (`new_count` is then 0). A negative
// Count counts as an empty list.
ResultCode IniAppendToList(const std::string& file, std::string_view section, std::string_view text,
                           int32_t& new_count);

// Erases the section and writes "Count" = 0; true when the file could be read and written.
bool IniClearList(const std::string& file, std::string_view section);

}  // namespace qx
