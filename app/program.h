// Program: the window program `quarrix` as one object. It owns what the windows share: the program
// folder, the stop flag that zone jobs poll, the search interface, the live settings
// (app/settings.h), the zone wizard's description (app/zone_wizard.h) and the count of results
// pages being built; and, once MakeWindows ran, the windows themselves, made in a fixed order (a
// window made later may rely on those made before it) and destroyed in the reverse order, before
// the search interface.
//
// A window receives the Program in its constructor and keeps the reference, so the Program
// outlives its windows. Windows do not reach each other through it: a window that works with one
// made before it gets that one in its constructor, and otherwise the windows announce events and
// requests as Qt signals, which the ConnectWindows functions below connect (MakeWindows does; a
// test that makes windows one by one connects them with the same functions).
//
// The main window fills `Path` from the machine settings when it is made, makes `si_qx` after the
// user's first-run setup and frees it when it closes (never while `si_qx->Busy` is set); the
// settings are read right after that (a new user's first-run setup decides his index folder).
// `StopRequested` is set to 1 by a Stop command and cleared before each job; the search interface
// borrows it. The message boxes (app/warning.h, app/confirm.h) are made on first use.
// User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/zone_wizard.h"

namespace qx {

class TFAbout;
class TFBrows;
class TFMain;
class TFOptions;
class TFShedule;
class TSI_QX;

class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Every window of the program, in the fixed order, with the settings read after the main window
  // and the windows' signals connected; answers the main window.
  TFMain& MakeWindows();

  // A picture of the program folder's "images" folder.
  QString ImageFile(const std::string& name) const;

  std::string Path;               // the program folder; empty when the program is not installed
  int32_t StopRequested = 0;
  std::unique_ptr<TSI_QX> si_qx;  // may be null
  TSettings Settings;
  TZoneWizard ZoneWizard;
  // Results pages being built (the results browser's `Working`): a build lets events run and its
  // views hold the engine's words adapter, so meanwhile a new search waits, closing waits and the
  // engine is not made again.
  int PagesBeingBuilt = 0;

 private:
  template <class Form, class... Arguments>
  Form& Make(Arguments&&... arguments);

  std::vector<std::unique_ptr<QWidget>> windows_;  // in creation order
};

// The connections between windows: requests to the window that answers them, events to the
// windows that follow them.
void ConnectWindows(TFMain& main, TFOptions& options);
void ConnectWindows(TFMain& main, TFAbout& about);
void ConnectWindows(TFMain& main, TFBrows& browser);
void ConnectWindows(TFMain& main, TFShedule& schedule);
void ConnectWindows(TFMain& main, const TZoneWizardPages& wizard);
void ConnectWindows(TFBrows& browser, TFOptions& options);

}  // namespace qx
