/*
 * Starts xdg-open and returns at once; a socket notifier on the watched descriptor later reports
 * how it ended, and a failure becomes a warning.
 */
#include "app/desktop_open.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include "app/qt_text.h"
#include "app/warning.h"
#include "platform/shell.h"

namespace qx {

QString CannotOpenText(const QString& target) {
  return "Cannot open " + target + "\nThis desktop has no program set up to open it.";
}

bool OpenOnDesktop(QWidget* owner, const std::string& target) {
  if (target.empty()) return false;
  const QString shown = FromPath(target);
  WatchedProgram opener = SpawnWatched({"xdg-open", target});
  if (opener.ended < 0) {
    ShowWarning(owner, CannotOpenText(shown));
    return false;
  }
  auto* ended = new QSocketNotifier(opener.ended, QSocketNotifier::Read, qApp);
  QObject::connect(ended, &QSocketNotifier::activated,
                   [ended, opener, warned = QPointer<QWidget>(owner), shown]() mutable {
                     // Disabled first so that it cannot fire again while the warning is open. It
                     // is deleted later because this code runs inside its own signal.
                     ended->setEnabled(false);
                     ended->deleteLater();
                     if (!FinishWatched(opener)) ShowWarning(warned.data(), CannotOpenText(shown));
                   });
  return true;
}

}  // namespace qx
