/*
 * Gives a click label an underlined font and dark blue text; clicks and focus stay with
 * TClickLabel.
 */
#include "app/link_label.h"

namespace qx {

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : TClickLabel(text, parent) {
  QFont link_font = font();
  link_font.setUnderline(true);
  setFont(link_font);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, QColor(0, 0, 0xCC));
  setPalette(colours);
}

}  // namespace qx
