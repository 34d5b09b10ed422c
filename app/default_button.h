// TDefaultButton: the default push button of a window ("Find It!"). The desktop's style draws a
// default button's edge as it draws a focused one, so the keyboard focus gets a focus frame of its
// own inside the edge. User-interface thread only.
#pragma once

#include <QPushButton>

namespace qx {

class TDefaultButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TDefaultButton(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qx
