// Keeping a window above the others (the "Always On Top" option).
#pragma once

class QWidget;

namespace qx {

// Gives the window the stay-on-top hint or takes it away; a visible window is shown again, as
// changing the hint hides it.
void SetStayOnTop(QWidget& window, bool on_top);

}  // namespace qx
