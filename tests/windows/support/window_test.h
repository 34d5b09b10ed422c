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

// Runs act on the next modal dialog once it is ready for a user, so a test can answer a box that
// exec() is about to block on. Ready means shown, exposed and the active window (its focus widget
// has the keyboard focus, where a user's typing goes), and for a file dialog also its folder listed
// in full (every entry the dialog's filters let through is a row of its list). Readiness is checked
// from the event loop; a modal that is not ready within timeout_ms fails the test and is rejected,
// and so does the lack of one. Act as a user would: type into the focused field or click, since a
// widget may treat a program's change differently once it has the focus (QFileDialog::selectFile
// leaves a focused file name field alone).
void WhenModalOpens(std::function<void(QWidget& modal)> act, int timeout_ms = 5000);

// Whether a file dialog lists its folder in full (see WhenModalOpens).
bool FolderListed(const QWidget& file_dialog);

// Lets queued events and zero-timers run.
void ProcessEvents();

}  // namespace qx::test
