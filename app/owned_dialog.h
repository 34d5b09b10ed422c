// Dialogs opened from a window are owned by it: the dialog names the owner's window as its
// transient parent, so the window manager keeps the dialog above its owner, also when the owner
// stays on top of other windows (Options "Always On Top"), and centres it over the owner.
// User-interface thread only.
#pragma once

class QDialog;
class QWidget;

namespace qx {

// Makes dialog the owner's transient (the owner's top-level window); the dialog is not shown.
void OwnDialog(QDialog& dialog, const QWidget& owner);

// OwnDialog, then the dialog modally; answers exec()'s result.
int ExecOwnedDialog(QDialog& dialog, const QWidget& owner);

}  // namespace qx
