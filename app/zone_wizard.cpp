#include "app/zone_wizard.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

#include "app/documents_folder.h"
#include "app/forms.h"
#include "app/main_window.h"
#include "app/wdir.h"
#include "app/wselect.h"
#include "app/wstat.h"
#include "app/wtype.h"
#include "search/program_state.h"

namespace qx {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Pages made on first use when start-up did not make them; destroyed before the application.
template <class Page>
Page& PageOnDemand(Page*& form) {
  if (form != nullptr) return *form;
  static std::unique_ptr<Page> on_demand;
  if (!on_demand) {
    on_demand = std::make_unique<Page>();
    qAddPostRoutine([] { on_demand.reset(); });
  }
  return *on_demand;
}

}  // namespace

TZoneWizard ZoneWizard;

void StartZoneWizard(TSI_QX* si, bool create_new) {
  ZoneWizard.SearchInterface = si;
  ZoneWizard.CreateNew = create_new;
  StopRequested = 0;
  ZoneWizard.ZoneName = std::string(kProposedZoneName);
  ZoneWizard.FileTypes = std::string(kProposedFileTypes);
  ZoneWizard.Dirs = DocumentsFolder();
  if (FMain != nullptr) FMain->DisableZoneButtons();
  WizardSelectPage().ShowPage();
}

void EndZoneWizard() {
  if (FMain != nullptr) FMain->EnableZoneButtons();
}

void ShowWizardProgress(std::string_view text) { WizardStatPage().ShowProgress(text); }

TFWSelect& WizardSelectPage() { return PageOnDemand(FWSelect); }
TFWType& WizardTypePage() { return PageOnDemand(FWType); }
TFWDir& WizardDirPage() { return PageOnDemand(FWDir); }
TFWstat& WizardStatPage() { return PageOnDemand(FWstat); }

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += kLineBreak;
    text += line;
  }
  return text;
}

}  // namespace qx
