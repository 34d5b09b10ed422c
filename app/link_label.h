// TLinkLabel: a label that looks like a web link (blue, underlined) and acts as a button
// (app/click_label.h: `clicked` by the mouse or by Enter and Space, Tab focus with a focus frame).
#pragma once

#include "app/click_label.h"

namespace qx {

class TLinkLabel : public TClickLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);
};

}  // namespace qx
