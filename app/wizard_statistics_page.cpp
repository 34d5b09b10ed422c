/*
 * Counts the documents a zone would hold, shows the figures and then runs the job that builds or
 * extends it. Both the count and the job run inside a call from the page, and ProcessMessages lets
 * clicks in while the count goes on. RunAnalysis passes a callback to the search interface; each
 * call comes back to ShowStatistics, which also stores the totals in the shared ZoneWizard.
 * NextClick relies on those totals, so the analysis has to come before Create. Back and Cancel
 * reach work in progress through the wizard's stop mark.
 */
#include "app/wizard_statistics_page.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <limits>

#include "app/program.h"
#include "app/qt_text.h"
#include "app/warning.h"
#include "app/zone_wizard.h"
#include "engine/result_codes.h"
#include "platform/line_list.h"
#include "platform/messages.h"
#include "search/si_qx.h"

namespace qx {
namespace {

// The page whose analysis runs. The count's callback is a plain function of the data source
// contract (common/data_source_interface.h), with no argument that could carry the page, so it
// finds the page here while the count runs.
TFWstat* analysing_page = nullptr;

// Passes forced as false, so that most calls store the totals without redrawing. The result is 1
// whatever happens on the page; a stop goes through TZoneWizard::SetStop instead.
int32_t AnalysisCallback(int64_t count, int64_t size, const char* /*text*/) {
  if (analysing_page != nullptr) analysing_page->ShowStatistics(count, size, false);
  return 1;
}

QString KbText(int64_t kb) { return QString::number(kb) + " Kb"; }

// Why a zone job did not succeed, for the warning that reports it.
QString JobFailureText(ResultCode code) {
  QString reason;
  switch (code) {
    case QX_DATABASE_EXISTS: reason = "its index database exists already"; break;
    case QX_DATABASE_NOT_CREATED: reason = "its index database cannot be created"; break;
    case QX_DATABASE_NOT_OPENED: reason = "its index database cannot be opened"; break;
    case QX_NOT_FOUND: reason = "the Search Zone or its data source was not found"; break;
    case QX_BUSY: reason = "another Search Zone job is running"; break;
    case QX_SERVER_NOT_INSTALLED: reason = "the data server of the index is not installed"; break;
    // Also covers QX_FAILED, the result NextClick starts with and keeps when there is no search
    // interface.
    default: reason = "error " + QString::number(code); break;
  }
  return "The Search Zone was not made: " + reason + ".";
}

// The position is relative to parent, here the sunken frame, and not to the page as with
// MakeLabel. Captions are made with it too, aligned left.
QLabel* MakeValue(QWidget* parent, const char* name, int left, int top, int width,
                  Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(left, top, width, 16);
  label->setAlignment(alignment);
  return label;
}

}  // namespace

// The lines "TxtConv.TXT" and "DocConv.DOC" become "*.TXT; *.DOC;". The cut is made at the first
// dot, which drops the converter name in front of the extension. An entry without a dot gives
// "*;".
std::string TypePatterns(std::string_view file_types) {
  std::string patterns;
  for (const std::string& type : SplitLineList(file_types)) {
    const size_t dot = type.find('.');
    patterns += (patterns.empty() ? "*" : " *") +
                (dot == std::string::npos ? std::string() : type.substr(dot)) + ";";
  }
  return patterns;
}

// Both divisions drop the remainder. For 10 documents of 80000 bytes in total, 80000 / 8 + 10 *
// 256 is 12560, which gives 12, and the result is 812.
int64_t DiskEstimateKb(int64_t count, int64_t size) {
  return (size < 1000000 ? 800 : 400) + (size / 8 + count * 256) / 1000;
}

TFWstat::TFWstat(Program& program, QWidget* main_window)
    : TWizardPage(program, "FWstat", "Search Zone statistics", 1080, "&Create"),
      main_window_(main_window) {
  // Create is the base page's Next button under a second name, so its click arrives in NextClick.
  bbCreate = bbNext;
  bbCreate->setObjectName("bbCreate");
  MakeLabel("Preview of Search Zone", 8, 16, true)->setObjectName("lbPreview");
  lbZoneName = MakeLabel("", 26, 16);
  lbZoneName->setObjectName("lbZoneName");
  MakeLabel("Document types in Search Zone", 48, 16, true)->setObjectName("lbTypesHeading");
  lbTypes = MakeLabel("", 66, 30);
  lbTypes->setObjectName("lbTypes");
  MakeLabel("Statistics", 100, 16, true)->setObjectName("lbStatistics");
  auto* box = new QFrame(this);
  box->setObjectName("pnStatistics");
  box->setFrameShape(QFrame::StyledPanel);
  box->setFrameShadow(QFrame::Sunken);
  box->setGeometry(kContentLeft, 118, kContentWidth, 66);
  const int value_width = 110;
  const int caption_left = 8 + value_width + 12;
  const int caption_width = kContentWidth - caption_left - 8;
  lbDocCount = MakeValue(box, "lbDocCount", 8, 6, value_width);
  MakeValue(box, "lbDocCaption", caption_left, 6, caption_width, Qt::AlignLeft | Qt::AlignVCenter)
      ->setText("Document(s)");
  lbFullSize = MakeValue(box, "lbFullSize", 8, 25, value_width);
  MakeValue(box, "lbSizeCaption", caption_left, 25, caption_width, Qt::AlignLeft | Qt::AlignVCenter)
      ->setText("Full size");
  lbDiskSize = MakeValue(box, "lbDiskSize", 8, 44, value_width);
  MakeValue(box, "lbDiskCaption", caption_left, 44, caption_width, Qt::AlignLeft | Qt::AlignVCenter)
      ->setText("Required on hard disk");
  MakeLabel("Process", 192, 16, true)->setObjectName("lbProcess");
  lbFile = MakeLabel("", 210, 16);
  lbFile->setObjectName("lbFile");
  // ShowFile shortens a path to the width of one line, so wrapping is off. Plain text keeps Qt
  // from reading characters of a path as markup.
  lbFile->setWordWrap(false);
  lbFile->setTextFormat(Qt::PlainText);
  Gauge = new QProgressBar(this);
  Gauge->setObjectName("Gauge");
  Gauge->setGeometry(kContentLeft, 230, kContentWidth, 18);
  Gauge->setTextVisible(false);
  Gauge->setRange(0, 1);
  cbHide = new QCheckBox("Hide this screen during process", this);
  cbHide->setObjectName("cbHide");
  cbHide->setGeometry(kContentLeft, 256, kContentWidth, 20);
  WatchKeys(cbHide);
  // A disabled Back button stands for a running job, since NextClick disables it. A tick made
  // before the job closes nothing yet; NextClick looks at it when the job starts.
  connect(cbHide, &QCheckBox::toggled, this, [this](bool checked) {
    if (checked && !bbBack->isEnabled()) ClosePage();
  });
}

// Create stays disabled until RunAnalysis has its totals, and meanwhile Back is the default
// button. Clearing cbHide cannot close the page, because its handler acts on a tick only.
void TFWstat::OnShow() {
  bbCreate->setEnabled(false);
  bbCreate->setDefault(false);
  bbCancel->setEnabled(true);
  bbBack->setEnabled(true);
  bbBack->setDefault(true);
  bbBack->setFocus();
  cbHide->setChecked(false);
}

void TFWstat::ShowAndAnalyse() {
  ShowPage();
  repaint();
  ProcessMessages();
  RunAnalysis();
}

// Clears a stop left by an earlier Back or Cancel, counts, and then hands the default button from
// Back to Create.
void TFWstat::RunAnalysis() {
  const TZoneWizard& wizard = program_.ZoneWizard;
  wizard.SetStop(0);
  Gauge->setRange(0, 1);
  Gauge->setValue(0);
  lbFile->setText("Search Zone analyse ...");
  lbZoneName->setText(FromAnsi(wizard.ZoneName));
  lbTypes->setText(FromAnsi(TypePatterns(wizard.FileTypes)));
  // Sets the stored totals to zero as well. Without a search interface they stay zero, and
  // NextClick refuses to go on.
  ShowStatistics(0, 0, true);
  setCursor(Qt::WaitCursor);
  if (TSI_QX* si = wizard.SearchInterface) {
    // Set just for the length of the count, so that a callback outside it finds no page and does
    // nothing.
    analysing_page = this;
    // The figures shown next tell what the count found; a failed count found nothing.
    IgnoreResult(si->CountDocuments(wizard.ZoneName, wizard.FileTypes, wizard.Dirs,
                                    wizard.DirsExclude, AnalysisCallback));
    analysing_page = nullptr;
  }
  // Forced, because the last callback may have fallen between two redraws: after 57 documents the
  // labels would still show 50.
  ShowStatistics(wizard.DocCount, wizard.TotalSize, true);
  if (TSI_QX* si = wizard.SearchInterface) si->TotalDocs = static_cast<uint32_t>(wizard.DocCount);
  // A range of 0 to 0 would turn the bar into Qt's moving busy display, hence a maximum of at
  // least 1.
  Gauge->setRange(0, std::max(wizard.DocCount, 1));
  Gauge->setValue(0);
  bbBack->setDefault(false);
  bbCreate->setEnabled(true);
  bbCreate->setDefault(true);
  bbCreate->setFocus();
  unsetCursor();
  lbFile->clear();
}

// The totals are stored on every call, ahead of the early return; only the drawing is thinned out
// to counts divisible by 10. A negative count is stored as 0 and one too large for int32_t as its
// maximum, while the label shows the count as it came.
void TFWstat::ShowStatistics(int64_t count, int64_t size, bool forced) {
  TZoneWizard& wizard = program_.ZoneWizard;
  wizard.DocCount = static_cast<int32_t>(
      std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
  wizard.TotalSize = size;
  if (!forced && count % 10 != 0) return;
  lbDocCount->setText(QString::number(count));
  lbFullSize->setText(KbText(size / 1000));
  lbDiskSize->setText(KbText(DiskEstimateKb(count, size)));
  for (QLabel* label : {lbDocCount, lbFullSize, lbDiskSize}) label->repaint();
  // Lets Back and Cancel clicks through during the count, so that their handlers can set the stop
  // mark.
  ProcessMessages();
}

void TFWstat::ShowProgress(std::string_view text) {
  if (cbHide->isChecked()) return;
  ShowFile(FromPath(std::string(text)));
  // The job may report more documents than were counted: with a maximum of 57, the 58th call
  // leaves the bar at 57.
  Gauge->setValue(std::min(Gauge->value() + 1, Gauge->maximum()));
}

void TFWstat::ShowFile(const QString& path) {
  // The tooltip keeps the full path, since the label may show a shortened one.
  lbFile->setToolTip(path);
  lbFile->setText(lbFile->fontMetrics().elidedText(path, Qt::ElideMiddle, lbFile->width()));
}

void TFWstat::NextClick() {
  const TZoneWizard& wizard = program_.ZoneWizard;
  if (wizard.DocCount == 0) {
    ShowWarning(this, "No documents in the Search Zone!");
    return;
  }
  // Acts on a tick made before the job. The checkbox's own handler ignored it, as Back was still
  // enabled then.
  if (cbHide->isChecked()) ClosePage();
  // Disabled before events are let in, so that a second click can neither start another job nor
  // leave the page.
  bbBack->setEnabled(false);
  bbCreate->setEnabled(false);
  ProcessMessages();
  wizard.SetStop(0);
  // The description may change while the job pumps events: the job works on its own copy.
  const TZoneWizard job = wizard;
  emit ZoneJobStarting(job.ZoneName);
  ResultCode result = QX_FAILED;
  if (job.SearchInterface != nullptr) {
    result = job.CreateNew ? job.SearchInterface->CreateBase(job.ZoneName, job.FileTypes,
                                                             job.Dirs, job.DirsExclude)
                           : job.SearchInterface->AppendBase(job.ZoneName, job.FileTypes,
                                                             job.Dirs, job.DirsExclude);
  }
  // Emitted before the result is looked at, so that each ZoneJobStarting has its end, on failure
  // too.
  emit ZoneJobEnded(job.ZoneName);
  if (result != QX_OK) {
    // Read once, before the warning, so that the warning's owner and the steps after it follow the
    // same answer. A page hidden by now has no buttons to give back, and the wizard's run ends
    // instead.
    const bool staying = isVisible();
    ShowWarning(staying ? this : main_window_, JobFailureText(result));
    if (staying) {
      bbBack->setEnabled(true);
      bbCreate->setEnabled(true);
    } else {
      emit WizardEnded();
    }
    return;
  }
  // SearchInterface cannot be null here: without one, result would still be QX_FAILED.
  job.SearchInterface->SelectZone(job.ZoneName);
  emit ZoneListChanged();
  ClosePage();
  emit WizardEnded();
}

// This may run from inside RunAnalysis, through ProcessMessages. The page then closes first, and
// the count ends later, when control returns to it.
void TFWstat::BackClick() {
  program_.ZoneWizard.SetStop(1);
  ClosePage();
  emit BackChosen();
}

void TFWstat::CancelClick() {
  program_.ZoneWizard.SetStop(1);
  TWizardPage::CancelClick();
}

}  // namespace qx
