// The installer's last step on a program folder in the test's temporary folder: what it writes
// into the machine hive and the data source's settings file, that a second run changes nothing,
// that it keeps what others added, and how it fails.
#include "installer/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "datasource/class_ids.h"
#include "engine/registry_list.h"
#include "installer/machine_settings.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "search/settings_ini.h"
#include "search/settings_registry.h"
#include "tests/installer/installed_program.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// A std::string, so that the tests can append subkeys with +.
const std::string kKey(SettingsKey);

// The key blocks of a hive file, sorted: equal for hives with the same keys and values, whatever
// their order in the file.
std::vector<std::string> KeyBlocks(const std::string& hive_text) {
  // A block ends at an empty line or at the next "[" line, which then opens the new block. Only
  // the order of the blocks is evened out; lines within one block keep their order and still count
  // in a comparison.
  std::vector<std::string> blocks;
  std::istringstream lines(hive_text);
  std::string line;
  std::string block;
  while (std::getline(lines, line)) {
    if (line.empty() || line.starts_with("[")) {
      if (!block.empty()) blocks.push_back(block);
      block.clear();
    }
    if (!line.empty()) block += line + "\n";
  }
  // No line follows the last block to close it, so it is added here.
  if (!block.empty()) blocks.push_back(block);
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

// A value that cannot be read fails the test but does not stop it: the empty string goes back to
// the caller and the remaining checks still run.
std::string MachineString(const std::string& key, const std::string& name) {
  std::string value;
  EXPECT_EQ(RegistryReadString(RegRoot::LocalMachine, key, name, value), RegResult::Ok)
      << key << " " << name;
  return value;
}

uint32_t MachineNumber(const std::string& key, const std::string& name) {
  uint32_t value = 0;
  EXPECT_EQ(RegistryReadDword(RegRoot::LocalMachine, key, name, value), RegResult::Ok)
      << key << " " << name;
  return value;
}

class InstallationTest : public test::QuarrixTest {
 protected:
  // By now the ComPtrs in the test body have released their objects, so libraries without any left
  // can be unloaded before the next test works with its own program folder.
  void TearDown() override { FreeUnusedLibraries(); }

  std::string IniPath() const { return JoinPath(program_, "DS_QX.ini"); }

  // Has to be the folder that the installer helpers use, since IniPath is built from it. The env
  // member belongs to the base class and therefore exists before this initializer runs.
  std::string program_ = env.Path("prefix/lib/quarrix");
};

TEST_F(InstallationTest, MakesAWorkingInstallation) {
  // An assertion, because with any other folder the checks below would look in the wrong place.
  ASSERT_EQ(test::InstallProgram(env), program_);

  EXPECT_EQ(MachineString(kKey, "Path"), program_);
  EXPECT_EQ(MachineString(kKey + "\\QXDataServer", "Dictionary"), program_ + "/Dict");
  EXPECT_EQ(ReadRegistryList(RegRoot::LocalMachine, kKey + "\\DataServers"),
            (std::vector<std::string>{"QXDataServer"}));
  EXPECT_EQ(ReadRegistryList(RegRoot::LocalMachine, kKey + "\\DataSources"),
            (std::vector<std::string>{"DS_QX"}));
  const std::string common = kKey + "\\Config\\Common";
  const std::string browser = kKey + "\\Config\\Browser";
  EXPECT_EQ(MachineNumber(common, "HistoryLength"), 20u);
  EXPECT_EQ(MachineNumber(common, "Options"), 0u);
  EXPECT_EQ(MachineNumber(browser, "DocsOnPage"), 10u);
  EXPECT_EQ(MachineNumber(browser, "PagesInList"), 5u);
  EXPECT_EQ(MachineNumber(browser, "TextStrings"), 5u);
  // The first element names the pair type, and the bare braces after it take that type. Each font
  // has four values under a common stem, such as EditFontName and EditFontSize.
  for (const auto& [key, font] : {std::pair{common, "EditFont"}, {browser, "HeaderFont"},
                                  {browser, "TextFont"}, {browser, "CommonFont"}}) {
    const std::string name(font);
    EXPECT_FALSE(MachineString(key, name + "Name").empty()) << name;
    EXPECT_EQ(MachineNumber(key, name + "Charset"), 1u) << name;
    EXPECT_GE(MachineNumber(key, name + "Size"), 8u) << name;
    // Any colour will do, so the result is dropped; the call itself still fails the test if the
    // value is missing.
    MachineNumber(key, name + "Color");
  }
  EXPECT_EQ(MachineString(common, "QX_HOMEPAGE"), "file://" + program_ + "/help/index.html");
  EXPECT_EQ(MachineString(common, "KP_HOMEPAGE"), kWebSearchPage);

  // The three libraries are registered from the program folder.
  for (const char* prog_id : {kZoneDataSourceProgId, "QXConv.TMSWordConv", "QXConv.THtmlConv",
                              "QXConv.TTxtConv", "QXConv.TUniConv", "QXConv.TRTFConv",
                              "QXDocConv.TPdfConv", "QXDocConv.TOoxmlConv", "QXDocConv.TOdfConv",
                              "QXDocConv.TEpubConv", "QXDocConv.TXlsConv"}) {
    // Creating the object goes through the registered ProgID to the library, so this checks more
    // than the presence of keys. The pointer lives for one round only, which lets TearDown unload
    // the libraries.
    ComPtr<IDispatch> object;
    EXPECT_TRUE(CreateByProgID(prog_id, object.Receive())) << prog_id;
  }

  IniFile ini(IniPath());
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString("DataSource", "Object"), kZoneDataSourceProgId);
  // QXConv's converters in their fixed order, then those of QXDocConv.
  std::vector<std::string> listed;
  IniReadList(IniPath(), "Converters", listed);
  // Each entry joins a name and a ProgID with "|". The comparison covers the order as well as the
  // content.
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "MSWordConv|QXConv.TMSWordConv", "HtmlConv|QXConv.THtmlConv",
                        "TxtConv|QXConv.TTxtConv", "UniConv|QXConv.TUniConv",
                        "RTFConv|QXConv.TRTFConv", "PdfConv|QXDocConv.TPdfConv",
                        "OoxmlConv|QXDocConv.TOoxmlConv", "OdfConv|QXDocConv.TOdfConv",
                        "EpubConv|QXDocConv.TEpubConv", "XlsConv|QXDocConv.TXlsConv"}));
}

