// The start of the window program `quarrix`, from the command line to the message loop.
//
// RunProgram is the whole of main(): the single-instance rule (a second start ends at once with
// 0), the command line, the plug-in installation of "/R" (before any window exists, so it works
// without a display), the program with its windows (app/program.h), the hooks through which the
// engine reaches them, the termination signals routed to the main window's orderly close, and the
// message loop. The pieces are public so that tests can run them one by one.
// User-interface thread only.
#pragma once

#include <QStringList>

#include <cstdint>
#include <string>

namespace qx {

class TFMain;

// What the command line asks for. The first argument is compared without regard to case: "/S"
// starts in the notification area, "/R" installs the plug-in named by the second argument
// (empty when there is none) and ends. Bit kOptionStartMinimized of the options turns any start
// into "/S", so "/R" is then not acted on.
enum class StartMode { kNormal, kTray, kInstallPlugin };

struct StartCommand {
  StartMode mode = StartMode::kNormal;
  std::string plugin_file;
};

// arguments: the command line after the program's name.
StartCommand ParseStartCommand(const QStringList& arguments, int32_t options);

// The user's "Options" bits (Config\Common), read before any window exists.
int32_t ReadStartOptions();

// Registers the plug-in library (messages go to stderr: no window is made) and gives the exit code:
// 0 when it was registered, 1 otherwise.
int InstallPluginAndEnd(const std::string& file);

// Engine messages as message boxes with the engine's title and event processing for long jobs
// (before any window is made).
void InstallWindowHooks();
// The status display of zone jobs in the main window, while it exists.
void RouteZoneStatusToMainWindow(TFMain& main);

// SIGTERM, SIGHUP and SIGINT close the main window the way its Exit command does: the running job
// is stopped and waited for, then the settings are saved and the message loop ends. The signal
// handler only writes to a pipe that the event loop watches. The session manager's request to
// save (a checkpoint, or before logging out, which then ends the program with SIGTERM) saves the
// settings and lets the program run on.
// CatchTerminationSignals installs the handlers (before the windows are made, so an early signal
// is kept, not fatal); RouteTerminationToMainWindow starts watching the pipe once the main window
// has started, so a kept signal closes it from the message loop, never halfway through its start.
void CatchTerminationSignals();
void RouteTerminationToMainWindow(TFMain& main);

int RunProgram(int argc, char** argv);

}  // namespace qx
