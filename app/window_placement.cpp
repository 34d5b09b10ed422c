#include "app/window_placement.h"

#include <QWidget>

#include <string>

#include "search/placement.h"

namespace qx {

bool SavePlacement(const QWidget& window, std::string_view key) {
  if (window.isMinimized() || window.isMaximized()) return false;
  const QRect bounds = window.geometry();
  return WritePlacement(key, window.objectName().toStdString(),
                        {bounds.left(), bounds.top(), bounds.width(), bounds.height()});
}

bool RestorePlacement(QWidget& window, std::string_view key, bool with_size) {
  const std::optional<Placement> stored = ReadPlacement(key, window.objectName().toStdString());
  if (!stored) return false;
  if (!with_size) {
    window.move(stored->left, stored->top);
    return true;
  }
  if (stored->width <= 0 || stored->height <= 0) return false;  // no size, or a damaged one
  window.setGeometry(stored->left, stored->top, stored->width, stored->height);
  return true;
}

}  // namespace qx
