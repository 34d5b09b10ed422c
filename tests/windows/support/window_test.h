// Support of the window tests. Every window test program runs with one QApplication on the
// offscreen platform (window_test_main.cpp), so no display is needed and nothing is ever shown.
//
// WindowTest: the QuarrixTest fixture (temporary folder, hives redirected, engine messages
// recorded) plus a message responder: every ShowWarning, ShowInformation and Confirm of the
// program is recorded in `shown` instead of opening a box, and Confirm answers `confirm_answer`.
// Tests of the boxes themselves use WhenModalOpens to act on the next modal dialog.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "app/message_responder.h"
#include "tests/support/test_env.h"

namespace qx::test {

struct ShownMessage {
  MessageKind kind;
  QString text;
};

class WindowTest : public QuarrixTest {
 protected:
  WindowTest();
  ~WindowTest() override;

  // The child of root with that object name and type; fails the test when there is none.
  template <class T>
  static T* Find(const QWidget& root, const char* name) {
    T* child = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << "no control named " << name;
    return child;
  }

  std::vector<ShownMessage> shown;
  bool confirm_answer = true;

 private:
  MessageResponder previous_;
};

// Runs act on the next modal dialog that opens within timeout_ms (checked from the event loop),
// so a test can answer a box that exec() is about to block on.
void WhenModalOpens(std::function<void(QWidget& modal)> act, int timeout_ms = 5000);

// Lets queued events and zero-timers run.
void ProcessEvents();

}  // namespace qx::test
