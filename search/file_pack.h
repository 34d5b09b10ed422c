// Installing a plug-in: a further converter library that registers its own components.
//
// `TQXFilePack::Install` takes a file by its extension (compared in upper case): a shared library
// (".SO", this platform's form of a component library) is registered in place through its
// "DllRegisterServer"; a plug-in pack (".QXP") is recognised but nothing is installed, its format
// being unsettled; anything else is ignored. A failed registration is reported by a message box
// titled "The Quarrix!". Which converters the zone data source uses is its own settings file's
// business ("Converters" in DS_QX.ini): registering a library does not change it.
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

  // settings_key is the program's registry key (kept for the pack form, which would record what
  // it installs there).
  InstallResult Install(std::string_view settings_key, const std::string& file_name);
};

}  // namespace qx
