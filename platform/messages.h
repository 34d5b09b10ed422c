// Hooks through which code below the windows talks to the user and lets the window system work.
//
// The engine never shows a window itself: it calls ShowMessageBox and ProcessMessages, and the
// front that owns the process installs what they do (message boxes and event processing in the
// windows, stderr in the terminal front, a recorder in tests). Without a hook a message goes to
// stderr and ProcessMessages does nothing. Single thread: install hooks before engine work starts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qx {

using MessageBoxHook = std::function<void(std::string_view text, std::string_view title)>;
using ProcessMessagesHook = std::function<void()>;

// Installs a hook and returns the one it replaces (an empty function means the default).
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
ProcessMessagesHook SetProcessMessagesHook(ProcessMessagesHook hook);

// A plain message box with an OK button; texts are ANSI.
void ShowMessageBox(std::string_view text, std::string_view title = "Quarrix");
// Lets pending window events run (a no-op without a window system).
void ProcessMessages();

// Shows a message at most once during one operation: a damaged file whose every record raises the
// same error gives one box, never an endless series. Make one per operation, on the stack.
class MessageOnce {
 public:
  void Show(std::string_view text, std::string_view title = "Quarrix");
  bool Shown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace qx
