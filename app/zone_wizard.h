// The Search Zone wizard: four pages that collect a zone's name, document types and folders, count
// its documents and create or extend the zone.
//
// StartZoneWizard opens the first page (create mode makes a new zone, extend mode adds folders
// and types to the current one); EndZoneWizard closes whatever page is open; ShowWizardProgress
// receives the progress text of the job the wizard started. User-interface thread only.
#pragma once

#include <string_view>

namespace qx {

class TSI_QX;

void StartZoneWizard(TSI_QX* si, bool create_new);
void EndZoneWizard();
void ShowWizardProgress(std::string_view text);

}  // namespace qx
