// The "Startup" group of the desktop: a small interpreter of the group macros the program sends
// to add itself to or remove itself from the programs started at login, carried out as XDG
// autostart entries ($XDG_CONFIG_HOME/autostart/<title>.desktop).
//
// A macro is one or more lines joined by CR LF, each a command in square brackets:
//   [ShowGroup("Startup",7)]              makes "Startup" the group the next commands work on
//   [AddItem(<command line>,<title>)]     writes the entry <title>.desktop starting the command
//   [DeleteItem(<title>)]                 removes the entry <title>.desktop
// The command line is a program path, in double quotes when it holds blanks, then its arguments
// separated by blanks; the title follows the last comma. A title names a file: it must not be
// empty, hold "/" or control characters, or begin with ".". The whole macro is read before
// anything is done: a line that is not understood, an item command outside the "Startup" group or
// a refused title leaves the autostart folder untouched. No Qt; any thread that owns the files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// Carries out the macro; true when every line was understood and done (removing an entry that
// does not exist counts as done), false when nothing was done or a file could not be written.
bool RunStartupMacro(std::string_view macro);

// The autostart entry file of a title.
std::string StartupEntryPath(std::string_view title);

// The Exec value of a desktop entry that runs argv: every argument quoted by the desktop-entry
// rules where needed, "%" doubled, then escaped as a desktop-entry string.
std::string DesktopExecValue(const std::vector<std::string>& argv);

}  // namespace qx
