// The geometry rules shared by the warning and the confirmation box: where a box stands relative
// to its owner, and how its height follows a word-wrapped text.
#pragma once

#include <QPoint>

class QLabel;
class QWidget;

namespace qx {

// The top-left corner that centres a box of the given size on the owner's frame:
// left = owner left + (owner width - width) / 2, top likewise, halves truncated.
QPoint CentreOnOwner(const QWidget& owner, int width, int height);
// The top-left corner that centres a box of the given size on the owner's screen.
QPoint CentreOnScreen(const QWidget& box);
// Sizes the word-wrapped label to its text at its current width and returns its new height.
int FitLabelHeight(QLabel& label);

}  // namespace qx
