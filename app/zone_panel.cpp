/*
 * Builds the zone manager panel and turns clicks and selections into signals, without acting on
 * zones itself. Opening the selector emits ZoneListWanted, a pick emits ZoneChosen, and each tool
 * button emits its own command. Names and states come back through ShowZones, ShowCurrentZone and
 * SetZoneButtonsEnabled. Construction has a fixed order: buttons first, then captions, then sizes,
 * because the sizes are measured from the captions.
 */
#include "app/zone_panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>

#include "app/help.h"
#include "app/program.h"

namespace qx {
namespace {

constexpr int kHelpZoneManager = 1020;
constexpr int kButtonWidth = 39;
constexpr int kButtonHeight = 51;
constexpr int kSelectorRightMargin = 10;

// The zone selector: it asks for the zone list each time its drop-down opens.
class TZoneComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // May be left empty; the drop-down then opens with the names it has.
  std::function<void()> BeforeDropDown;

  // The callback runs to its end before the list opens, so names filled in by a directly connected
  // handler are already in the list the user sees.
  void showPopup() override {
    if (BeforeDropDown) BeforeDropDown();
    QComboBox::showPopup();
  }
};

// One button needs up to three pictures: for "new" these are tb_new.bmp, tb_new_hot.bmp while the
// pointer is over it, and tb_new_disabled.bmp.
QIcon ToolIcon(const Program& program, const std::string& name) {
  QIcon icon(program.ImageFile("tb_" + name + ".bmp"));
  icon.addFile(program.ImageFile("tb_" + name + "_hot.bmp"), {}, QIcon::Active);
  icon.addFile(program.ImageFile("tb_" + name + "_disabled.bmp"), {}, QIcon::Disabled);
  return icon;
}

}  // namespace

TZonePanel::TZonePanel(const Program& program, QWidget* parent)
    : QWidget(parent), program_(program) {
  setObjectName("sbArea");
  resize(width(), kDesignHeight);
  lbTrain = new QLabel(this);
  lbTrain->setObjectName("lbTrain");
  QFont bold = lbTrain->font();
  bold.setBold(true);
  lbTrain->setFont(bold);
  lbTrain->move(8, 6);
  lbCurZone = new QLabel(this);
  lbCurZone->setObjectName("lbCurZone");
  lbCurZone->move(8, 30);
  auto* zones = new TZoneComboBox(this);
  zones->BeforeDropDown = [this] { emit ZoneListWanted(); };
  cbTrains = zones;
  cbTrains->setObjectName("cbTrains");
  cbTrains->setGeometry(0, 25, 150, cbTrains->sizeHint().height());
  // Qt emits activated for the user's picks only, so ShowZones and ShowCurrentZone can move the
  // selection without announcing a choice.
  connect(cbTrains, &QComboBox::activated, this,
          [this](int index) { emit ZoneChosen(cbTrains->itemText(index)); });
  lbStatusText = new QLabel(this);
  lbStatusText->setObjectName("lbStatusText");
  lbStatusText->hide();
  CreateToolBar();
  SetCaptions();
  SizeToolButtons();
}

void TZonePanel::CreateToolBar() {
  ToolBar1 = new QWidget(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->move(8, 54);
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  // The argument clicked is a signal of the panel, so each button is connected signal to signal
  // and needs no handler in between.
  auto add_button = [&](const char* name, const char* picture, void (TZonePanel::*clicked)()) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(ToolIcon(program_, picture));
    button->setIconSize({24, 24});
    button->setFont(small);
    connect(button, &QToolButton::clicked, this, clicked);
    return button;
  };
  ToolButtonNew = add_button("ToolButtonNew", "new", &TZonePanel::NewClicked);
  ToolButtonChange = add_button("ToolButtonChange", "extend", &TZonePanel::ExtendClicked);
  ToolButtonStop = add_button("ToolButtonStop", "stop", &TZonePanel::StopClicked);
  ToolButtonDelete = add_button("ToolButtonDelete", "delete", &TZonePanel::DeleteClicked);
  ToolButtonUpdate = add_button("ToolButtonUpdate", "update", &TZonePanel::UpdateClicked);
  ToolButtonShedule = add_button("ToolButtonShedule", "schedule", &TZonePanel::ScheduleClicked);
}

