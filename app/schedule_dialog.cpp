/*
 * Lets the user pick how often a search zone is updated, using five radio buttons whose group ids
 * are the stored schedule numbers. Edit checks the button for the given number and shows the
 * dialog; OkClick reads the checked id back and hands it to the zone list. No copy of the choice
 * is kept outside the button group.
 */
#include "app/schedule_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

#include "app/program.h"
#include "search/si_qx.h"

namespace qx {

// The window hints ask for a title bar without a close button, leaving OK, Cancel and Esc as the
// dialog's own ways out.
TFShedule::TFShedule(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      program_(program) {
  setObjectName("FShedule");
  setWindowTitle("Schedule");
  setModal(false);
  setFixedSize(270, 142);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  auto* caption = new QLabel("Set frequency of Search Zone Update", this);
  caption->setGeometry(8, 6, 254, 16);
  auto* group = new QGroupBox(this);
  group->setObjectName("rgShedule");
  group->setGeometry(8, 24, 170, 110);
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setSpacing(0);
  rgShedule = new QButtonGroup(this);
  const std::array<const char*, 5> items = {"Every day", "Every week", "Every month", "Never",
                                            "Live (as files change)"};
  // The index becomes the button id and so the stored number: "Never" has index 3 and is stored as
  // 3. Reordering the items would change the meaning of schedules already saved.
  for (int index = 0; index < static_cast<int>(items.size()); ++index) {
    auto* item = new QRadioButton(items[index], group);
    item->setObjectName(QStringLiteral("rbShedule%1").arg(index));
    rgShedule->addButton(item, index);
    layout->addWidget(item);
  }

  auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  ok->setObjectName("bbOK");
  ok->setGeometry(187, 32, 75, 25);
  ok->setDefault(true);
  auto* cancel =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
  cancel->setObjectName("bbCancel");
  cancel->setGeometry(187, 66, 75, 25);
  connect(ok, &QPushButton::clicked, this, &TFShedule::OkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A number without a button, such as 7, finds null and leaves the earlier selection as it was.
void TFShedule::SetSchedule(int32_t schedule) {
  if (QAbstractButton* item = rgShedule->button(schedule)) {
    item->setChecked(true);
    item->setFocus();  // the arrow keys choose at once
  }
}

void TFShedule::Edit(int32_t schedule) {
  SetSchedule(schedule);
  show();
}

int32_t TFShedule::Schedule() const { return rgShedule->checkedId(); }

void TFShedule::OkClick() {
  const int32_t schedule = Schedule();
  const TSI_QX* si = program_.si_qx.get();
  // The id is -1 while no button is checked, and that must not reach the zone list. The dialog
  // closes as accepted even when nothing was stored.
  if (schedule >= 0 && si != nullptr && si->TrainList) si->TrainList->SetCurrentShedule(schedule);
  accept();
}

}  // namespace qx
