#include "app/focus_frame.h"

#include <QPainter>
#include <QWidget>

namespace qx {

// A dotted line in the control's text colour: plain to see on a white label, a link's blue or a
// default button's highlighted face alike.
void DrawFocusFrame(QWidget& control, const QRect& rect) {
  if (!control.hasFocus() || !control.window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
  QPainter painter(&control);
  painter.setPen(QPen(control.palette().color(control.foregroundRole()), 1, Qt::DotLine));
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

}  // namespace qx
