// The last step of an installation, run after the files are in place (scripts/install.sh runs it
// through quarrix-setup after `cmake --install`): it makes the program folder a working
// installation by registering the three plug-in libraries (their DllRegisterServer writes the
// classes root of the machine hive), writing the data source's settings file with the converters
// of both converter libraries (installer/data_source_settings.h) and the machine hive's settings
// (installer/machine_settings.h).
//
// The machine hive is the one the registry layer finds (QUARRIX_MACHINE_HIVE, else beside the
// running program). Running the step again on the same folder leaves every file as it was, so it
// may run on every installation and upgrade. Single thread; nothing throws.
#pragma once

#include <string>

namespace qx {

// The files a program folder must hold before the step can run.
inline constexpr const char* kConverterLibraryFile = "libQXConv.so";
inline constexpr const char* kDocumentConverterLibraryFile = "libQXDocConv.so";
inline constexpr const char* kDataSourceLibraryFile = "libDS_QX.so";

struct InstallationResult {
  bool Ok = false;
  std::string ProgramFolder;  // the absolute program folder
  std::string Failure;        // what went wrong, for the person installing; "" on success
};

// Completes the installation in the program folder (an existing folder; it is resolved to its
// absolute path first). Stops at the first failure.
InstallationResult CompleteInstallation(const std::string& program_folder);

}  // namespace qx
