#include "app/about.h"
#include "app/shedule.h"
#include "platform/registry.h"
#include "search/program_state.h"
#include "search/settings_registry.h"
#include "tests/windows/shots/studio.h"

namespace qx::test {

QX_SCREENSHOTS(dialogs) {
  ProgramPath = SourceDataDir();
  TFShedule shedule;
  shedule.SetShedule(1);
  studio.Save(shedule, "schedule");
  shedule.hide();

  const std::string common = std::string(SettingsKey) + "\\Config\\Common";
  RegWriteStr(RegRoot::LocalMachine, common, "QX_HOMEPAGE", "file:///opt/quarrix/help/index.html");
  RegWriteStr(RegRoot::LocalMachine, common, "QX_CONTACT", "quarrix@example.org");
  TFAbout about;
  studio.Save(about, "about");
  about.hide();
  ProgramPath.clear();
}

}  // namespace qx::test
