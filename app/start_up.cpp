/*
 * Takes the program from its command line to the running event loop. RunProgram takes the instance
 * lock, parses the arguments, and either installs a plug-in and ends or makes the windows and runs
 * them. The hooks connect engine code to the user interface, and a pipe carries termination
 * signals from the signal handler into the event loop, where the main window is closed in the
 * normal way.
 */
#include "app/start_up.h"

#include <QApplication>
#include <QLockFile>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "app/main_window.h"
#include "app/program.h"
#include "app/qt_text.h"
#include "app/settings.h"
#include "app/single_instance.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "search/file_pack.h"
#include "search/settings_registry.h"
#include "search/zone_status_hook.h"

namespace qx {

// Upper-casing makes "/s" and "/S" equal. QStringList::value answers an empty string for a missing
// argument, so a start without arguments needs no check of its own.
StartCommand ParseStartCommand(const QStringList& arguments, int32_t options) {
  const std::string first = AnsiUpperCase(ToAnsi(arguments.value(0)));
  StartCommand command;
  if ((options & kOptionStartMinimized) != 0 || first == "/S") {
    command.mode = StartMode::kTray;
  } else if (first == "/R") {
    command.mode = StartMode::kInstallPlugin;
    command.plugin_file = ToPath(arguments.value(1));
  }
  return command;
}

// Reads the registry directly, because the start mode is decided before a Program with live
// settings exists.
int32_t ReadStartOptions() {
  return RegReadInt(RegRoot::CurrentUser, std::string(SettingsKey) + "\\Config\\Common", "Options");
}

// Runs before any QApplication is made, so messages go to stderr instead of a message box. The
// exit code is 0 only for Registered.
int InstallPluginAndEnd(const std::string& file) {
  SetMessageBoxHook([](std::string_view text, std::string_view title) {
    std::fprintf(stderr, "%s: %s\n", std::string(title).c_str(), AnsiToUtf8(text).c_str());
  });
  const TQXFilePack::InstallResult result = TQXFilePack().Install(SettingsKey, file);
  return result == TQXFilePack::InstallResult::Registered ? 0 : 1;
}

void InstallWindowHooks() {
  SetMessageBoxHook([](std::string_view text, std::string_view title) {
    QMessageBox box(QMessageBox::Warning, FromAnsi(title), FromAnsi(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  });
  SetProcessMessagesHook([] { QCoreApplication::processEvents(); });
}

// The hook can outlive the window; the QPointer turns null when the window is destroyed, and later
// calls then do nothing.
void RouteZoneStatusToMainWindow(TFMain& main) {
  SetZoneStatusHook(
      [window = QPointer<TFMain>(&main)](std::string_view name, std::string_view mode) {
        if (window != nullptr) window->ShowZoneStatus(name, mode);
      });
}

namespace {

int signal_pipe[2] = {-1, -1};

// Does no more than write, which is allowed in a signal handler where Qt calls are not. A failed
// write on a full pipe can be ignored, as the bytes already waiting wake the reader.
extern "C" void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(signal_pipe[1], &byte, 1);
}

}  // namespace

// The pipe is made once and reused by a later call. If it cannot be made, no handler is installed
// and the signals keep their earlier effect.
void CatchTerminationSignals() {
  if (signal_pipe[0] < 0 && pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal_number, &action, nullptr);
}

// Needs the pipe from CatchTerminationSignals. A signal that came between the two calls is not
// lost: its byte waits in the pipe until the event loop runs.
void RouteTerminationToMainWindow(TFMain& main) {
  if (signal_pipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, &main, [&main] {
    char buffer[64];
    // Empties the pipe, or the notifier would fire again. The loop ends because the pipe is
    // non-blocking: a read from it when empty fails instead of waiting.
    while (read(signal_pipe[0], buffer, sizeof buffer) > 0) {
    }
    main.close();
  });
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &main,
                   [&main](QSessionManager&) { main.SaveSession(); });
}

// The order of the locals matters: program is destroyed before application, so no widget outlives
// the QApplication, and the instance lock is released last.
int RunProgram(int argc, char** argv) {
  const std::unique_ptr<QLockFile> instance = AcquireSingleInstance(RuntimeFolder());
  if (instance == nullptr) return 0;

  QStringList arguments;
  // Copied before QApplication is constructed, since that removes the options it recognises from
  // argv.
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const StartCommand command = ParseStartCommand(arguments, ReadStartOptions());
  if (command.mode == StartMode::kInstallPlugin) return InstallPluginAndEnd(command.plugin_file);

  QApplication application(argc, argv);
  QApplication::setApplicationName("quarrix");
  QGuiApplication::setDesktopFileName("quarrix");
  // Closing a dialog while the main window is hidden must not end the program; the main window's
  // Closed signal does that.
  QApplication::setQuitOnLastWindowClosed(false);
  Program program;
  InstallWindowHooks();
  CatchTerminationSignals();
  TFMain& main = program.MakeWindows();
  RouteZoneStatusToMainWindow(main);
  QObject::connect(&main, &TFMain::Closed, &application, &QCoreApplication::quit);
  main.Start(command.mode == StartMode::kTray);
  RouteTerminationToMainWindow(main);
  return QApplication::exec();
}

}  // namespace qx
