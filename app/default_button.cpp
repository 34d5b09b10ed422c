/*
 * Paints the button as its style does, then draws the focus frame in the rectangle the style gives
 * for a push button's focus.
 */
#include "app/default_button.h"

#include <QStyle>
#include <QStyleOptionButton>

#include "app/focus_frame.h"

namespace qx {

TDefaultButton::TDefaultButton(QWidget* parent) : QPushButton(parent) { setDefault(true); }

void TDefaultButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QStyleOptionButton button;
  initStyleOption(&button);
  DrawFocusFrame(*this, style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this));
}

}  // namespace qx
