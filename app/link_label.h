// TLinkLabel: a label that looks and acts like a web link: blue, underlined, a pointing hand, and
// a `clicked` signal when the left button is released over it. It takes the keyboard focus with
// Tab, shows it with a focus frame, and Enter or Space click it.
#pragma once

#include <QLabel>

namespace qx {

class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qx
