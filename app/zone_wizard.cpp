/*
 * Holds the one description that the wizard's pages share, and brackets a run: starting fills it
 * in and locks the main window's zone buttons, ending unlocks them.
 */
#include "app/zone_wizard.h"

#include "app/documents_folder.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/wizard_select_page.h"
#include "search/si_qx.h"

namespace qx {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

TZoneWizard ZoneWizard;

void StartZoneWizard(Program& program, TSI_QX* si, bool create_new) {
  // Set before SetWizardStop, which writes its flag through this pointer; in the other order the 0
  // would miss the new interface.
  ZoneWizard.SearchInterface = si;
  ZoneWizard.CreateNew = create_new;
  SetWizardStop(0);
  ZoneWizard.ZoneName = std::string(kProposedZoneName);
  ZoneWizard.FileTypes = std::string(kProposedFileTypes);
  ZoneWizard.Dirs = DocumentsFolder();
  if (program.FMain != nullptr) program.FMain->DisableZoneButtons();
  program.FWSelect->ShowPage();
}

void EndZoneWizard(Program& program) {
  if (program.FMain != nullptr) program.FMain->EnableZoneButtons();
}

void SetWizardStop(int32_t stop) {
  if (ZoneWizard.SearchInterface != nullptr) ZoneWizard.SearchInterface->StopRequested = stop;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // The break goes in only once text has content, so none trails: "A" and "B" give "A\r\nB".
    if (!text.empty()) text += kLineBreak;
    text += line;
  }
  return text;
}

}  // namespace qx