TEST_F(InstallationTest, RunningAgainChangesNothing) {
  test::InstallProgram(env);
  // Both files are read before the next run, which would otherwise overwrite the state to compare
  // with.
  const std::string first_hive = test::TestEnvironment::ReadFile(env.MachineHive());
  const std::string first_ini = test::TestEnvironment::ReadFile(IniPath());
  ASSERT_TRUE(CompleteInstallation(program_).Ok);
  const std::string second_hive = test::TestEnvironment::ReadFile(env.MachineHive());
  // The same keys and values; the first run creates some parent keys in another order.
  EXPECT_EQ(KeyBlocks(second_hive), KeyBlocks(first_hive));
  EXPECT_EQ(test::TestEnvironment::ReadFile(IniPath()), first_ini);
  // A third run, because the key order has settled after the second: from here on the hive must
  // match byte for byte, not only block by block.
  ASSERT_TRUE(CompleteInstallation(program_).Ok);
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.MachineHive()), second_hive);
}

TEST_F(InstallationTest, KeepsWhatOthersAddedAndWhatAnAdministratorChanged) {
  const std::string folder = test::MakeProgramFolder(env);
  // Five entries are written first and then replaced by two, so that entries beyond the new count
  // would remain if the list were only shortened by its Count.
  ASSERT_TRUE(WriteRegistryList(RegRoot::LocalMachine, kKey + "\\DataSources",
                                {"Mail", "DS_QX", "Web", "Old1", "Old2"}));
  ASSERT_TRUE(WriteRegistryList(RegRoot::LocalMachine, kKey + "\\DataSources", {"Mail", "DS_QX"}));
  // 50 differs from the 20 that a fresh installation writes, so a reset would show below.
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, kKey + "\\Config\\Common", "HistoryLength",
                               50),
            RegResult::Ok);
  // Unlike the history length, the path is the installation's own value and must be replaced by
  // the new folder.
  ASSERT_EQ(RegistryWriteString(RegRoot::LocalMachine, kKey, "Path", "/old/place"),
            RegResult::Ok);
  // Holds an outdated Object, a key the installer does not know, one converter of its own and one
  // from another library.
  env.WriteFile("prefix/lib/quarrix/DS_QX.ini",
                "[DataSource]\r\nObject=Old.Class\r\nNote=kept\r\n\r\n[Converters]\r\nCount=2\r\n"
                "Data0=TxtConv|QXConv.TTxtConv\r\nData1=PdfConv|Plug.TPdfConv\r\n");

  ASSERT_TRUE(CompleteInstallation(folder).Ok);
  // The installer's own source moves to the front and is not entered twice; "Mail" stays.
  EXPECT_EQ(ReadRegistryList(RegRoot::LocalMachine, kKey + "\\DataSources"),
            (std::vector<std::string>{"DS_QX", "Mail"}));
  // The longer list's old entries are gone, not merely hidden behind Count.
  std::string stale;
  EXPECT_EQ(RegistryReadString(RegRoot::LocalMachine, kKey + "\\DataSources", "Data3", stale),
            RegResult::NotFound);
  EXPECT_EQ(MachineNumber(kKey + "\\Config\\Common", "HistoryLength"), 50u);
  EXPECT_EQ(MachineString(kKey, "Path"), folder);

  IniFile ini(IniPath());
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString("DataSource", "Object"), kZoneDataSourceProgId);
  EXPECT_EQ(ini.ReadString("DataSource", "Note"), "kept");
  // Another library's entry stays behind QXConv's; QXDocConv's converters follow it.
  EXPECT_EQ(ini.ReadInteger("Converters", "Count", 0), 11);
  EXPECT_EQ(ini.ReadString("Converters", "Data2"), "TxtConv|QXConv.TTxtConv");
  EXPECT_EQ(ini.ReadString("Converters", "Data5"), "PdfConv|Plug.TPdfConv");
  EXPECT_EQ(ini.ReadString("Converters", "Data6"), "PdfConv|QXDocConv.TPdfConv");
  // The file keeps its CR LF line ends.
  EXPECT_NE(test::TestEnvironment::ReadFile(IniPath()).find("Data5=PdfConv|Plug.TPdfConv\r\n"),
            std::string::npos);
}

