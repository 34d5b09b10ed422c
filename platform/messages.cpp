/*
 * Routes messages and event processing through two replaceable process-wide hooks, with stderr as
 * the fallback for messages.
 */
#include "platform/messages.h"

#include <cstdio>
#include <utility>

#include "platform/codepage.h"

namespace qx {
namespace {

MessageBoxHook& MessageHook() {
  // Built on first use, so a hook set during static initialisation finds it ready.
  static MessageBoxHook hook;
  return hook;
}

ProcessMessagesHook& PumpHook() {
  static ProcessMessagesHook hook;
  return hook;
}

}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  return std::exchange(MessageHook(), std::move(hook));
}

ProcessMessagesHook SetProcessMessagesHook(ProcessMessagesHook hook) {
  return std::exchange(PumpHook(), std::move(hook));
}

void ShowMessageBox(std::string_view text, std::string_view title) {
  if (MessageHook()) {
    MessageHook()(text, title);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", AnsiToUtf8(title).c_str(), AnsiToUtf8(text).c_str());
}

void ProcessMessages() {
  if (PumpHook()) PumpHook()();
}

void MessageOnce::Show(std::string_view text, std::string_view title) {
  if (shown_) return;
  // Set before the call, so a hook that calls Show again on this object cannot nest a second box.
  shown_ = true;
  ShowMessageBox(text, title);
}

}  // namespace qx
