// The warning and confirmation boxes, driven as a user would: keys and clicks on the real boxes.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/confirm.h"
#include "app/message_responder.h"
#include "app/warning.h"
#include "tests/windows/support/window_test.h"

namespace qx::test {
namespace {

// The boxes themselves, so no responder stands in for them.
class MessageBoxesTest : public QuarrixTest {
 protected:
  // SetMessageResponder hands back the responder that was set before; the destructor restores it,
  // so later tests in the same run do not meet real boxes.
  MessageBoxesTest() : previous_(SetMessageResponder({})) { owner.setGeometry(100, 100, 400, 300); }
  ~MessageBoxesTest() override { SetMessageResponder(std::move(previous_)); }

  MessageResponder previous_;
  QWidget owner;
};

TEST_F(MessageBoxesTest, ConfirmIsTrueOnlyForOk) {
  struct Case {
    const char* what;
    std::function<void(QWidget&)> answer;
    bool expected;
  };
  // Enter gives false because Cancel is the default button: a hasty key press does not confirm.
  const Case cases[] = {
      {"Ok clicked", [](QWidget& box) { box.findChild<QPushButton*>("bbOk")->click(); }, true},
      {"Cancel clicked", [](QWidget& box) { box.findChild<QPushButton*>("bbCancel")->click(); }, false},
      {"Esc", [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
      {"Enter on the default button", [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
  };
  for (const Case& c : cases) {
    // Has to be set up before the call, since Confirm returns only when its box has been answered.
    WhenModalOpens(c.answer);
    EXPECT_EQ(Confirm(owner, "Delete it?"), c.expected) << c.what;
  }
}

TEST_F(MessageBoxesTest, WarningGrowsWithItsTextAndKeepsTheButtonBelow) {
  TFWarning box;
  int short_height = 0;
  WhenModalOpens([&](QWidget& modal) {
    short_height = modal.height();
    modal.findChild<QPushButton*>("bbOK")->click();
  });
  // Blocks until the click above closes the box, so short_height is known before the same box is
  // shown again with the long text.
  box.ShowMessage(&owner, "Short.", true);
  WhenModalOpens([&](QWidget& modal) {
    auto* text = modal.findChild<QLabel*>("lbText");
    auto* ok = modal.findChild<QPushButton*>("bbOK");
    EXPECT_GT(modal.height(), short_height);
    // The button follows the label's real height with a gap of 15 pixels; at a fixed place it
    // would be covered by a long text.
    EXPECT_EQ(ok->y(), text->y() + text->height() + 15);
    EXPECT_LE(ok->geometry().bottom(), modal.height());
    ok->click();
  });
  box.ShowMessage(&owner, QString("A long line of warning text. ").repeated(12), true);
  EXPECT_EQ(box.windowTitle(), "Warning");
}

TEST_F(MessageBoxesTest, ASecondWarningReplacesTheOpenOneWithoutASecondModalLoop) {
  TFWarning box;
  bool returned_while_open = false;
  WhenModalOpens([&](QWidget& modal) {
    // Should the second message run a loop of its own, this closes the box and the test fails
    // instead of hanging.
    QTimer::singleShot(2000, &modal, [&modal] { modal.close(); });
    box.ShowMessage(&owner, "Second message.", false);
    // Had the second call waited for the box to close, the box would no longer be visible here.
    returned_while_open = modal.isVisible();
    EXPECT_EQ(modal.findChild<QLabel*>("lbText")->text(), "Second message.");
    // The last argument picks the look: false gives "Information" and its icon, true gives
    // "Warning".
    EXPECT_EQ(modal.windowTitle(), "Information");
    EXPECT_TRUE(modal.findChild<QLabel*>("imInformation")->isVisibleTo(&modal));
    EXPECT_FALSE(modal.findChild<QLabel*>("imWarning")->isVisibleTo(&modal));
    // One click ends the only modal loop, that of the first call below.
    modal.findChild<QPushButton*>("bbOK")->click();
  });
  box.ShowMessage(&owner, "First message.", true);
  EXPECT_TRUE(returned_while_open);
  EXPECT_FALSE(box.isVisible());
}

TEST_F(MessageBoxesTest, AWarningWithoutOwnerDoesNotBlock) {
  TFWarning box;
  // Without an owner the box is shown modeless and the call returns while it is still open.
  box.ShowMessage(nullptr, "At start.", true);
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  box.findChild<QPushButton*>("bbOK")->click();
  EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace qx::test
