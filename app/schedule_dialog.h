// TFShedule: the update-frequency dialog of a search zone. The Schedule command opens it with the
// current zone's choice (Edit: SetSchedule, a zone's `Shedule`: 0 every day, 1 every week, 2 every
// month, 3 never, 4 live, and shown modeless). OK stores the choice into the zone that is current
// in the zone list at that moment (not the one current when the dialog opened) and saves the zone
// list; with no current zone, or no search interface, nothing is stored. Cancel closes without
// change. User-interface thread.
#pragma once

#include <QDialog>

#include <cstdint>

class QButtonGroup;

namespace qx {

class Program;

class TFShedule : public QDialog {
  Q_OBJECT

 public:
  // OK stores into the zone list of the program's search interface.
  explicit TFShedule(Program& program, QWidget* parent = nullptr);

  void SetSchedule(int32_t schedule);
  // Shows the dialog modeless with that choice.
  void Edit(int32_t schedule);
  // The selected item, -1 when none is.
  int32_t Schedule() const;

 private:
  void OkClick();

  QButtonGroup* rgShedule;
  Program& program_;
};

}  // namespace qx
