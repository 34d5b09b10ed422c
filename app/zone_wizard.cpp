#include "app/zone_wizard.h"

#include "app/forms.h"
#include "app/main_window.h"
#include "app/warning.h"

namespace qx {

void StartZoneWizard(TSI_QX* si, bool create_new) {
  ShowWarning(FMain, "The Search Zone wizard is not available yet.");
}

void EndZoneWizard() {}

void ShowWizardProgress(std::string_view text) {}

}  // namespace qx
