// Whether a name given by a user or a settings file can serve as one file or folder name of ours.
//
// Database names become folders below the database root, and data source names the names of their
// settings files; a name that could leave that folder or hide in it must never reach the file
// system. Pure; any bytes are accepted.
#pragma once

#include <string_view>

namespace qx {

// True for exactly one safe path component: not empty, not "." or "..", no "/", no control
// characters (bytes below 0x20, and 0x7F), neither starting nor ending with a dot or a blank.
bool IsSafePathComponent(std::string_view name);

}  // namespace qx
