#include "app/window_placement.h"

#include <QWidget>

#include <string>

#include "search/placement.h"

namespace qx {

bool SavePlacement(const QWidget& window, std::string_view key) {
  if (window.isMinimized() || window.isMaximized()) return false;
  // The position of the frame (what move() takes back), the size of the client area (what
  // resize() takes back): a window that is decorated does not creep across the screen run by run.
  const QPoint frame = window.pos();
  return WritePlacement(key, window.objectName().toStdString(),
                        {frame.x(), frame.y(), window.width(), window.height()});
}

bool RestorePlacement(QWidget& window, std::string_view key, bool with_size) {
  const std::optional<Placement> stored = ReadPlacement(key, window.objectName().toStdString());
  if (!stored) return false;
  if (!with_size) {
    window.move(stored->left, stored->top);
    return true;
  }
  if (stored->width <= 0 || stored->height <= 0) return false;  // no size, or a damaged one
  window.resize(stored->width, stored->height);
  window.move(stored->left, stored->top);
  return true;
}

}  // namespace qx
