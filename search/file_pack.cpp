#include "search/file_pack.h"

#include <vector>

#include "platform/codepage.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "search/plugin_converters.h"

namespace qx {
namespace {

// Adds the library's converters to the zone data source's list; true also when it serves none or
// no data source is installed under the key.
bool ListConverters(std::string_view settings_key, const std::string& library_path) {
  const std::vector<std::string> entries = LibraryConverterEntries(library_path);
  const std::string settings_file = ZoneDataSourceSettingsFile(settings_key);
  return entries.empty() || settings_file.empty() || AddConverterEntries(settings_file, entries);
}

}  // namespace

bool RegisterServerDll(const std::string& library_path) {
  return RegisterServerLibrary(library_path) == S_OK;
}

TQXFilePack::InstallResult TQXFilePack::Install(std::string_view settings_key,
                                                const std::string& file_name) {
  const std::string extension = AnsiUpperCase(FileExtension(file_name));
  if (extension != ".SO") return InstallResult::NotALibrary;  // ".QXP" packs included: not settled
  if (RegisterServerDll(file_name) && ListConverters(settings_key, file_name)) {
    return InstallResult::Registered;
  }
  ShowMessageBox(
      "Plug-ins installation failed !\nTo install plug-ins you must have Administrator "
      "privileges.\nPlease login under System Administrator and run to install plag-in again.",
      "The Quarrix!");
  return InstallResult::Failed;
}

}  // namespace qx
