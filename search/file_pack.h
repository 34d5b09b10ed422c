// Installing a plug-in: a further converter library that registers its own components.
//
// `TQXFilePack::Install` takes a file by its extension (compared in upper case): a shared library
// (".SO", this platform's form of a component library) is registered in place through its
// "DllRegisterServer", and the converters it serves join the zone data source's list
// ("Converters" in DS_QX.ini, search/plugin_converters.h) once, behind the entries there, so
// that the data source uses them; a plug-in pack (".QXP") is recognised but nothing is installed,
// its format being unsettled; anything else is ignored. A failed registration, or a list that
// cannot be written, is reported by a message box titled "The Quarrix!".
// Callers: the window program's "/R" switch and quarrix-cli install-plugin. Single thread.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// Loads the library, calls its "DllRegisterServer" and unloads it: true when the export exists and
// answered S_OK; false when the library does not load, lacks the export or the call failed.
bool RegisterServerDll(const std::string& library_path);

class TQXFilePack {
 public:
  enum class InstallResult { Registered, Failed, NotALibrary };

  // settings_key is the program's registry key: its machine settings name the program folder and
  // the zone data source whose list gets the converters.
  InstallResult Install(std::string_view settings_key, const std::string& file_name);
};

}  // namespace qx
