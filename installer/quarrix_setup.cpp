// quarrix-setup: completes an installation after its files are in place (installer/installation.h).
//
//   quarrix-setup [PROGRAM_FOLDER]
//
// Without an argument the program folder is the one installed beside this program
// (<prefix>/bin/../QUARRIX_PROGRAM_FOLDER). Exit status 0 on success; 1 with a message on stderr
// otherwise; 2 for a wrong command line.
#include <cstdio>
#include <string>

#include "installer/installation.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/system_info.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: quarrix-setup [PROGRAM_FOLDER]\n");
    return 2;
  }
  const std::string program_folder =
      argc == 2 ? argv[1] : qx::JoinPath(qx::ExecutableFolder(), "../" QUARRIX_PROGRAM_FOLDER);
  const qx::InstallationResult result = qx::CompleteInstallation(program_folder);
  if (!result.Ok) {
    std::fprintf(stderr, "quarrix-setup: %s\n", result.Failure.c_str());
    return 1;
  }
  std::printf("Quarrix set up: program folder %s, machine settings %s\n", result.ProgramFolder.c_str(),
              qx::HivePath(qx::RegRoot::LocalMachine).c_str());
  return 0;
}
