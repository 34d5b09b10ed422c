// The zone part of the main window: the zone manager panel's commands, the zone list in its
// selector, the status display of zone jobs and the scheduled updates.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/confirm.h"
#include "app/live_watch.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/qt_text.h"
#include "app/warning.h"
#include "app/zone_panel.h"
#include "engine/result_codes.h"
#include "search/si_qx.h"
#include "search/zone_status_hook.h"

namespace qx {
namespace {

constexpr int kSlideStep = 3;
constexpr int kScheduleInterval = 1800000;

void ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace

void TFMain::CreateZonePanel() {
  sbArea = new TZonePanel(program_, this);
  connect(sbArea, &TZonePanel::NewClicked, this, &TFMain::ToolButtonNewClick);
  connect(sbArea, &TZonePanel::ExtendClicked, this, &TFMain::ToolButtonChangeClick);
  connect(sbArea, &TZonePanel::StopClicked, this, &TFMain::ToolButtonStopClick);
  connect(sbArea, &TZonePanel::DeleteClicked, this, &TFMain::ToolButtonDeleteClick);
  connect(sbArea, &TZonePanel::UpdateClicked, this, &TFMain::ToolButtonUpdateClick);
  connect(sbArea, &TZonePanel::ScheduleClicked, this, &TFMain::ToolButtonScheduleClick);
  connect(sbArea, &TZonePanel::ZoneChosen, this, &TFMain::ZoneSelected);
  connect(sbArea, &TZonePanel::ZoneListWanted, this, &TFMain::RefreshZoneList);
}

void TFMain::ToggleZoneManager() {
  if (StartStatus != QX_OK || sliding_) return;
  if (sbArea->isHidden()) {
    ShowZoneManager();
  } else {
    HideZoneManager();
  }
}

// The panel slides open in steps of three pixels, the window growing with it.
void TFMain::ShowZoneManager() {
  if (!sbArea->isHidden() || sliding_) return;
  sliding_ = true;
  const TSI_QX* si = program_.si_qx.get();
  sbArea->SetStatusText(si != nullptr ? FromAnsi(si->StatusText()) : QString());
  const int h = sbArea->height();
  sbArea->resize(sbArea->width(), 0);
  GrowForm(16);
  sbArea->show();
  pdMain->show();
  for (int v = 0; v <= h; v += kSlideStep) {
    sbArea->hide();
    sbArea->resize(sbArea->width(), v);
    GrowForm(kSlideStep);
    ProcessPendingEvents();
    sbArea->show();
  }
  sliding_ = false;
}

void TFMain::HideZoneManager() {
  const int h = sbArea->height();
  sbArea->hide();
  pdMain->hide();
  GrowForm(-(h + 19));
}

// Zones that another program created or deleted meanwhile show here: the list is read again when
// the stored zones changed.
void TFMain::RefreshZoneList() {
  if (program_.si_qx == nullptr) return;
  program_.si_qx->RefreshZones();
  const TTrainList& zones = *program_.si_qx->TrainList;
  QStringList names;
  for (const std::string& name : zones.Names) names.append(FromAnsi(name));
  sbArea->ShowZones(names, FromAnsi(zones.CurrentName()));
  if (!names.isEmpty()) FollowLiveZones();
}

void TFMain::FollowLiveZones() {
  if (LiveWatch != nullptr && program_.si_qx != nullptr) {
    LiveWatch->Follow(!program_.si_qx->TrainList->LiveZoneNames().empty());
  }
}

void TFMain::ShowLiveLine(const QString& line) {
  if (!CGauge->isHidden()) return;
  const qsizetype colon = line.indexOf(": ");
  StatusPanel0->setText(colon < 0 ? QString() : line.left(colon));
  // A long path loses its middle: the action and the file's name stay readable.
  const QString text = colon < 0 ? line : line.mid(colon + 2);
  StatusPanel1->setText(
      StatusPanel1->fontMetrics().elidedText(text, Qt::ElideMiddle, StatusPanel1->width() - 4));
  StatusPanel1->setToolTip(line);
}

// A failed selection reverts the box to the zone that stays current.
void TFMain::ZoneSelected(const QString& zone) {
  if (program_.si_qx == nullptr) return;
  const std::string name = ToAnsi(zone);
  program_.si_qx->SelectZone(name);
  sbArea->ShowCurrentZone(FromAnsi(program_.si_qx->TrainList->CurrentName()));
  ShowZoneStatus(name, "");
}

void TFMain::DisableZoneButtons() { sbArea->SetZoneButtonsEnabled(false); }

void TFMain::EnableZoneButtons() { sbArea->SetZoneButtonsEnabled(true); }

void TFMain::ToolButtonNewClick() {
  if (CheckReady(2)) emit ZoneWizardRequested(true);
}

void TFMain::ToolButtonChangeClick() {
  if (CheckReady(3)) emit ZoneWizardRequested(false);
}

void TFMain::ToolButtonStopClick() {
  program_.StopRequested = 1;
  ProcessPendingEvents();
  EnableZoneButtons();
}

void TFMain::ToolButtonDeleteClick() {
  if (!CheckReady(1)) return;
  const std::string name = ToAnsi(sbArea->SelectedZone());
  if (program_.si_qx->TrainList->GetStatus(name) != kZoneReady) {
    ShowWarning(this, "Cannot delete Search Zone during Create or Update actions.");
    return;
  }
  if (!Confirm(*this, "Are you sure you want to delete Search Zone?\n" + FromAnsi(name))) return;
  IgnoreResult(program_.si_qx->DeleteZone(name));  // the list shown next tells whether it went
  RefreshZoneList();
  ShowZoneStatus(ToAnsi(sbArea->SelectedZone()), "");
}

// With Shift held, the zone is re-indexed from scratch (after new converters, or to read again
// what an older version read differently).
void TFMain::ToolButtonUpdateClick() {
  const TSI_QX* si = program_.si_qx.get();
  const std::string name = si != nullptr ? si->TrainList->CurrentName() : std::string();
  const bool reindex = QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
  if (CheckReady(3)) UpdateZone(name, false, reindex);
}

void TFMain::ToolButtonScheduleClick() {
  RefreshZoneList();
  if (CheckReady(1)) emit ScheduleRequested(program_.si_qx->TrainList->Current->Shedule);
}

// One update job, with the progress display switched on and off around it when asked. The zone
// counts as updated only when the job ran to its end: not when it was stopped, and not when the
// search interface refused it (busy with another operation).
void TFMain::UpdateZone(const std::string& name, bool show_progress, bool reindex) {
  program_.StopRequested = 0;
  DisableZoneButtons();
  if (show_progress) ShowZoneStatus(name, kZoneStatusOn);
  TSI_QX& si = *program_.si_qx;
  const int32_t result = reindex ? si.CompactZone(name) : si.UpdateZone(name);
  if (show_progress) ShowZoneStatus(name, kZoneStatusOff);
  EnableZoneButtons();
  if (result == QX_OK && program_.StopRequested == 0 && program_.si_qx != nullptr) {
    program_.si_qx->TrainList->MarkUpdated(name);
    ShowUnreadableFiles();
  }
}

void TFMain::ShowUnreadableFiles() {
  constexpr size_t kNamedFiles = 20;
  const std::vector<std::string>& unreadable = program_.si_qx->LastRun.Unreadable;
  StatusPanel1->setToolTip(QString());
  if (unreadable.empty()) return;
  StatusPanel1->setText(QString("%1 file(s) could not be read").arg(unreadable.size()));
  QStringList named;
  for (size_t i = 0; i < unreadable.size() && i < kNamedFiles; ++i) {
    named.append(FromPath(unreadable[i]));
  }
  if (unreadable.size() > kNamedFiles) named.append("...");
  StatusPanel1->setToolTip(named.join('\n'));
}

void TFMain::ShowProgress(std::string_view name, std::string_view mode) {
  if (mode == kZoneStatusOn) {
    CGauge->setMaximum(1000);
    CGauge->setValue(0);
    CGauge->show();
    progress_zone_ = std::string(name);
    StatusPanel0->setText(FromAnsi(name));
    StatusPanel1->clear();
  } else if (mode == kZoneStatusOff) {
    progress_zone_.clear();
    CGauge->hide();
    StatusPanel0->clear();
  } else {
    const TSI_QX* si = program_.si_qx.get();
    const int total = si != nullptr ? static_cast<int>(si->TotalCount()) : 0;
    const int position = CGauge->value() + 1;
    CGauge->setMaximum(std::max(total, position));
    CGauge->setValue(position);
    StatusPanel0->setText(FromAnsi(progress_zone_));
    StatusPanel1->clear();
    if (RxTrayIcon->isVisible()) RefreshTrayHint();  // the tray's hint follows the job
  }
}

void TFMain::ShowZoneStatus(std::string_view name, std::string_view mode) {
  if (mode == kZoneStatusOn) {
    ShowProgress(name, mode);
    return;
  }
  if (mode == kZoneStatusOff) {
    ShowProgress(name, mode);
    RefreshZoneList();
  }
  const QString zone = FromAnsi(name);
  if (!CGauge->isHidden() && (name.empty() || zone == StatusPanel0->text())) {
    emit WizardProgress(mode);
    ShowProgress(name, mode);
    return;
  }
  if (!CGauge->isHidden() && mode != "stateonly") {
    StatusTimer->start();
    CGauge->hide();
  }
  if (!name.empty() && program_.si_qx != nullptr) {
    const QString status = FromAnsi(program_.si_qx->StatusText());
    RxTrayIcon->setToolTip(QString(kMainTitle) + " - " + status);
    sbArea->SetStatusText(status);
    StatusPanel0->setText(FromAnsi(program_.si_qx->TrainList->CurrentName()));
    StatusPanel1->setText(status);
  } else {
    RxTrayIcon->setToolTip(kMainTitle);
    sbArea->SetStatusText(QString());
    StatusPanel0->clear();
    StatusPanel1->clear();
  }
  ProcessPendingEvents();
}

// Brings the progress display back after another zone's status was shown during a job.
void TFMain::StatusTimerTimer() {
  if (progress_zone_.empty()) return;
  CGauge->show();
  StatusPanel0->setText(FromAnsi(progress_zone_));
}

// Every half hour: the first due zone is updated, unless a zone job or a document count runs (the
// zone is then taken at a later tick). A program whose engine did not start ends here.
void TFMain::MainTimerTimer() {
  const TSI_QX* si = program_.si_qx.get();
  // A zone that another program deleted is gone from the list, and its schedule with it.
  if (si != nullptr && si->Busy == 0) RefreshZoneList();
  const std::string due = si != nullptr ? si->TrainList->DueZone() : std::string();
  MainTimer->start(kScheduleInterval);
  if (!CheckReady(0)) {
    close();
    return;
  }
  if (due.empty() || !si->TrainList->VerifyStatus() || si->Busy != 0) return;
  UpdateZone(due, true);
}

}  // namespace qx
