// The first-run setup of a user: the user's index folder and the copy of the program folder in the
// user's settings. The window program and the terminal front both run it before they make the
// search interface.
//
// A first run is one where the user value "Path" or "DBPath" is empty: the user's zone list and
// query history start empty (their "Count" becomes 0), a new index folder is made below
// $XDG_DATA_HOME/quarrix (made with mode 0700): first "<user name>", and when that cannot be made
// (it exists already, for one) "DataBase_<milliseconds>"; when neither can be made the warning
// "Can't create DataBase path : <second candidate>" goes through the message hook and the program
// folder is used. Then "Path" and "DBPath" are written.
//
// Folders that are set but missing forget nothing: a "Path" that no longer exists (the program was
// moved) becomes the program folder; an index folder that does not exist (a disk not mounted yet)
// is kept, and the warning "The index folder <folder> cannot be found. ..." goes through the
// message hook; its zones show as unavailable until it is back. Returns the user's index folder.
// User-interface thread only.
#pragma once

#include <string>
#include <string_view>

namespace qx {

std::string RunFirstRunSetup(std::string_view program_path);

}  // namespace qx
