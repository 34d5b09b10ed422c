/*
 * Sets up a run of the wizard and wires its pages together. Start fills the shared description
 * that the pages then edit, while the connections let page signals alone drive navigation.
 * Folders' Next goes to ShowAndAnalyse instead of ShowPage, so each arrival there from the folders
 * page calls it.
 */
#include "app/zone_wizard.h"

#include "app/documents_folder.h"
#include "app/wizard_folders_page.h"
#include "app/wizard_select_page.h"
#include "app/wizard_statistics_page.h"
#include "app/wizard_types_page.h"
#include "search/si_qx.h"

namespace qx {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

void TZoneWizard::Start(TSI_QX* si, bool create_new) {
  SearchInterface = si;
  CreateNew = create_new;
  // Must follow the SearchInterface assignment, because SetStop writes through that pointer and
  // does nothing when it is null.
  SetStop(0);
  ZoneName = std::string(kProposedZoneName);
  FileTypes = std::string(kProposedFileTypes);
  Dirs = DocumentsFolder();
}

void TZoneWizard::SetStop(int32_t stop) const {
  if (SearchInterface != nullptr) SearchInterface->StopRequested = stop;
}

void ConnectZoneWizard(const TZoneWizardPages& pages) {
  QObject::connect(&pages.Name, &TWizardPage::NextChosen, &pages.Types, &TWizardPage::ShowPage);
  QObject::connect(&pages.Types, &TWizardPage::BackChosen, &pages.Name, &TWizardPage::ShowPage);
  QObject::connect(&pages.Types, &TWizardPage::NextChosen, &pages.Folders, &TWizardPage::ShowPage);
  QObject::connect(&pages.Folders, &TWizardPage::BackChosen, &pages.Types, &TWizardPage::ShowPage);
  QObject::connect(&pages.Folders, &TWizardPage::NextChosen, &pages.Statistics,
                   &TFWstat::ShowAndAnalyse);
  QObject::connect(&pages.Statistics, &TWizardPage::BackChosen, &pages.Folders,
                   &TWizardPage::ShowPage);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // Tests the text built so far, not the position: {"a", "", "b"} gives "a\r\n\r\nb", but {"",
    // "a"} gives just "a".
    if (!text.empty()) text += kLineBreak;
    text += line;
  }
  return text;
}

}  // namespace qx
