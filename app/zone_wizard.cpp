#include "app/zone_wizard.h"

#include "app/documents_folder.h"
#include "app/forms.h"
#include "app/main_window.h"
#include "app/wdir.h"
#include "app/wselect.h"
#include "app/wstat.h"
#include "app/wtype.h"
#include "search/si_qx.h"

namespace qx {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

TZoneWizard ZoneWizard;

void StartZoneWizard(TSI_QX* si, bool create_new) {
  ZoneWizard.SearchInterface = si;
  ZoneWizard.CreateNew = create_new;
  SetWizardStop(0);
  ZoneWizard.ZoneName = std::string(kProposedZoneName);
  ZoneWizard.FileTypes = std::string(kProposedFileTypes);
  ZoneWizard.Dirs = DocumentsFolder();
  if (FMain != nullptr) FMain->DisableZoneButtons();
  WizardSelectPage().ShowPage();
}

void EndZoneWizard() {
  if (FMain != nullptr) FMain->EnableZoneButtons();
}

void SetWizardStop(int32_t stop) {
  if (ZoneWizard.SearchInterface != nullptr) ZoneWizard.SearchInterface->StopRequested = stop;
}

void ShowWizardProgress(std::string_view text) {
  if (FWstat != nullptr) FWstat->ShowProgress(text);
}

TFWSelect& WizardSelectPage() { return *FWSelect; }
TFWType& WizardTypePage() { return *FWType; }
TFWDir& WizardDirPage() { return *FWDir; }
TFWstat& WizardStatPage() { return *FWstat; }

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += kLineBreak;
    text += line;
  }
  return text;
}

}  // namespace qx
