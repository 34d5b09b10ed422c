/*
 * Builds a program folder in the test's temporary folder from the freshly built plug-ins and the
 * source dictionary, then runs the installer's last step on it, so tests can start from an
 * installed program.
 */
#include "tests/installer/installed_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/installation.h"
#include "platform/files.h"

namespace qx::test {

std::string MakeProgramFolder(const TestEnvironment& env) {
  namespace fs = std::filesystem;
  const std::string folder = env.Path("prefix/lib/quarrix");
  fs::create_directories(folder);
  // copy_file throws when its target exists, so one environment can hold a single program folder.
  fs::copy_file(QX_CONV_LIBRARY_PATH, JoinPath(folder, kConverterLibraryFile));
  fs::copy_file(QX_DOCCONV_LIBRARY_PATH, JoinPath(folder, kDocumentConverterLibraryFile));
  fs::copy_file(QX_DS_QX_LIBRARY_PATH, JoinPath(folder, kDataSourceLibraryFile));
  // Without the recursive option this takes the files directly in Dict and skips subfolders.
  fs::copy(JoinPath(SourceDataDir(), "Dict"), JoinPath(folder, "Dict"));
  return folder;
}

std::string InstallProgram(const TestEnvironment& env) {
  const std::string folder = MakeProgramFolder(env);
  const InstallationResult result = CompleteInstallation(folder);
  // EXPECT, not ASSERT: a fatal assertion cannot be used in a function that returns a value.
  EXPECT_TRUE(result.Ok) << result.Failure;
  return result.ProgramFolder;
}

}  // namespace qx::test
