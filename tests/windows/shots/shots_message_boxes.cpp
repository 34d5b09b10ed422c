/*
 * Takes pictures of the warning, information and confirmation boxes with sample texts.
 */
#include "app/confirm.h"
#include "app/warning.h"
#include "tests/windows/shots/studio.h"

#include <QLabel>
#include <QTimer>

namespace qx::test {

QX_SCREENSHOTS(message_boxes) {
  TFWarning warning;
  warning.ShowMessage(nullptr, "Cannot proceed.\nSearch Zone is being Created or Updated now.", true);
  studio.Save(warning, "warning");
  warning.ShowMessage(nullptr, "Documents not found!", false);
  studio.Save(warning, "information");
  warning.hide();

  QWidget owner;
  owner.setGeometry(100, 100, 400, 300);
  TFConfirm confirm;
  // Ask blocks until the box is closed, so the picture is taken by a timer that fires inside its
  // event loop. The reject then lets Ask return.
  QTimer::singleShot(0, &confirm, [&] {
    studio.Save(confirm, "confirmation");
    confirm.reject();
  });
  confirm.Ask(owner, "Are you sure you want unplug plugin for :\n\n- Word document (.DOC)\n- Word template (.DOT)");
}

}  // namespace qx::test
