#include "search/file_pack.h"

#include "platform/codepage.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace qx {

bool RegisterServerDll(const std::string& library_path) {
  return RegisterServerLibrary(library_path) == S_OK;
}

TQXFilePack::InstallResult TQXFilePack::Install(std::string_view /*settings_key*/,
                                                const std::string& file_name) {
  const std::string extension = AnsiUpperCase(FileExtension(file_name));
  if (extension != ".SO") return InstallResult::NotALibrary;  // ".QXP" packs included: not settled
  if (RegisterServerDll(file_name)) return InstallResult::Registered;
  ShowMessageBox(
      "Plug-ins installation failed !\nTo install plug-ins you must have Administrator "
      "privileges.\nPlease login under System Administrator and run to install plag-in again.",
      "The Quarrix!");
  return InstallResult::Failed;
}

}  // namespace qx
