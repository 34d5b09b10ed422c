// The Search Zone wizard: four pages that collect a zone's name, document types and folders, count
// its documents and create or extend the zone.
//
// StartZoneWizard stores the search interface and the mode, proposes a description (the name "My
// Search Zone", Word and text documents, the user's documents folder), disables the main window's
// zone buttons and shows the name page; the pages then follow each other, name -> types ->
// folders -> statistics, with Back to the previous one. EndZoneWizard enables the zone buttons
// again (Cancel on any page, the end of Create). SetWizardStop sets the stop flag of the wizard's
// search interface: 1 stops its running job, 0 comes before each job. The description
// (`ZoneWizard`) survives between runs. The pages are the program's FWSelect, FWType, FWDir and
// FWstat, made before the wizard starts. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class Program;
class TSI_QX;

struct TZoneWizard {
  TSI_QX* SearchInterface = nullptr;  // runs the jobs; may be null (no zones, no converters)
  bool CreateNew = true;
  std::string ZoneName;     // ANSI
  std::string FileTypes;    // "TxtConv.TXT" entries, CR LF between them
  std::string Dirs;         // folders (native bytes), CR LF between them
  std::string DirsExclude;  // folders inside those that are left out, likewise
  int32_t DocCount = 0;     // documents found by the last analysis
  int64_t TotalSize = 0;    // their size in bytes
};

extern TZoneWizard ZoneWizard;

inline constexpr std::string_view kProposedZoneName = "My Search Zone";
inline constexpr std::string_view kProposedFileTypes = "MSWordConv.DOC\r\nTxtConv.TXT";

void StartZoneWizard(Program& program, TSI_QX* si, bool create_new);
void EndZoneWizard(Program& program);
void SetWizardStop(int32_t stop);

std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace qx
