/*
 * Gives a label the look of a link and reports clicks as a signal.
 */
#include "app/link_label.h"

#include <QMouseEvent>

namespace qx {

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  QFont link_font = font();
  link_font.setUnderline(true);
  setFont(link_font);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, QColor(0, 0, 0xCC));
  setPalette(colours);
  setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The label keeps the mouse while a button is down, so a release can arrive from outside;
  // dragging off the label thus cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

}  // namespace qx
