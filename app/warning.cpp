/*
 * Shows the program's warnings and information in one reusable box. ShowWarning and
 * ShowInformation both go through Show, which gives the text to a responder when one is set and
 * otherwise to the shared box. ShowMessage then sets icon, title and text, fits the size and
 * places the box before showing it.
 */
#include "app/warning.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <memory>

#include "app/message_box_layout.h"
#include "app/message_responder.h"

namespace qx {
namespace {

constexpr int kWidth = 264;
constexpr int kHeight = 104;
constexpr int kTextLeft = 56;
constexpr int kTextTop = 8;
constexpr int kTextWidth = 201;
constexpr int kIconSize = 32;

QLabel* MakeIcon(QWidget* parent, QStyle::StandardPixmap which) {
  auto* icon = new QLabel(parent);
  icon->setPixmap(parent->style()->standardIcon(which).pixmap(kIconSize, kIconSize));
  icon->setGeometry(12, 12, kIconSize, kIconSize);
  return icon;
}

// The program's one box, made on first use and destroyed before the application.
TFWarning& WarningBox() {
  static std::unique_ptr<TFWarning> box;
  if (!box) {
    box = std::make_unique<TFWarning>();
    // A static widget left alone would be destroyed at exit, after the application it depends on.
    // The routine runs while the application shuts down and empties the pointer in time.
    qAddPostRoutine([] { box.reset(); });
  }
  return *box;
}

void Show(QWidget* owner, const QString& text, bool warning) {
  if (const MessageResponder& responder = CurrentMessageResponder()) {
    responder(warning ? MessageKind::kWarning : MessageKind::kInformation, text);
    return;
  }
  WarningBox().ShowMessage(owner, text, warning);
}

}  // namespace

TFWarning::TFWarning(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
  setObjectName("FWarning");
  setWindowTitle("Warning");
  setFixedSize(kWidth, kHeight);
  warning_icon_ = MakeIcon(this, QStyle::SP_MessageBoxWarning);
  warning_icon_->setObjectName("imWarning");
  information_icon_ = MakeIcon(this, QStyle::SP_MessageBoxInformation);
  information_icon_->setObjectName("imInformation");
  lbText = new QLabel(this);
  lbText->setObjectName("lbText");
  lbText->setWordWrap(true);
  lbText->setGeometry(kTextLeft, kTextTop, kTextWidth, 13);
  bbOK = new QPushButton("OK", this);
  bbOK->setObjectName("bbOK");
  bbOK->setDefault(true);
  connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFWarning::ShowMessage(QWidget* owner, const QString& text, bool warning) {
  // Both icons lie at the same place, so one is hidden whenever the other is shown.
  warning_icon_->setVisible(warning);
  information_icon_->setVisible(!warning);
  setWindowTitle(warning ? "Warning" : "Information");
  lbText->setText(text);
  // Must come before the box is placed, because centring works from its final size.
  FitToText();
  if (owner == nullptr) {
    move(CentreOnScreen(*this));
    // show() returns at once, whereas exec() below holds the caller until the box is closed.
    if (!isVisible()) show();
    raise();
    return;
  }
  move(CentreOnOwner(*owner, width(), height()));
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  exec();
}

void TFWarning::FitToText() {
  const int text_height = FitLabelHeight(*lbText);
  // For a text 26 high and a button 25 high, the button starts at 8 + 26 + 15 = 49 and the box is
  // 8 + 26 + 25 + 45 = 104 high. That leaves 30 below the button, whatever the height of the text.
  const int button_top = kTextTop + text_height + 15;
  setFixedSize(kWidth, kTextTop + text_height + bbOK->sizeHint().height() + 45);
  bbOK->setGeometry((kWidth - 75) / 2, button_top, 75, bbOK->sizeHint().height());
}

void ShowWarning(QWidget* owner, const QString& text) { Show(owner, text, true); }

void ShowInformation(QWidget* owner, const QString& text) { Show(owner, text, false); }

}  // namespace qx