void TZonePanel::SetCaptions() {
  lbTrain->setText("Search Zone Manager");
  lbStatusText->setText("Zone status :");
  lbCurZone->setText("Current Search Zone");
  const std::pair<QToolButton*, const char*> buttons[] = {
      {ToolButtonNew, "New"},       {ToolButtonChange, "Extend"},    {ToolButtonDelete, "Del"},
      {ToolButtonUpdate, "Update"}, {ToolButtonShedule, "Schedule"}, {ToolButtonStop, "Stop"}};
  for (const auto& [button, caption] : buttons) button->setText(caption);
}

// The widest caption plus 10 pixels sets the width of all six. If "Schedule" measures 48, each
// button is 58 wide and the toolbar 348; if no caption exceeds 29, the minimum of 39 holds and the
// toolbar is 234. The order array must match the intended layout, since positions are summed from
// it.
void TZonePanel::SizeToolButtons() {
  QToolButton* const order[] = {ToolButtonNew,    ToolButtonChange, ToolButtonStop,
                                ToolButtonDelete, ToolButtonUpdate, ToolButtonShedule};
  int width = kButtonWidth;
  for (const QToolButton* button : order) {
    width = std::max(width, button->fontMetrics().horizontalAdvance(button->text()) + 10);
  }
  int left = 0;
  for (QToolButton* button : order) {
    button->setGeometry(left, 0, width, kButtonHeight);
    left += width;
  }
  ToolBar1->resize(left, kButtonHeight);
}

QString TZonePanel::Title() const { return lbTrain->text(); }

// In the panel's coordinates, because the toolbar is a direct child of the panel.
int TZonePanel::ToolBarRight() const { return ToolBar1->x() + ToolBar1->width(); }

// The comparison respects order, so the same names in another order also refill the selector. An
// unchanged list is left alone, which keeps an open drop-down from being rebuilt under the user.
void TZonePanel::ShowZones(const QStringList& names, const QString& current) {
  if (names.isEmpty()) {
    cbTrains->clear();
    cbTrains->setCurrentIndex(-1);
    return;
  }
  QStringList shown;
  for (int i = 0; i < cbTrains->count(); ++i) shown.append(cbTrains->itemText(i));
  if (names != shown) {
    // Silences the index changes that clearing and refilling would report. The block ends with
    // these braces, so the selection made below signals as usual.
    const QSignalBlocker quiet(cbTrains);
    cbTrains->clear();
    cbTrains->addItems(names);
  }
  // While the drop-down is open the user is choosing, and setting the current zone would move the
  // selection.
  if (!cbTrains->view()->isVisible()) ShowCurrentZone(current);
}

void TZonePanel::ShowCurrentZone(const QString& name) {
  // The search respects case and gives -1 for a name that is not listed, which leaves the selector
  // without a selection.
  cbTrains->setCurrentIndex(cbTrains->findText(name));
}

QString TZonePanel::SelectedZone() const { return cbTrains->currentText(); }

void TZonePanel::SetSelectorFont(const QFont& font) { cbTrains->setFont(font); }

void TZonePanel::SetZoneButtonsEnabled(bool enabled) {
  // Stop is left out, so it stays usable while the other commands are locked.
  for (QToolButton* button :
       {ToolButtonNew, ToolButtonChange, ToolButtonDelete, ToolButtonUpdate, ToolButtonShedule}) {
    button->setEnabled(enabled);
  }
  ToolBar1->update();
}

void TZonePanel::SetStatusText(const QString& text) { lbStatusText->setText(text); }

// Moves the selector and keeps its height in the panel: at a panel width of 640 and a selector
// width of 150, its left edge goes to 480. The selector exists by then, although the constructor
// calls resize before making it, because Qt holds back the resize event of a hidden widget until
// it is shown.
void TZonePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  cbTrains->move(width() - cbTrains->width() - kSelectorRightMargin, cbTrains->y());
}

// Keys that a focused child ignores arrive here as well, so F1 works from the controls that do not
// use it. Returning without the base call leaves the event accepted, and the parent window does
// not see this F1; other keys go on to it.
void TZonePanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelpTopic(program_.Path, kHelpZoneManager);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qx
