// The user's documents folder, the first folder the Search Zone wizard proposes for a new zone:
// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs when it names an existing folder, else the
// home folder. The settings file is outside input: any bytes are read safely, and a line that is
// not a plain assignment is skipped. Native bytes, without a trailing "/".
#pragma once

#include <string>
#include <string_view>

namespace qx {

// The folder named by XDG_DOCUMENTS_DIR in the text of a user-dirs.dirs file ("$HOME" expanded
// with home); "" when the text names none or names a relative path.
std::string DocumentsDirFromUserDirs(std::string_view text, const std::string& home);

std::string DocumentsFolder();

}  // namespace qx
