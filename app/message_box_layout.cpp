/*
 * Computes box positions from frame or screen rectangles and fits a label's height to its text.
 */
#include "app/message_box_layout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace qx {

QPoint CentreOnOwner(const QWidget& owner, int width, int height) {
  const QRect frame = owner.frameGeometry();
  // A box wider than its owner gets a negative offset: 300 over an owner at 100 that is 200 wide
  // starts at 50.
  return {frame.left() + (frame.width() - width) / 2, frame.top() + (frame.height() - height) / 2};
}

QPoint CentreOnScreen(const QWidget& box) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0};
  const QRect area = screen->availableGeometry();
  return {area.left() + (area.width() - box.width()) / 2,
          area.top() + (area.height() - box.height()) / 2};
}

int FitLabelHeight(QLabel& label) {
  const int height = label.heightForWidth(label.width());
  label.resize(label.width(), height > 0 ? height : label.sizeHint().height());
  return label.height();
}

}  // namespace qx
