// The machine hive of an installation: what the program needs to start and the defaults that the
// options dialog restores.
//
// All values go below SettingsKey in HKEY_LOCAL_MACHINE, in one atomic edit of the hive. What
// belongs to the installation is written every time: "Path" (the program folder), "Dictionary"
// of QXDataServer (the absolute Dict folder), "QX_HOMEPAGE" (the installed help pages), and the
// lists "DataServers" and "DataSources" with QXDataServer and DS_QX first (other entries, such as
// later plug-ins, stay behind them). The user-interface defaults and "KP_HOMEPAGE" are written
// only where a value is missing, so an administrator's changes survive a new run. Running it again
// on the same program folder changes nothing.
#pragma once

#include <string>

namespace qx {

// The web search service the main window's menu opens, until an administrator sets another.
inline constexpr const char* kWebSearchPage = "https://duckduckgo.com/";

// Writes the values above for the program folder (an absolute path). False when the machine hive
// cannot be written (then nothing changed).
bool WriteMachineSettings(const std::string& program_folder);

}  // namespace qx
