// File checks of the user-interface code. Paths are native bytes, never recoded.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// Whether path is a regular file that can be opened for reading (opened without blocking and
// closed again at once, so a FIFO or device never hangs the caller).
bool CanOpenFile(const std::string& path);

// Whether text is an absolute path: "/" first and longer than the root alone.
bool IsDrivePath(std::string_view text);

}  // namespace qx
