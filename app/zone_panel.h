// TZonePanel: the zone manager panel of the main window (`sbArea`): the bold title "Search Zone
// Manager", the zone selector `cbTrains` with its caption "Current Search Zone", the toolbar
// `ToolBar1` with the zone commands New, Extend, Stop, Del, Update and Schedule in this order, and
// the hidden label `lbStatusText` that holds the current zone's status text.
//
// The panel owns its controls and signals its commands; the main window (app/main_window.h) acts
// on them, fills the selector and switches the zone buttons (the five other than Stop, which is
// never disabled). Its design height is 108 pixels; its width is the main window's, and the
// selector's right edge stays 10 pixels inside it. F1 in the panel opens the zone manager's help
// page; the pictures and the help come from the program folder. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QFont;
class QLabel;
class QToolButton;

namespace qx {

class Program;

class TZonePanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesignHeight = 108;

  TZonePanel(const Program& program, QWidget* parent);

  // The panel's title, which the main window's link to the panel shows too.
  QString Title() const;
  // Where the toolbar ends: the main window lays its width out from it.
  int ToolBarRight() const;

  // The selector lists names (refilled only when it lists others) and, unless its drop-down is
  // open, shows current; without names it is emptied.
  void ShowZones(const QStringList& names, const QString& current);
  // The selector shows name, or nothing when it does not list it.
  void ShowCurrentZone(const QString& name);
  // The zone the selector shows.
  QString SelectedZone() const;
  void SetSelectorFont(const QFont& font);
  void SetZoneButtonsEnabled(bool enabled);
  void SetStatusText(const QString& text);

 signals:
  void NewClicked();
  void ExtendClicked();
  void StopClicked();
  void DeleteClicked();
  void UpdateClicked();
  void ScheduleClicked();
  // The user picked a zone in the selector.
  void ZoneChosen(const QString& name);
  // The selector's drop-down is about to open: the zone list should be brought up to date.
  void ZoneListWanted();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateToolBar();
  void SetCaptions();
  // The buttons are 39 x 51 pixels, or as wide as the longest caption needs in the desktop's
  // font; all of them equally wide, in their toolbar order.
  void SizeToolButtons();

  const Program& program_;
  QLabel* lbTrain;
  QLabel* lbCurZone;
  QComboBox* cbTrains;
  QWidget* ToolBar1;
  QToolButton* ToolButtonNew;
  QToolButton* ToolButtonChange;
  QToolButton* ToolButtonStop;
  QToolButton* ToolButtonDelete;
  QToolButton* ToolButtonUpdate;
  QToolButton* ToolButtonShedule;
  QLabel* lbStatusText;
};

}  // namespace qx
