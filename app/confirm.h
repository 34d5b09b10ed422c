// TFConfirm: the confirmation box, and Confirm, which asks every yes/no question of the program.
//
// Confirm centres the box on its owner (required), shows the text modally and returns true only
// when "&Ok" was pressed; "&Cancel" is the default button, has the focus and answers Esc, so a
// stray Enter or Esc never confirms. The box grows downwards to fit its text. One box exists, made
// on first use and destroyed with the application. A responder (app/message_responder.h) answers
// instead of the box in tests. User-interface thread only.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qx {

class TFConfirm : public QDialog {
  Q_OBJECT

 public:
  explicit TFConfirm(QWidget* parent = nullptr);

  bool Ask(QWidget& owner, const QString& text);

 private:
  void FitToText();

  QLabel* lbText;
  QPushButton* bbOk;
  QPushButton* bbCancel;
};

bool Confirm(QWidget& owner, const QString& text);

}  // namespace qx
