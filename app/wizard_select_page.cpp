/*
 * Keeps the name page's controls in step with the program's ZoneWizard, the description that the
 * wizard's pages share. The mode is held there as CreateNew: the radio buttons write it, and
 * SyncWithMode rebuilds the name box from it. A typed or picked name stays in the box until
 * NextClick has checked it. After that the name, and for an extended zone its lists, go into
 * ZoneWizard before NextChosen is emitted.
 */
#include "app/wizard_select_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "app/program.h"
#include "app/qt_text.h"
#include "app/warning.h"
#include "app/zone_wizard.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "search/si_qx.h"
#include "search/text_utilities.h"

namespace qx {
namespace {

// Gives ZoneNames something to refer to when there is no train list; a local vector would be gone
// once the function returned.
const std::vector<std::string> kNoZones;
constexpr std::string_view kOuterBlanksMessage =
    "A Search Zone name cannot begin or end with a blank. Enter another name.";

// The result refers to the train list's own names when there is one, so it must not be kept across
// a change of that list.
const std::vector<std::string>& ZoneNames(const TZoneWizard& wizard) {
  const TSI_QX* si = wizard.SearchInterface;
  return si != nullptr && si->TrainList ? si->TrainList->Names : kNoZones;
}

bool IsUsed(std::string_view name, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [name](const std::string& used) { return AnsiSameText(used, name); });
}

}  // namespace

// With "Docs" wanted and "docs" and "Docs 1" in use, the loop rejects "Docs" and "Docs 1" and
// returns "Docs 2". It ends because names is finite and each n gives a different text.
std::string ProposeZoneName(std::string_view wanted, const std::vector<std::string>& names) {
  std::string proposal(wanted);
  for (int n = 1; IsUsed(proposal, names); ++n) {
    proposal = std::string(wanted) + " " + std::to_string(n);
  }
  return proposal;
}

TFWSelect::TFWSelect(Program& program)
    : TWizardPage(program, "FWSelect", "Create or extend Search Zone", 1050, "&Next >") {
  MakeLabel("Before The Quarrix can conduct searches, it must first make a review  of  the "
            "folders you wish to search on the drive and make the first Search Zone.",
            8, 62)
      ->setObjectName("lbIntro");
  MakeLabel("This 1-2-3 wizard will aid you in creating or extending a Search Zone.\nWhen you run "
            "The Quarrix! for the first time, select \"Create New Search Zone\".\nIf you wish to "
            "add folders to an existing Search Zone, select \"Extend existing Search Zone\".",
            70, 94)
      ->setObjectName("lbHelp");
  rgSelect = new QGroupBox("Select", this);
  rgSelect->setObjectName("rgSelect");
  rgSelect->setGeometry(kContentLeft, 164, kContentWidth, 60);
  rbCreate = new QRadioButton("Create New Search Zone", rgSelect);
  rbCreate->setObjectName("rbCreate");
  rbCreate->setGeometry(10, 18, kContentWidth - 20, 19);
  rbExtend = new QRadioButton("Extend existing Search Zone", rgSelect);
  rbExtend->setObjectName("rbExtend");
  rbExtend->setGeometry(10, 38, kContentWidth - 20, 19);
  MakeLabel("Enter the Search Zone name. For example \"My Docs\".", 226, 30)
      ->setObjectName("lbPrompt");
  cbTrains = new QComboBox(this);
  cbTrains->setObjectName("cbTrains");
  cbTrains->setGeometry(kContentLeft, 257, kContentWidth, 24);
  cbTrains->setInsertPolicy(QComboBox::NoInsert);
  WatchKeys(cbTrains);
  // Both handlers use clicked, which Qt emits for the user's clicks but not for setChecked.
  // SyncWithMode can therefore set the buttons without being entered again.
  connect(rbCreate, &QRadioButton::clicked, this, [this] {
    program_.ZoneWizard.CreateNew = true;
    SyncWithMode();
  });
  connect(rbExtend, &QRadioButton::clicked, this, [this] {
    program_.ZoneWizard.CreateNew = false;
    SyncWithMode();
  });
}

void TFWSelect::StartZoneWizard(bool create_new) {
  // Start comes first because the page's controls are filled from the state of the new run.
  program_.ZoneWizard.Start(program_.si_qx.get(), create_new);
  emit WizardStarted();
  ShowPage();
}

void TFWSelect::OnShow() {
  SyncWithMode();
  if (program_.ZoneWizard.CreateNew) {
    cbTrains->setFocus();
  } else {
    bbNext->setFocus();
  }
}

// Rebuilds the box from ZoneWizard, so text typed since the last Next is lost when the mode is
// clicked.
void TFWSelect::SyncWithMode() {
  TZoneWizard& wizard = program_.ZoneWizard;
  const bool create = wizard.CreateNew;
  (create ? rbCreate : rbExtend)->setChecked(true);
  // Turning editing on gives the box a new line edit and turning it off deletes that one, which is
  // why the completer and the key watch are set here and not in the constructor.
  cbTrains->setEditable(create);
  cbTrains->clear();
  for (const std::string& name : ZoneNames(wizard)) cbTrains->addItem(FromAnsi(name));
  if (create) {
    // A new name is typed, not picked: completing it to an existing zone's name would only lead to
    // the warning that the name is taken.
    cbTrains->setCompleter(nullptr);
    wizard.ZoneName = ProposeZoneName(wizard.ZoneName, ZoneNames(wizard));
    cbTrains->setEditText(FromAnsi(wizard.ZoneName));
    if (cbTrains->lineEdit() != nullptr) WatchKeys(cbTrains->lineEdit());
  } else {
    const TSI_QX* si = wizard.SearchInterface;
    const std::string current = si != nullptr && si->TrainList ? si->TrainList->CurrentName() : "";
    // findText gives -1 when the current zone is not listed, and the box then shows no zone.
    cbTrains->setCurrentIndex(cbTrains->findText(FromAnsi(current), Qt::MatchExactly));
  }
}

void TFWSelect::NextClick() {
  TZoneWizard& wizard = program_.ZoneWizard;
  const std::string name = ToAnsi(cbTrains->currentText());
  // Checked ahead of the general name test so that the user reads the more exact message. In
  // extend mode the name is picked from the list, so the test is left out.
  if (HasOuterBlanks(name) && wizard.CreateNew) {
    ShowMessageBox(std::string(kOuterBlanksMessage));
    return;
  }
  if (!IsValidZoneName(name)) {
    ShowMessageBox("Bad Search Zone name. Enter another name.");
    return;
  }
  if (wizard.CreateNew) {
    if (IsUsed(name, ZoneNames(wizard))) {
      ShowWarning(this, "This name already used by another Search Zone.");
      return;
    }
    // Drops exclusions that an earlier extend choice may have left in the shared description.
    wizard.DirsExclude.clear();
  } else if (const TSI_QX* si = wizard.SearchInterface; si != nullptr && si->TrainList) {
    if (const TTrain* zone = si->TrainList->Find(name)) {
      wizard.FileTypes = zone->FileTypes;
      wizard.Dirs = zone->Dirs;
      wizard.DirsExclude = zone->DirsExclude;
    }
  }
  // Stored before the signal, so that whoever handles NextChosen finds the name in place.
  wizard.ZoneName = name;
  emit NextChosen();
  ClosePage();
}

}  // namespace qx
