// The four pages of the Search Zone wizard, each in the state a user meets it in.
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

#include "app/program.h"
#include "app/wizard_folders_page.h"
#include "app/wizard_select_page.h"
#include "app/wizard_statistics_page.h"
#include "app/wizard_types_page.h"
#include "app/zone_wizard.h"
#include "platform/files.h"
#include "tests/windows/shots/studio.h"

namespace qx::test {

// The four pages share one Program, so the zone description in program.ZoneWizard is common to
// them. Each page is closed before the next one is shown, in the order a user walks through them.
QX_SCREENSHOTS(wizard) {
  Program program;
  program.Path = SourceDataDir();
  TFWSelect select(program);
  TFWType type(program);
  TFWDir folders(program);
  TFWstat statistics(program);

  select.StartZoneWizard(true);
  studio.Save(select, "wizard_name");

  select.ClosePage();
  type.ShowPage();
  type.FillRows({"MSWordConv|.DOC|.DOT", "HtmlConv|.HTML|.HTM", "TxtConv|.TXT", "RTFConv|.RTF"});
  studio.Save(type, "wizard_types");

  type.ClosePage();
  const std::string home = studio.Env().Path("home");
  for (const char* folder : {"Documents/Letters/2001", "Documents/Reports", "Music/Jazz",
                             "Projects/Garden", "Projects/Lighthouse"}) {
    MakeDirectories(JoinPath(home, folder));
  }
  folders.Roots = {{home, TRootKind::kFixed}, {studio.Env().Path("share"), TRootKind::kNetwork}};
  MakeDirectories(studio.Env().Path("share/Archive"));
  // Both folders were made on disk above, because a stored folder that is not found is reported in
  // a message instead of being marked in the tree. Reports lies below the included Documents, so
  // the picture shows an exclusion inside an inclusion.
  program.ZoneWizard.Dirs = JoinPath(home, "Documents");
  program.ZoneWizard.DirsExclude = JoinPath(home, "Documents/Reports");
  folders.ShowPage();
  studio.Save(folders, "wizard_folders");

  folders.ClosePage();
  statistics.ShowPage();
  statistics.RunAnalysis();
  // These figures replace what RunAnalysis counted, and the true makes the labels show them at
  // once. The gauge below uses the same total, so it stands at 480 of 1234, about 39 percent.
  statistics.ShowStatistics(1234, 5000000, true);
  statistics.ShowFile(QString::fromStdString(JoinPath(home, "Documents/Letters/2001/june.txt")));
  statistics.Gauge->setRange(0, 1234);
  statistics.Gauge->setValue(480);
  studio.Save(statistics, "wizard_statistics");
  statistics.ClosePage();
}

}  // namespace qx::test
