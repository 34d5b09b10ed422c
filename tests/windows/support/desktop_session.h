// A desktop of its own for one window test program: a virtual X server (Xvfb, on a display number
// it picks itself) with a small window manager (openbox) and, when asked, a notification area host
// (trayer). The window tests that depend on what a window manager does (frames, placement,
// stacking, configure requests answered later) run in one; each test program starts its own, so
// programs running in parallel never share a display.
//
// Start brings the server up, sets DISPLAY and QT_QPA_PLATFORM=xcb for this process and returns
// once the window manager (and the tray host) have taken over the screen; it must run before the
// QApplication is made. The destructor ends the three programs; they also end when this process
// dies (they get SIGTERM then), so a crashed test leaves no server behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace qx::test {

// The window manager's stacking of the windows it manages (its client list), bottom first: X
// window ids of the display in DISPLAY.
std::vector<uint32_t> StackedWindows();

// Whether the window manager stacks window above `lower`; with a null `lower`, whether it manages
// window at all.
bool IsStackedAbove(const QWidget& window, const QWidget* lower);

class DesktopSession {
 public:
  DesktopSession() = default;
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // False, with the reason in `error`, when a program is missing or the desktop did not come up
  // within its bound.
  bool Start(bool with_tray, std::string& error);

  const std::string& Display() const { return display_; }

 private:
  bool StartServer(std::string& error);
  pid_t Spawn(const std::vector<std::string>& arguments, int keep_fd = -1);

  std::string display_;
  std::vector<pid_t> children_;  // in start order; ended in the reverse order
};

}  // namespace qx::test
