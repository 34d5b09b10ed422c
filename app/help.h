// The program's help: one HTML page per help context in the "help" folder of the program folder
// ("<context>.html"), opened in the desktop's browser through the shell's "open" verb.
// Contexts: 1010 main window, 1015 queries, 1020 zone manager, 1050-1080 the wizard pages,
// 1120 options. User-interface thread only.
#pragma once

#include <string>

namespace qx {

// The page of a help context below the program folder.
std::string HelpPagePath(const std::string& program_path, int context);
// Opens it; false when the page is missing or no browser could be started.
bool ShowHelpTopic(const std::string& program_path, int context);

}  // namespace qx
