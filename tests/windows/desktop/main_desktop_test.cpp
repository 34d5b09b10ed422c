// The main window under a window manager: it answers the window's size and place requests later
// and puts a frame around it, which the offscreen platform never does.
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "app/link_label.h"
#include "app/options.h"
#include "app/settings.h"
#include "tests/windows/main_window_fixture.h"
#include "tests/windows/support/desktop_session.h"

// Lets a failed comparison print a point as "140,160". It stands outside the namespaces because
// GoogleTest finds it through the namespace of QPoint, which is the global one.
void PrintTo(const QPoint& point, std::ostream* out) { *out << point.x() << "," << point.y(); }

namespace qx::test {
namespace {

constexpr int kWindowManagerMs = 10000;  // a bound for the window manager's answers under load

// Waits, within the bound, until actual() equals expected; answers the last value seen.
template <class Value, class Actual>
Value Settled(const Value& expected, Actual actual) {
  // The result of the wait is dropped on purpose: the caller compares the value returned, so a
  // timeout shows the wrong value itself and not just "false".
  static_cast<void>(QTest::qWaitFor([&] { return actual() == expected; }, kWindowManagerMs));
  return actual();
}
// The lambda makes the first argument be evaluated again at every poll. The second appears twice
// in the expansion, so it must be free of side effects.
#define EXPECT_SETTLES(actual, expected) \
  EXPECT_EQ(Settled(expected, [&] { return actual; }), expected)

class MainDesktopTest : public MainWindowTest {
 protected:
  // The window with a zone (without one, the first start would offer the wizard).
  TFMain& ShowWindow() {
    TFMain& window = OpenWindow();
    // Tests may call this several times, and a zone is made only while the list has none. It must
    // exist before Start, which would otherwise offer the wizard.
    if (program.si_qx->TrainList->Names.empty()) MakeZone("Docs", "/z/a", 3);
    window.Start(false);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, kWindowManagerMs));
    return window;
  }
};

TEST_F(MainDesktopTest, TheZoneManagerOpensAndClosesByTheSameAmountEveryTime) {
  TFMain& window = ShowWindow();
  auto* link = Find<TLinkLabel>(window, "lbArea");
  auto* panel = Find<QWidget>(window, "sbArea");
  auto* status_bar = Find<QWidget>(window, "StatusBar");
  auto* find = Find<QPushButton>(window, "bbFind");
  // Measured once, before the first cycle. An error of a single pixel per cycle would add up
  // against this fixed value and show in a later cycle.
  const int closed_height = window.height();
  for (int cycle = 1; cycle <= 3; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    QTest::mouseClick(link, Qt::LeftButton);
    // Waiting here also keeps the second click from arriving while the window manager is still
    // enlarging the window.
    EXPECT_SETTLES(window.height(), closed_height + 127);
    EXPECT_EQ(panel->height(), 108);
    // The bottom is the last row inside the panel, so this means that panel and status bar touch
    // without gap or overlap.
    EXPECT_EQ(panel->geometry().bottom(), status_bar->y() - 1);
    EXPECT_LT(find->geometry().bottom(), panel->y());
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_SETTLES(window.height(), closed_height);
    EXPECT_EQ(status_bar->geometry().bottom(), window.height() - 1);
    EXPECT_LT(find->geometry().bottom(), status_bar->y());
  }
}

TEST_F(MainDesktopTest, OpeningTheZoneManagerAtStartGivesTheOpenWindowItsFullHeight) {
  // The height is copied as a number because the window it comes from is closed on the next line.
  const int closed_height = ShowWindow().height();  // the shown window, its fonts applied
  CloseWindow();
  ASSERT_TRUE(RegWriteInt(RegRoot::CurrentUser, kKey + "\\Config\\Common", "Options",
                          kOptionOpenZoneManager));
  // The new option must be in program.Settings before the second window is opened and started.
  ReadSettings(RegRoot::CurrentUser, program.Settings);
  TFMain& window = ShowWindow();
  EXPECT_SETTLES(window.height(), closed_height + 127);
  EXPECT_EQ(Find<QWidget>(window, "sbArea")->geometry().bottom(),
            Find<QWidget>(window, "StatusBar")->y() - 1);
}

TEST_F(MainDesktopTest, TheWindowComesBackWhereItWasAtEveryStart) {
  QPoint client;
  {
    TFMain& window = ShowWindow();
    window.move(140, 160);
    // move() places the outer corner of the frame, while geometry() gives the area inside it. The
    // inner corner is noted only after the frame has arrived at its place.
    EXPECT_SETTLES(window.frameGeometry().topLeft(), QPoint(140, 160));
    client = window.geometry().topLeft();
    window.close();
    CloseWindow();
  }
  // If the frame were counted when saving but not when restoring, the window would shift by its
  // thickness at every start.
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    TFMain& window = ShowWindow();
    EXPECT_SETTLES(window.geometry().topLeft(), client);
    window.close();
    CloseWindow();
  }
}

TEST_F(MainDesktopTest, TheOptionsDialogOfAWindowOnTopOpensAboveIt) {
  ASSERT_TRUE(RegWriteInt(RegRoot::CurrentUser, kKey + "\\Config\\Common", "Options",
                          kOptionStayOnTop));
  ReadSettings(RegRoot::CurrentUser, program.Settings);
  TFMain& window = ShowWindow();
  TFOptions options(program);
  ConnectWindows(window, options);
  window.ApplyStayOnTop(kOptionStayOnTop);
  // The main window has to be on top before the dialog opens, or the comparison would prove
  // nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return IsStackedAbove(window, nullptr); }, kWindowManagerMs));
  // Starting with false makes the test fail as well if no dialog opens.
  bool above = false;
  // The callback is registered before the click because its result is read right after it. It also
  // closes the dialog, so nothing modal is left open.
  WhenModalOpens([&](QWidget& modal) {
    above = QTest::qWaitFor([&] { return IsStackedAbove(modal, &window); }, kWindowManagerMs);
    modal.close();
  });
  QTest::mouseClick(Find<TLinkLabel>(window, "lbOptions"), Qt::LeftButton);
  EXPECT_TRUE(above) << "the options dialog opened behind the main window";
}

}  // namespace
}  // namespace qx::test
