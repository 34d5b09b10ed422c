// TFWarning: the program's message box for warnings and information, and the two functions that
// show every such message.
//
// ShowWarning/ShowInformation with an owner centre the box on the owner and show it modally; when
// the box is already open (a second message while the first waits) they only put the new text in
// and bring it forward, so there is never a second modal loop. Without an owner the box is centred
// on the screen and shown modeless: the caller goes on at once (messages at start-up). The box
// grows downwards to fit its text. One box exists, made on first use and destroyed with the
// application. A responder (app/message_responder.h) replaces the box in tests.
// User-interface thread only.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qx {

class TFWarning : public QDialog {
  Q_OBJECT

 public:
  explicit TFWarning(QWidget* parent = nullptr);

  // Shows text with the warning or the information icon, as described above.
  void ShowMessage(QWidget* owner, const QString& text, bool warning);

 private:
  void FitToText();

  QLabel* warning_icon_;
  QLabel* information_icon_;
  QLabel* lbText;
  QPushButton* bbOK;
};

void ShowWarning(QWidget* owner, const QString& text);
void ShowInformation(QWidget* owner, const QString& text);

}  // namespace qx
