// TFWSelect: the name page of the Search Zone wizard, where a run of the wizard starts
// (StartZoneWizard). It chooses between creating a new zone and extending an existing one, and
// takes the zone's name: in create mode a free name is proposed ("My Search Zone", else "My Search
// Zone 1", 2, ...) and a name already used (without regard to case) is refused; in extend mode an
// existing zone is picked and its lists become the wizard's description. Names must be valid zone
// names (IsValidZoneName). Next shows the types page; Back acts as Cancel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/wizard_page.h"

class QComboBox;
class QGroupBox;
class QRadioButton;

namespace qx {

// `wanted` when no name in `names` equals it without regard to case, else `wanted` + " " + n for
// the smallest free n = 1, 2, ...
std::string ProposeZoneName(std::string_view wanted, const std::vector<std::string>& names);

class TFWSelect : public TWizardPage {
  Q_OBJECT

 public:
  explicit TFWSelect(Program& program);

  // A new run of the wizard with the program's search interface (TZoneWizard::Start): it signals
  // WizardStarted and shows this page.
  void StartZoneWizard(bool create_new);

  QGroupBox* rgSelect;
  QRadioButton* rbCreate;
  QRadioButton* rbExtend;
  QComboBox* cbTrains;

 signals:
  // A run of the wizard has started: zone jobs of other windows wait until it ends.
  void WizardStarted();

 protected:
  void OnShow() override;
  void NextClick() override;

 private:
  // Brings the radio group and the name box in line with the wizard's mode.
  void SyncWithMode();
};

}  // namespace qx
