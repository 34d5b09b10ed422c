/*
 * Installs files through TQXFilePack and checks the three outcomes: a component library is
 * registered, a file of another kind is passed over in silence, and a library that cannot be
 * registered yields one message. The result code is checked together with its effects, which are
 * the registry key of the test component and the messages collected by the test environment.
 */
#include "search/file_pack.h"

#include <string>

#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

constexpr const char* kFailureText =
    "Plug-ins installation failed !\nTo install plug-ins you must have Administrator "
    "privileges.\nPlease login under System Administrator and run to install plag-in again.";

// Reads the registry instead of trusting the result of Install.
bool AdderRegistered() {
  return RegistryKeyExists(RegRoot::ClassesRoot, "QxTest.Adder\\CLSID") == RegResult::Ok;
}

class FilePackTest : public test::QuarrixTest {};

TEST_F(FilePackTest, RegistersALibraryWhateverTheCaseOfItsExtension) {
  // The same library under an upper-case name: the extension is compared in upper case.
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(QX_TEST_COMPONENT_PATH, bytes));
  const std::string upper = env.WriteFile("PLUGIN.SO", bytes);
  for (const std::string& path : {std::string(QX_TEST_COMPONENT_PATH), upper}) {
    SCOPED_TRACE(path);
    // Removes what an earlier pass left behind; otherwise the second path could pass on the first
    // one's registration.
    RegistryDeleteKey(RegRoot::ClassesRoot, "QxTest.Adder");
    TQXFilePack pack;
    EXPECT_EQ(pack.Install("SOFTWARE\\Pellona\\The Quarrix!\\3.21.1", path),
              TQXFilePack::InstallResult::Registered);
    EXPECT_TRUE(AdderRegistered());
    EXPECT_TRUE(env.Messages().empty());
  }
}

TEST_F(FilePackTest, PacksAndOtherFilesInstallNothingAndSayNothing) {
  for (const char* name : {"pack.qxp", "PACK.QXP", "notes.txt", "library.dll", "noextension"}) {
    SCOPED_TRACE(name);
    const std::string path = env.WriteFile(name, "not a library");
    TQXFilePack pack;
    EXPECT_EQ(pack.Install("key", path), TQXFilePack::InstallResult::NotALibrary);
  }
  EXPECT_TRUE(env.Messages().empty());
  EXPECT_FALSE(AdderRegistered());
}

TEST_F(FilePackTest, AFailedRegistrationShowsTheMessageOnce) {
  const std::string not_elf = env.WriteFile("broken.so", "not a library");
  // Three ways to fail: a real library without entry points, a file that is no library, and a path
  // with no file.
  const std::string cases[] = {QX_TEST_NO_ENTRY_POINTS_PATH, not_elf, env.Path("missing.so")};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    env.ClearMessages();
    // The single message counted below covers this call and Install together, so registering
    // directly must stay silent while Install reports.
    EXPECT_FALSE(RegisterServerDll(path));
    TQXFilePack pack;
    EXPECT_EQ(pack.Install("key", path), TQXFilePack::InstallResult::Failed);
    ASSERT_EQ(env.Messages().size(), 1u);
    EXPECT_EQ(env.Messages()[0].text, kFailureText);
    EXPECT_EQ(env.Messages()[0].title, "The Quarrix!");
  }
}

}  // namespace
}  // namespace qx
