#include "app/owned_dialog.h"

#include <QDialog>
#include <QWidget>
#include <QWindow>

namespace qx {

void OwnDialog(QDialog& dialog, const QWidget& owner) {
  QWidget* top = owner.window();
  if (top == nullptr || top == &dialog) return;
  top->winId();  // both need their native windows for the transient link
  dialog.winId();
  dialog.windowHandle()->setTransientParent(top->windowHandle());
}

int ExecOwnedDialog(QDialog& dialog, const QWidget& owner) {
  OwnDialog(dialog, owner);
  return dialog.exec();
}

}  // namespace qx
