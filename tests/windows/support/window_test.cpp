#include "tests/windows/support/window_test.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace qx::test {

WindowTest::WindowTest() {
  previous_ = SetMessageResponder([this](MessageKind kind, const QString& text) {
    shown.push_back({kind, text});
    return kind == MessageKind::kConfirmation ? confirm_answer : true;
  });
}

WindowTest::~WindowTest() { SetMessageResponder(std::move(previous_)); }

namespace {

// What keeps the modal from being ready for a user (see WhenModalOpens); empty when it is ready.
QString NotReady(const QWidget& modal) {
  if (!modal.isVisible()) return "is not shown";
  const QWindow* window = modal.windowHandle();
  if (window == nullptr || !window->isExposed()) return "is not exposed";
  if (!modal.isActiveWindow()) return "is not the active window";
  if (qobject_cast<const QFileDialog*>(&modal) != nullptr && !FolderListed(modal)) {
    return "has not listed its folder";
  }
  return {};
}

}  // namespace

bool FolderListed(const QWidget& file_dialog) {
  const auto* dialog = qobject_cast<const QFileDialog*>(&file_dialog);
  const auto* files = dialog != nullptr ? dialog->findChild<QFileSystemModel*>() : nullptr;
  const auto* view = dialog != nullptr ? dialog->findChild<QListView*>("listView") : nullptr;
  if (files == nullptr || view == nullptr || view->model() == nullptr) return false;
  const QModelIndex root = view->rootIndex();
  const QString folder = root.data(QFileSystemModel::FilePathRole).toString();
  if (folder.isEmpty() || QFileInfo(folder) != QFileInfo(dialog->directory().absolutePath())) {
    return false;
  }
  // What the folder holds now, through the dialog's filters: the model's own filter and, unless
  // it only greys out what they leave out, its name filters.
  QDir dir(folder);
  dir.setFilter(files->filter());
  if (!files->nameFilterDisables()) dir.setNameFilters(files->nameFilters());
  QSet<QString> expected;
  for (const QString& name : dir.entryList()) {
    if (name != "." && name != "..") expected.insert(name);
  }
  QSet<QString> listed;
  const QAbstractItemModel& model = *view->model();
  for (int row = 0; row < model.rowCount(root); ++row) {
    listed.insert(model.index(row, 0, root).data(QFileSystemModel::FileNameRole).toString());
  }
  return listed == expected;
}

void WhenModalOpens(std::function<void(QWidget& modal)> act, int timeout_ms) {
  // The timer only polls: what decides is the state of the modal, never the time that passed
  // (except for giving up). It deletes itself once it has acted or given up.
  auto* timer = new QTimer(qApp);
  QElapsedTimer clock;
  clock.start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, act = std::move(act), timeout_ms] {
    QWidget* modal = QApplication::activeModalWidget();
    const QString waiting = modal == nullptr ? QString("no modal dialog opened") : NotReady(*modal);
    if (!waiting.isEmpty() && clock.elapsed() <= timeout_ms) return;
    timer->stop();
    timer->deleteLater();
    if (waiting.isEmpty()) {
      act(*modal);
      return;
    }
    if (modal == nullptr) {
      ADD_FAILURE() << waiting.toStdString() << " within " << timeout_ms << " ms";
      return;
    }
    ADD_FAILURE() << "the modal dialog " << modal->objectName().toStdString() << " "
                  << waiting.toStdString() << " after " << timeout_ms << " ms";
    // Give up on it rather than leave exec() blocking the test forever.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  });
  timer->start();
}

void ProcessEvents() { QApplication::processEvents(); }

}  // namespace qx::test
