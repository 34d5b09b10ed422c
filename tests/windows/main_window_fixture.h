// The fixture of the main window's tests: an installed program folder whose zone data source is
// the synthetic one of the search tests (zones of generated documents, no files), the index folder
// made by the first-run setup below a private XDG data folder, the user's settings, and a main
// window made on demand. Engine events are processed and zone jobs report to the window, as in
// the program.
#pragma once

#include <QCoreApplication>

#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/main_window.h"
#include "app/program.h"
#include "engine/registry_list.h"
#include "engine/result_codes.h"
#include "platform/com_client.h"
#include "platform/messages.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "search/zone_status_hook.h"
#include "tests/engine/data_server_setup.h"
#include "tests/search/zone_source/zone_source.h"
#include "tests/windows/support/window_test.h"

namespace qx::test {

inline const std::string kKey(SettingsKey);
inline const std::string kTypes = "TxtConv.TXT";

class MainWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", env.Path("xdg").c_str(), 1);
    ASSERT_EQ(RegisterServerLibrary(QX_TEST_ZONE_SOURCE_PATH), S_OK);
    InstallDataServer(env, kKey);
    env.WriteFile("Dict/wrdstop.wrd", "the\r\n");
    program_ = env.Path("program");
    env.WriteFile("program/DS_QX.ini",
                  "[DataSource]\r\nObject=" + std::string(kZoneSourceProgId) + "\r\n");
    ASSERT_TRUE(WriteRegistryList(RegRoot::LocalMachine, kKey + "\\DataSources", {"DS_QX"}));
    ASSERT_TRUE(RegWriteStr(RegRoot::LocalMachine, kKey, "Path", program_));
    SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
    SetZoneStatusHook([this](std::string_view name, std::string_view mode) {
      if (window_ != nullptr) window_->ShowZoneStatus(name, mode);
      if (!name.empty() || mode.empty()) return;
      ++documents_;
      if (on_document_) on_document_();
    });
    ReadUserSettings(program.Settings);
    program.Settings.HistoryLength = 10;
  }

  void TearDown() override {
    CloseWindow();
    SetZoneStatusHook(nullptr);
    SetProcessMessagesHook(nullptr);
    FreeUnusedLibraries();
    unsetenv("XDG_DATA_HOME");
  }

  TFMain& OpenWindow() {
    window_ = std::make_unique<TFMain>(program);
    return *window_;
  }
  void CloseWindow() { window_.reset(); }

  // A zone over `count` generated documents in folder, made through the window's search
  // interface and shown in its zone selector.
  void MakeZone(const std::string& name, const std::string& folder, int count) {
    ASSERT_NE(program.si_qx, nullptr);
    ASSERT_EQ(program.si_qx->CreateBase(name, kTypes, ZoneFolder(folder, count), ""), QX_OK);
    window_->RefreshZoneList();
    documents_ = 0;
  }

  std::string program_;
  Program program;  // the windows' shared parts; no windows of its own
  std::unique_ptr<TFMain> window_;
  int documents_ = 0;                  // documents indexed while the window was open
  std::function<void()> on_document_;  // runs after each indexed document
};

}  // namespace qx::test
