#include "app/stay_on_top.h"

#include <QWidget>

namespace qx {

void SetStayOnTop(QWidget& window, bool on_top) {
  if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on_top) return;
  const bool visible = window.isVisible();
  window.setWindowFlag(Qt::WindowStaysOnTopHint, on_top);
  if (visible) window.show();
}

}  // namespace qx
