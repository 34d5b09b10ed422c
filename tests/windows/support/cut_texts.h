// What a window shows of its texts. A text is cut when its control is lower than the text's line
// (descenders lost), narrower than the text without eliding it ("…" or "..." at the end or in the
// middle), reaches out of its parent or lies under a sibling stacked above it. Looked at: every
// visible label, check box, radio button and push button of the window. Word-wrapped labels are
// asked for the height their width needs.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace qx::test {

// One line per cut text: the control's name, its text and what cuts it; empty when all is shown.
std::vector<std::string> CutTexts(const QWidget& window);

}  // namespace qx::test
