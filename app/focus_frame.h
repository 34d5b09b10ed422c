// The keyboard focus drawn on a control that the desktop's style does not mark by itself (a label
// that acts as a button) or marks the same way as another state (the default button): a dotted
// frame around rect, painted after the control's own drawing. As the style's own controls
// do, it shows once the keyboard has moved the focus in the control's window (Tab, a shortcut),
// not for a click or a focus the program gave. User-interface thread only.
#pragma once

class QRect;
class QWidget;

namespace qx {

// Draws the frame when control has the focus and its window shows keyboard focus.
void DrawFocusFrame(QWidget& control, const QRect& rect);

}  // namespace qx
