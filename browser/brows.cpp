/*
 * Gives the browser widget its object name and makes the window visible when results are handed
 * over.
 */
#include "browser/brows.h"

namespace qx {

TFBrows::TFBrows(QWidget* parent) : QWidget(parent) { setObjectName("FBrows"); }

TFBrows::~TFBrows() = default;

void TFBrows::ShowResults(const QString& query, const std::vector<std::string>& words,
                          const std::vector<std::string>& hits) {
  show();
}

}  // namespace qx
