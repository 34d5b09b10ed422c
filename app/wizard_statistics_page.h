// TFWstat: the statistics page of the Search Zone wizard. RunAnalysis counts the documents of the
// wizard's description through the search interface, showing the count, the full size and the
// disk space the index will need (refreshed every tenth document); Create then creates or extends
// the zone with the same description, announcing the job's start and end (ZoneJobStarting,
// ZoneJobEnded: the main window's status display follows the job, and passes each processed
// document back to ShowProgress). A zone without documents is refused; a job that does not
// succeed is reported with its reason and the page stays. "Hide this screen during process" closes
// the page while the job goes on; a failure is then reported over the main window. Back and Cancel
// stop a running analysis (TZoneWizard::SetStop).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/wizard_page.h"

class QCheckBox;
class QLabel;
class QProgressBar;

namespace qx {

// "*.DOC; *.TXT;": each entry's part from its first "." (empty without one), the first as
// "*" + part + ";", each further one as " *" + part + ";".
std::string TypePatterns(std::string_view file_types);

// The index's disk space in Kb: (size < 1000000 ? 800 : 400) + (size div 8 + count * 256) div 1000.
int64_t DiskEstimateKb(int64_t count, int64_t size);

class TFWstat : public TWizardPage {
  Q_OBJECT

 public:
  // main_window: the window that owns the job's messages while the page is hidden (may be null).
  explicit TFWstat(Program& program, QWidget* main_window = nullptr);

  // Shows the page and, once it is drawn, runs the analysis (the folders page's Next).
  void ShowAndAnalyse();
  void RunAnalysis();
  void ShowStatistics(int64_t count, int64_t size, bool forced);
  // The progress of one document of the running job (the main window passes it on).
  void ShowProgress(std::string_view text);
  // Puts a path into the file label, shortened in the middle to fit.
  void ShowFile(const QString& path);

  QPushButton* bbCreate;
  QLabel* lbZoneName;
  QLabel* lbTypes;
  QLabel* lbDocCount;
  QLabel* lbFullSize;
  QLabel* lbDiskSize;
  QLabel* lbFile;
  QProgressBar* Gauge;
  QCheckBox* cbHide;

 signals:
  // Create runs the job on the zone, and it has ended.
  void ZoneJobStarting(const std::string& zone);
  void ZoneJobEnded(const std::string& zone);
  // A zone was created or extended: the main window shows it.
  void ZoneListChanged();

 protected:
  void OnShow() override;
  void BackClick() override;
  void NextClick() override;
  void CancelClick() override;

 private:
  QWidget* main_window_;
};

}  // namespace qx
