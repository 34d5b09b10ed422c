#include "app/confirm.h"
#include "app/warning.h"
#include "tests/windows/shots/studio.h"

#include <QLabel>

namespace qx::test {

QX_SCREENSHOTS(message_boxes) {
  TFWarning warning;
  warning.ShowMessage(nullptr, "Cannot proceed.\nSearch Zone is being Created or Updated now.", true);
  studio.Save(warning, "warning");
  warning.ShowMessage(nullptr, "Documents not found!", false);
  studio.Save(warning, "information");
  warning.hide();
}

}  // namespace qx::test
