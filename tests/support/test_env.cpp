/*
 * Sets up a test's surroundings in the constructor and takes them down in the destructor. The
 * folder comes first, because both hive paths and each file helper build on it. The message hook
 * writes into this object, so it must be replaced before the object goes.
 */
#include "tests/support/test_env.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/files.h"

namespace qx::test {

TestEnvironment::TestEnvironment() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quarrix-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern then holds the real folder name.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
  dir_ = pattern;
  machine_hive_ = Path("machine.reg");
  user_hive_ = Path("user.reg");
  setenv("QUARRIX_MACHINE_HIVE", machine_hive_.c_str(), 1);
  setenv("QUARRIX_USER_HIVE", user_hive_.c_str(), 1);
  previous_hook_ = SetMessageBoxHook([this](std::string_view text, std::string_view title) {
    messages_.push_back({std::string(text), std::string(title)});
  });
}

TestEnvironment::~TestEnvironment() {
  SetMessageBoxHook(std::move(previous_hook_));
  unsetenv("QUARRIX_MACHINE_HIVE");
  unsetenv("QUARRIX_USER_HIVE");
  std::error_code ignored;
  // A test may have taken rights from the folder, which would stop its removal. Errors are
  // ignored, so the destructor does not throw.
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

std::string TestEnvironment::Path(std::string_view name) const { return JoinPath(dir_, name); }

std::string TestEnvironment::WriteFile(std::string_view name, std::string_view content) const {
  const std::string path = Path(name);
  MakeDirectories(FileFolderPart(path));
  if (!ReplaceFileAtomically(path, content)) ADD_FAILURE() << "cannot write " << path;
  return path;
}

std::string TestEnvironment::ReadFile(const std::string& path) {
  std::string content;
  ReadWholeFile(path, content);
  return content;
}

std::string SourceDataDir() {
  const char* dir = getenv("QUARRIX_TEST_DATA");
  // The environment variable wins over the built-in folder.
  return dir ? dir : QUARRIX_SOURCE_DATA_DIR;
}

}  // namespace qx::test
