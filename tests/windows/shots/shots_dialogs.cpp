/*
 * Saves pictures of two dialogs built over one shared Program: the schedule dialog set to schedule
 * 1, then the about box. Each dialog is hidden after its picture, and the settings are read before
 * the about box is constructed from them.
 */
#include "app/about.h"
#include "app/program.h"
#include "app/schedule_dialog.h"
#include "app/settings.h"
#include "platform/registry.h"
#include "search/settings_registry.h"
#include "tests/windows/shots/studio.h"

namespace qx::test {

QX_SCREENSHOTS(dialogs) {
  Program program;
  program.Path = SourceDataDir();
  TFShedule dialog(program);
  dialog.SetSchedule(1);
  studio.Save(dialog, "schedule");
  dialog.hide();

  const std::string common = std::string(SettingsKey) + "\\Config\\Common";
  RegWriteStr(RegRoot::LocalMachine, common, "QX_HOMEPAGE", "file:///opt/quarrix/help/index.html");
  RegWriteStr(RegRoot::LocalMachine, common, "QX_CONTACT", "quarrix@example.org");
  ReadSettings(RegRoot::CurrentUser, program.Settings);
  TFAbout about(program);
  studio.Save(about, "about");
  about.hide();
}

}  // namespace qx::test
