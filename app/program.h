// Program: the window program `quarrix` as one object. It owns what the windows share (the program
// folder, the stop flag that zone jobs poll, the search interface) and, once MakeWindows ran, the
// windows themselves, made in a fixed order (a window made later may rely on those made before
// it) and destroyed in the reverse order, before the search interface.
//
// A window receives the Program in its constructor and keeps the reference, so the Program
// outlives its windows. Through it a window reaches the shared parts and the other windows it
// works with (the pointers below, null while that window does not exist); events go between the
// windows as Qt signals, connected by MakeWindows. Tests make a Program without windows, make the
// windows they need and set their pointers here.
//
// The main window fills `Path` from the machine settings when it is made, makes `si_qx` after the
// user's first-run setup and frees it when it closes (never while `si_qx->Busy` is set).
// `StopRequested` is set to 1 by a Stop command and cleared before each job; the search interface
// borrows it. The message boxes (app/warning.h, app/confirm.h) are made on first use.
// User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx {

class TFAbout;
class TFBrows;
class TFMain;
class TFOptions;
class TFShedule;
class TFWDir;
class TFWSelect;
class TFWType;
class TFWstat;
class TSI_QX;

class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Every window of the program, in the fixed order, with the pointers below set and the windows'
  // signals connected.
  void MakeWindows();
  // Connects the signals between the windows that exist (MakeWindows does; a test that sets the
  // pointers itself calls it).
  void ConnectWindows();

  // A picture of the program folder's "images" folder.
  QString ImageFile(const std::string& name) const;

  std::string Path;               // the program folder; empty when the program is not installed
  int32_t StopRequested = 0;
  std::unique_ptr<TSI_QX> si_qx;  // may be null

  // The windows by their design names: those MakeWindows made (owned by the Program), or those a
  // test made; null while one does not exist.
  TFMain* FMain = nullptr;
  TFOptions* FOptions = nullptr;
  TFAbout* FAbout = nullptr;
  TFBrows* FBrows = nullptr;
  TFShedule* FShedule = nullptr;
  TFWSelect* FWSelect = nullptr;
  TFWType* FWType = nullptr;
  TFWDir* FWDir = nullptr;
  TFWstat* FWstat = nullptr;

 private:
  template <class Form>
  void Make(Form*& pointer);

  std::vector<std::unique_ptr<QWidget>> windows_;       // in creation order
  std::vector<std::function<void()>> clear_pointers_;  // one per window
};

}  // namespace qx