TEST_F(InstallationTest, FailsWithAReason) {
  const std::string folder = test::MakeProgramFolder(env);
  // Each failure below must name what caused it, here the folder, so that the message helps
  // whoever runs the installer.
  InstallationResult missing_folder = CompleteInstallation(env.Path("nowhere"));
  EXPECT_FALSE(missing_folder.Ok);
  EXPECT_NE(missing_folder.Failure.find("nowhere"), std::string::npos);

  // A machine hive that cannot be written.
  env.WriteFile("machine.reg", "REGEDIT4\r\n");
  // Removes write permission from the owner too. Mode bits do not hold back root, so this step
  // relies on an ordinary account.
  ASSERT_EQ(chmod(env.MachineHive().c_str(), 0444), 0);
  const InstallationResult read_only = CompleteInstallation(folder);
  EXPECT_FALSE(read_only.Ok);
  EXPECT_NE(read_only.Failure.find(env.MachineHive()), std::string::npos) << read_only.Failure;
  // A failed run must leave the old hive as it was, neither emptied nor half written.
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.MachineHive()), "REGEDIT4\r\n");
  // Made writable again; otherwise the next case could fail because of the hive and not because of
  // the missing library.
  ASSERT_EQ(chmod(env.MachineHive().c_str(), 0644), 0);

  std::filesystem::remove(JoinPath(folder, kDataSourceLibraryFile));
  const InstallationResult no_library = CompleteInstallation(folder);
  EXPECT_FALSE(no_library.Ok);
  EXPECT_NE(no_library.Failure.find(kDataSourceLibraryFile), std::string::npos);
}

TEST_F(InstallationTest, SetupProgramRunsTheStep) {
  const std::string folder = test::MakeProgramFolder(env);
  // Runs the program through the shell and returns its exit code. If a signal ended it, the result
  // is -1, which matches none of the expected codes. The output is discarded because two of the
  // runs are meant to fail.
  const auto run = [](const std::string& arguments) {
    const int status = std::system((std::string(QX_SETUP_PROGRAM_PATH) + " " + arguments +
                                    " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // The quotes keep a path with spaces together as one argument.
  EXPECT_EQ(run("'" + folder + "'"), 0);
  // The value was written by another process, so this also shows that the program used the test's
  // machine hive.
  EXPECT_EQ(MachineString(kKey, "Path"), folder);
  EXPECT_EQ(run("'" + env.Path("nowhere") + "'"), 1);
  // Without quotes the shell passes two arguments. Code 2 stands for wrong usage, apart from 1 for
  // a step that failed.
  EXPECT_EQ(run("a b"), 2);
}

}  // namespace
}  // namespace qx
