// TFWType: the types page of the Search Zone wizard. It lists one row per converter and extension
// of the zone data source ("Text Document (.TXT)"), checks the rows of the wizard's FileTypes and
// on Next stores the checked rows' keys ("TxtConv.TXT") as FileTypes; at least one must be
// checked. Back shows the name page, Next the folders page.
#pragma once

#include <string>
#include <vector>

#include "app/wizard_page.h"

class QListWidget;

namespace qx {

struct TConverterTypeRow {
  std::string Key;        // converter name + extension, "TxtConv.TXT"
  std::string Extension;  // ".TXT"
};

// The rows of the converter list of the search interface ("Name|.EXT1|.EXT2", ...): one per
// non-empty extension, in order; then, when the plain text converter is there, the row of every
// other file (kAnyOtherFileType, extension ".*").
std::vector<TConverterTypeRow> ConverterTypeRows(const std::vector<std::string>& converters);

class TFWType : public TWizardPage {
  Q_OBJECT

 public:
  explicit TFWType(Program& program);

  // One row per converter and extension ("Name|.EXT|..." entries), checked when its key is one of
  // the wizard's FileTypes (without regard to case).
  void FillRows(const std::vector<std::string>& converters);

  QListWidget* clbTypes;

 protected:
  void OnShow() override;
  void BackClick() override;
  void NextClick() override;

 private:
  std::vector<TConverterTypeRow> rows_;
};

}  // namespace qx
