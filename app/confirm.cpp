/*
 * Asks a yes/no question either through a test responder or through one shared dialog. Confirm
 * picks between them, and Ask sets the text, fits and centres the box, and runs it modally on its
 * owner. Because the box is reused, Ask sets up again whatever the previous question left behind.
 */
#include "app/confirm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <memory>

#include "app/message_box_layout.h"
#include "app/message_responder.h"
#include "app/owned_dialog.h"

namespace qx {
namespace {

constexpr int kWidth = 332;
constexpr int kHeight = 94;
constexpr int kTextLeft = 72;
constexpr int kTextTop = 16;
constexpr int kTextWidth = 216;
constexpr int kButtonWidth = 75;

// The program's one box, made on first use and destroyed before the application.
TFConfirm& ConfirmBox() {
  static std::unique_ptr<TFConfirm> box;
  if (!box) {
    box = std::make_unique<TFConfirm>();
    qAddPostRoutine([] { box.reset(); });
  }
  return *box;
}

}  // namespace

TFConfirm::TFConfirm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("FConfirm");
  setWindowTitle("Confirmation message");
  setFixedSize(kWidth, kHeight);
  auto* icon = new QLabel(this);
  icon->setObjectName("imConfirm");
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setGeometry(20, 16, 32, 32);
  lbText = new QLabel(this);
  lbText->setObjectName("lbText");
  lbText->setWordWrap(true);
  lbText->setGeometry(kTextLeft, kTextTop, kTextWidth, 13);
  bbOk = new QPushButton("&Ok", this);
  bbOk->setObjectName("bbOk");
  // Without auto-default, moving the focus to Ok does not make it the default button in place of
  // Cancel.
  bbOk->setAutoDefault(false);
  bbCancel = new QPushButton("&Cancel", this);
  bbCancel->setObjectName("bbCancel");
  bbCancel->setDefault(true);
  connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFConfirm::Ask(QWidget& owner, const QString& text) {
  lbText->setText(text);
  // Must come before the move, which centres with the new height().
  FitToText();
  const QRect frame = owner.frameGeometry();
  move(frame.left() + frame.width() / 2 - width() / 2, frame.top() + frame.height() / 2 - height() / 2);
  // The last question may have left the focus on Ok.
  bbCancel->setFocus();
  return ExecOwnedDialog(*this, owner) == QDialog::Accepted;
}

void TFConfirm::FitToText() {
  const int text_height = FitLabelHeight(*lbText);
  // For a text 26 pixels high the buttons start at 16 + 26 + 15 = 57. With buttons 25 high the box
  // is 16 + 26 + 25 + 45 = 112, which leaves 30 pixels below them.
  const int button_top = kTextTop + text_height + 15;
  const int button_height = bbOk->sizeHint().height();
  setFixedSize(kWidth, kTextTop + text_height + button_height + 45);
  bbOk->setGeometry(kWidth / 2 - kButtonWidth - 8, button_top, kButtonWidth, button_height);
  bbCancel->setGeometry(kWidth / 2 + 8, button_top, kButtonWidth, button_height);
}

bool Confirm(QWidget& owner, const QString& text) {
  // With a responder set, the box is not even created.
  if (const MessageResponder& responder = CurrentMessageResponder()) {
    return responder(MessageKind::kConfirmation, text);
  }
  return ConfirmBox().Ask(owner, text);
}

}  // namespace qx
