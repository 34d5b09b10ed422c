#include "tests/windows/support/window_test.h"

#include <QElapsedTimer>
#include <QTimer>

#include <utility>

namespace qx::test {

WindowTest::WindowTest() {
  previous_ = SetMessageResponder([this](MessageKind kind, const QString& text) {
    shown.push_back({kind, text});
    return kind == MessageKind::kConfirmation ? confirm_answer : true;
  });
}

WindowTest::~WindowTest() { SetMessageResponder(std::move(previous_)); }

void WhenModalOpens(std::function<void(QWidget& modal)> act, int timeout_ms) {
  auto* timer = new QTimer(qApp);  // deletes itself once it has acted or given up
  QElapsedTimer clock;
  clock.start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act = std::move(act), timeout_ms] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr && clock.elapsed() <= timeout_ms) return;
    timer->stop();
    timer->deleteLater();
    if (modal == nullptr) {
      ADD_FAILURE() << "no modal dialog opened";
    } else {
      act(*modal);
    }
  });
  timer->start();
}

void ProcessEvents() { QApplication::processEvents(); }

}  // namespace qx::test
