#include "app/window_placement.h"

#include <QWidget>

#include <string>

#include "search/placement.h"

namespace qx {

bool SavePlacement(const QWidget& window, std::string_view key) {
  if (window.isMinimized() || window.isMaximized()) return false;
  // The client area's bounds, which setGeometry takes back exactly. A frame position would be
  // taken back as the client's by a window manager that decorates the window only once it is
  // shown, and the window would climb by its title bar at every start.
  const QRect client = window.geometry();
  return WritePlacement(key, window.objectName().toStdString(),
                        {client.x(), client.y(), client.width(), client.height()});
}

bool RestorePlacement(QWidget& window, std::string_view key, bool with_size) {
  const std::optional<Placement> stored = ReadPlacement(key, window.objectName().toStdString());
  if (!stored) return false;
  QSize size = window.size();
  if (with_size) {
    if (stored->width <= 0 || stored->height <= 0) return false;  // no size, or a damaged one
    size = QSize(stored->width, stored->height);
  }
  window.setGeometry(QRect(QPoint(stored->left, stored->top), size));
  return true;
}

}  // namespace qx
