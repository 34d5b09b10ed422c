/*
 * Starts an X server, a window manager and, on request, a tray host as child processes, and waits
 * for each to be ready before going on. Readiness is read from the X server itself: WaitFor polls
 * a predicate over its own connection until it holds or the time is up. The process ids gather in
 * children_ in start order, and the destructor ends them from the back. The stacking queries are
 * separate from the session and connect to whatever display DISPLAY names.
 */
#include "tests/windows/support/desktop_session.h"

#include <QWidget>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace qx::test {
namespace {

// Bounds for a desktop coming up while other builds and tests load the machine.
constexpr int kServerTimeoutMs = 30000;
constexpr auto kReadyTimeout = std::chrono::seconds(30);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// The caller of an xcb reply function owns the reply and frees it. A failed request gives a null
// reply, which becomes XCB_ATOM_NONE here.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return atom;
}

// The window manager has taken over when the root window names its check window.
bool WindowManagerRunning(xcb_connection_t* connection, xcb_window_t root) {
  const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  // The property holds one 32-bit window id, so four bytes mean it is set. A missing property
  // gives a length of zero.
  const bool running = reply != nullptr && xcb_get_property_value_length(reply) == 4;
  free(reply);
  return running;
}

// A notification area is there when someone owns the tray selection of screen 0.
bool TrayRunning(xcb_connection_t* connection, xcb_window_t) {
  xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, Atom(connection, "_NET_SYSTEM_TRAY_S0")),
      nullptr);
  const bool running = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
  free(reply);
  return running;
}

// Returns false at once when the display cannot be reached. Otherwise ready is called at least
// once, since the deadline is looked at only after it has said no.
bool WaitFor(const std::string& display,
             const std::function<bool(xcb_connection_t*, xcb_window_t)>& ready) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  bool done = false;
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto give_up = std::chrono::steady_clock::now() + kReadyTimeout;
    while (!(done = ready(connection, root)) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(kPollInterval);
    }
  }
  // xcb_connect returns a connection object even on failure, and that object has to be released as
  // well.
  xcb_disconnect(connection);
  return done;
}

}  // namespace

// Makes a new connection for each call, so the list is the state at that moment. It is empty when
// the display cannot be reached or the property is not set.
std::vector<uint32_t> StackedWindows() {
  std::vector<uint32_t> windows;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t stacking = Atom(connection, "_NET_CLIENT_LIST_STACKING");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, stacking, XCB_ATOM_WINDOW, 0, 1024),
        nullptr);
    if (reply != nullptr) {
      const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
      // The length is in bytes and each id takes four, so 12 bytes give three windows.
      windows.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
  }
  xcb_disconnect(connection);
  return windows;
}

// Both positions are looked up in one snapshot, so they can be compared. With the list {5, 9},
// window 9 is above window 5. A lower window that is not in the list is found at the end, which is
// never below, so the answer is false.
bool IsStackedAbove(const QWidget& window, const QWidget* lower) {
  const std::vector<uint32_t> windows = StackedWindows();
  const auto at = [&](const QWidget& widget) {
    return std::find(windows.begin(), windows.end(), static_cast<uint32_t>(widget.winId()));
  };
  const auto upper_at = at(window);
  if (upper_at == windows.end()) return false;
  return lower == nullptr || at(*lower) < upper_at;
}

// The tray host and window manager end before the server they are connected to. Each wait collects
// the process before the next one is signalled.
DesktopSession::~DesktopSession() {
  for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
    kill(*child, SIGTERM);
    waitpid(*child, nullptr, 0);
  }
}

// Returns the child's pid to the caller. The child never returns from here: it becomes the program
// or exits with 127. keep_fd is the one descriptor above standard error that the program inherits.
pid_t DesktopSession::Spawn(const std::vector<std::string>& arguments, int keep_fd) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child ends with this process, however it ends.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that died before prctl took effect would send no signal any more. The changed parent
  // pid gives that case away.
  if (getppid() != parent) _exit(127);
  const int quiet = open("/dev/null", O_RDWR);
  dup2(quiet, STDIN_FILENO);
  dup2(quiet, STDOUT_FILENO);
  dup2(quiet, STDERR_FILENO);
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keep_fd) close(fd);
  }
  execvp(argv[0], argv.data());
  _exit(127);
}

// Xvfb picks a free display itself and writes its number to the pipe once it accepts clients.
bool DesktopSession::StartServer(std::string& error) {
  int ready[2];
  if (pipe(ready) != 0) {
    error = "no pipe for the X server";
    return false;
  }
  children_.push_back(Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                            ready[1]));
  // With this copy of the write end open, a server that exits early would not end the pipe, and
  // the loop below would wait out its full timeout.
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  char c = 0;
  // The timeout applies to each byte. The loop ends at the newline, the end of the pipe or a
  // timeout, so "99" and a newline give display ":99".
  while (poll(&wait, 1, kServerTimeoutMs) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') {
    number.push_back(c);
  }
  close(ready[0]);
  if (number.empty()) {
    error = "Xvfb did not start (is the package xvfb installed?)";
    return false;
  }
  display_ = ":" + number;
  return true;
}

// When a later step fails, the programs already started stay in children_ and end with this
// object.
bool DesktopSession::Start(bool with_tray, std::string& error) {
  if (!StartServer(error)) return false;
  // The programs spawned below inherit DISPLAY, which is how they find the new server, so it is
  // set before them.
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  children_.push_back(Spawn({"openbox", "--sm-disable"}));
  if (!WaitFor(display_, WindowManagerRunning)) {
    error = "openbox did not take over display " + display_;
    return false;
  }
  if (with_tray) {
    children_.push_back(Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype",
                               "request", "--height", "24", "--SetDockType", "true"}));
    if (!WaitFor(display_, TrayRunning)) {
      error = "trayer did not take the notification area of display " + display_;
      return false;
    }
  }
  return true;
}

}  // namespace qx::test
