/*
 * Turns the search interface's converter list into rows with checkboxes and the checked rows back
 * into the wizard's FileTypes. OnShow reloads the converters and FillRows rebuilds the rows, so
 * ZoneWizard and not the list widget remembers the choice between visits. The vector rows_ and the
 * list items run in parallel, and NextClick finds an item's key by its index.
 */
#include "app/wizard_types_page.h"

#include <QListWidget>

#include <algorithm>
#include <string_view>

#include "app/file_type.h"
#include "app/program.h"
#include "app/qt_text.h"
#include "app/warning.h"
#include "app/zone_wizard.h"
#include "platform/codepage.h"
#include "platform/line_list.h"
#include "search/si_qx.h"

namespace qx {
namespace {

constexpr const char* kAnyOtherExtension = ".*";

// The result has at least one field, even for empty text, so callers may read fields[0].
// "TxtConv|.TXT|" gives "TxtConv", ".TXT" and an empty field. The fields point into text and must
// not outlive it.
std::vector<std::string_view> SplitBars(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t bar = text.find('|', start);
    fields.push_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) return fields;
    start = bar + 1;
  }
}

}  // namespace

// "DocConv|.DOC||.RTF" gives the keys "DocConv.DOC" and "DocConv.RTF"; the empty field is skipped.
// The row for other files is added after the loop, so it comes last and once, however many entries
// name the plain text converter.
std::vector<TConverterTypeRow> ConverterTypeRows(const std::vector<std::string>& converters) {
  std::vector<TConverterTypeRow> rows;
  bool plain_text = false;
  for (const std::string& entry : converters) {
    const std::vector<std::string_view> fields = SplitBars(entry);
    plain_text = plain_text || fields[0] == kPlainTextConverter;
    for (size_t i = 1; i < fields.size(); ++i) {
      if (fields[i].empty()) continue;
      rows.push_back({std::string(fields[0]) + std::string(fields[i]), std::string(fields[i])});
    }
  }
  if (plain_text) rows.push_back({std::string(kAnyOtherFileType), kAnyOtherExtension});
  return rows;
}

TFWType::TFWType(Program& program)
    : TWizardPage(program, "FWType", "Select document types to include in the Search Zone", 1060,
                  "&Next >") {
  MakeLabel("Check document type to include all documents of this type into Search Zone.", 8, 32)
      ->setObjectName("lbCheck");
  MakeLabel("For perfect search check all enabled document types", 254, 28)
      ->setObjectName("lbPerfect");
  clbTypes = new QListWidget(this);
  clbTypes->setObjectName("clbTypes");
  clbTypes->setGeometry(kContentLeft, 44, kContentWidth, 204);
  WatchKeys(clbTypes);
}

void TFWType::OnShow() {
  TSI_QX* si = program_.ZoneWizard.SearchInterface;
  // Refused only while a job runs, when the rows show the converters as they were.
  if (si != nullptr) IgnoreResult(si->ReloadConverters());
  // Without a search interface the list is empty, and Next then asks for a type.
  FillRows(si != nullptr ? si->Converters : std::vector<std::string>());
  clbTypes->setFocus();
}

void TFWType::FillRows(const std::vector<std::string>& converters) {
  rows_ = ConverterTypeRows(converters);
  const std::vector<std::string> wanted = SplitLineList(program_.ZoneWizard.FileTypes);
  clbTypes->clear();
  for (const TConverterTypeRow& row : rows_) {
    const QString name = row.Extension == kAnyOtherExtension ? QStringLiteral("Any other file")
                                                              : FileTypeName(row.Extension);
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(name + " (" + FromAnsi(row.Extension) + ")", clbTypes);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool checked = std::any_of(wanted.begin(), wanted.end(), [&](const std::string& type) {
      return AnsiSameText(type, row.Key);
    });
    // Set for unchecked rows too, since Qt draws no checkbox for an item without a check state.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

// Stores nothing: ticks changed on this visit are lost, and the next one starts from FileTypes
// again.
void TFWType::BackClick() {
  emit BackChosen();
  ClosePage();
}

void TFWType::NextClick() {
  std::vector<std::string> checked;
  for (int i = 0; i < clbTypes->count() && i < static_cast<int>(rows_.size()); ++i) {
    if (clbTypes->item(i)->checkState() == Qt::Checked) checked.push_back(rows_[i].Key);
  }
  if (checked.empty()) {
    ShowWarning(this, "Please select a document type.");
    return;
  }
  // Replaces the whole list in row order, so an earlier type that has no row now drops out.
  program_.ZoneWizard.FileTypes = JoinLines(checked);
  ClosePage();
  emit NextChosen();
}

}  // namespace qx
