// Program: the window program `quarrix` as one object. It owns what the windows share (the program
// folder, the stop flag that zone jobs poll, the search interface) and, once MakeWindows ran, the
// windows themselves, made in a fixed order (a window made later may rely on those made before
// it) and destroyed in the reverse order, before the search interface.
//
// A window that uses the shared parts receives the Program in its constructor and keeps the
// reference: the Program outlives its windows. Tests make a Program without windows and only the
// windows they need.
//
// The main window fills `Path` from the machine settings when it is made, makes `si_qx` after the
// user's first-run setup and frees it when it closes (never while `si_qx->Busy` is set).
// `StopRequested` is set to 1 by a Stop command and cleared before each job; the search interface
// borrows it. User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx {

class TSI_QX;

class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Every window of the program, in the fixed order, with the pointers of app/forms.h set (and
  // cleared again when the Program destroys them).
  void MakeWindows();

  // A picture of the program folder's "images" folder.
  QString ImageFile(const std::string& name) const;

  std::string Path;                // the program folder; empty when the program is not installed
  int32_t StopRequested = 0;
  std::unique_ptr<TSI_QX> si_qx;   // may be null

 private:
  template <class Form>
  void Make(Form*& pointer);

  std::vector<std::unique_ptr<QWidget>> windows_;       // in creation order
  std::vector<std::function<void()>> clear_pointers_;   // one per window
};

}  // namespace qx
