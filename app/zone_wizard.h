// The Search Zone wizard: four pages that collect a zone's name, document types and folders, count
// its documents and create or extend the zone.
//
// TZoneWizard is the description the pages fill, kept between runs of the wizard; the Program holds
// it (app/program.h) and the pages reach it through their Program. The name page starts a run
// (TFWSelect::StartZoneWizard, with Start below) and shows itself; the pages then follow each
// other, name -> types -> folders -> statistics, with Back to the previous one, as
// ConnectZoneWizard connects them. A page that ends the run (Cancel on any page, the end of Create)
// signals WizardEnded. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class TFWDir;
class TFWSelect;
class TFWType;
class TFWstat;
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

  // A new run: the search interface and the mode stored, the stop flag cleared, and the proposed
  // description (the name "My Search Zone", Word and text documents, the user's documents folder).
  void Start(TSI_QX* si, bool create_new);
  // Sets the stop flag of the wizard's search interface: 1 stops its running job, 0 comes before
  // each job.
  void SetStop(int32_t stop) const;
};

inline constexpr std::string_view kProposedZoneName = "My Search Zone";
inline constexpr std::string_view kProposedFileTypes = "MSWordConv.DOC\r\nTxtConv.TXT";

// The wizard's pages, in their order.
struct TZoneWizardPages {
  TFWSelect& Name;
  TFWType& Types;
  TFWDir& Folders;
  TFWstat& Statistics;
};

// Connects each page's Back and Next to the page before and after it; the folders page's Next
// starts the analysis on the statistics page.
void ConnectZoneWizard(const TZoneWizardPages& pages);

std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace qx
