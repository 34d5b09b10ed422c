// TClickLabel: a label (a text or a picture) that acts as a button: `clicked` when the left button
// is released over it, and when Enter or Space is pressed while it has the keyboard focus. It takes
// the focus with Tab and shows it with a focus frame. The context-menu keys (Menu, Shift+F10) ask
// for its context menu as a right click does, at its centre. A disabled label does nothing.
// User-interface thread only.
#pragma once

#include <QLabel>

namespace qx {

class TClickLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TClickLabel(const QString& text = QString(), QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qx
