#include <QComboBox>
#include <QMenu>

#include <stdlib.h>

#include "app/main_window.h"
#include "app/settings.h"
#include "app/program.h"
#include "platform/registry.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "tests/windows/shots/studio.h"

namespace qx::test {

// The main window over two zones (folders with only their "database.ini", enough for the zone
// list), closed, with the zone manager open, during a job, with a line of the live zones' watch,
// and its program menu.
QX_SCREENSHOTS(main) {
  const TestEnvironment& env = studio.Env();
  const std::string key(SettingsKey);
  setenv("XDG_DATA_HOME", env.Path("xdg").c_str(), 1);
  RegWriteStr(RegRoot::LocalMachine, key, "Path", SourceDataDir());
  RegWriteStr(RegRoot::CurrentUser, key, "Path", SourceDataDir());
  RegWriteStr(RegRoot::CurrentUser, key, "DBPath", env.Path("db"));
  std::vector<std::string> zones;
  for (const char* name : {"Documents", "Mail archive"}) {
    zones.push_back(env.Path(std::string("db/") + name));
    env.WriteFile(std::string("db/") + name + "/database.ini",
                  std::string("[DataBase]\r\nName=") + name + "\r\nShedule=1\r\n");
  }
  // Like the writes above, unchecked: a scene without its zones or history shows it.
  IgnoreResult(RegWriteList(RegRoot::CurrentUser, key + "\\DataBases", zones));
  IgnoreResult(RegWriteList(RegRoot::CurrentUser, key + "\\Config\\History",
                            {"lighthouse", "keeper NOT storm"}));

  Program program;
  ReadUserSettings(program.Settings);
  {
    TFMain window(program);
    window.move(40, 40);
    window.Start(false);
    window.findChild<QComboBox*>("cbQuest")->setEditText("lighthouse keeper");
    studio.Save(window, "main_window");

    window.ShowZoneManager();
    studio.Save(window, "main_window_zone_manager");

    window.DisableZoneButtons();
    program.si_qx->TotalDocs = 10;
    window.ShowZoneStatus("Documents", "on");
    for (int i = 0; i < 4; ++i) window.ShowZoneStatus("", "/home/user/Documents/report.txt");
    studio.Save(window, "main_window_job");
    window.ShowZoneStatus("Documents", "off");
    window.EnableZoneButtons();

    window.ShowLiveLine("Documents: indexed /home/user/Documents/letters/to Anna.odt");
    studio.Save(window, "main_window_live");
    window.ShowZoneStatus("Documents", "");

    program.Settings.Fonts[0].Size = 16;  // a large search field font: the window makes room for it
    window.ApplyOptions();
    studio.Save(window, "main_window_large_font");

    auto* menu = window.findChild<QMenu*>("RxMenu");
    studio.Save(*menu, "main_menu");
    menu->hide();
    window.hide();
  }
  unsetenv("XDG_DATA_HOME");
}

}  // namespace qx::test
