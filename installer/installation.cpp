/*
 * Runs the installation steps in an order they depend on: resolve the folder, register the
 * libraries, then write the data source settings and the machine hive. Each failure returns at
 * once with a message, and the steps already done are not undone.
 */
#include "installer/installation.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "installer/data_source_settings.h"
#include "installer/machine_settings.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/guid.h"
#include "platform/registry.h"
#include "search/plugin_converters.h"

namespace qx {
namespace {

std::string AbsolutePath(const std::string& path) {
  // With a null buffer realpath allocates the result by malloc, hence the free deleter; a path
  // that cannot be resolved gives "".
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

InstallationResult Failed(std::string failure) { return {false, {}, std::move(failure)}; }

}  // namespace

InstallationResult CompleteInstallation(const std::string& program_folder) {
  const std::string folder = AbsolutePath(program_folder);
  if (folder.empty() || !DirectoryExists(folder)) {
    return Failed("the program folder " + program_folder + " does not exist");
  }
  const std::string hive = HivePath(RegRoot::LocalMachine);
  // Must come before WriteDataSourceSettings, which asks the registered converters for their
  // names.
  for (const char* library :
       {kConverterLibraryFile, kDocumentConverterLibraryFile, kDataSourceLibraryFile}) {
    const std::string path = JoinPath(folder, library);
    if (!FileExists(path)) return Failed(path + " is missing");
    const HRESULT registered = RegisterServerLibrary(path);
    if (FAILED(registered)) {
      // The cast prints the code as an unsigned decimal: 0x80004005 appears as 2147500037, not as
      // a negative number.
      return Failed("cannot register " + path + " in " + hive + " (error " +
                    std::to_string(static_cast<uint32_t>(registered)) + ")");
    }
  }
  const std::vector<std::string> plugin_entries =
      LibraryConverterEntries(JoinPath(folder, kDocumentConverterLibraryFile));
  if (!WriteDataSourceSettings(folder, plugin_entries)) {
    return Failed("cannot write the data source settings in " + folder);
  }
  if (!WriteMachineSettings(folder)) return Failed("cannot write the machine settings in " + hive);
  return {true, folder, {}};
}

}  // namespace qx
