// TLinkLabel: a label that looks and acts like a web link: blue, underlined, a pointing hand, and
// a `clicked` signal when the left button is released over it.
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
};

}  // namespace qx
