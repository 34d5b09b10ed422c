#include "app/wizard_page.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/help.h"
#include "app/message_box_layout.h"
#include "app/program.h"

namespace qx {
namespace {

constexpr int kButtonTop = 296;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

QPushButton* MakeButton(QWidget* page, const char* name, const QString& text, int left) {
  auto* button = new QPushButton(text, page);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
  return button;
}

}  // namespace

TWizardPage::TWizardPage(Program& program, const char* object_name, const QString& caption,
                         int help_context, const QString& next_text)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint),
      program_(program),
      help_context_(help_context) {
  setObjectName(object_name);
  setWindowTitle(caption);
  setFixedSize(kWidth, kHeight);
  imPicture = new QLabel(this);
  imPicture->setObjectName("imPicture");
  imPicture->setGeometry(8, 8, 150, kContentBottom - 8);
  imPicture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  bvLine = new QFrame(this);
  bvLine->setObjectName("bvLine");
  bvLine->setFrameShape(QFrame::HLine);
  bvLine->setFrameShadow(QFrame::Sunken);
  bvLine->setGeometry(8, kContentBottom + 2, kWidth - 16, 4);
  bbBack = MakeButton(this, "bbBack", "< &Back", 216);
  bbNext = MakeButton(this, "bbNext", next_text, 291);
  bbNext->setDefault(true);
  bbCancel = MakeButton(this, "bbCancel", "&Cancel", 384);
  for (QPushButton* button : {bbBack, bbNext, bbCancel}) WatchKeys(button);
  // The lambdas make a virtual call at click time, so a derived page's override runs although the
  // connection is made in the base constructor.
  connect(bbBack, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(bbNext, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TWizardPage::ShowPage() {
  imPicture->setPixmap(QPixmap(program_.ImageFile("wizard.bmp")));
  move(CentreOnScreen(*this));
  show();
  raise();
  activateWindow();
  // Runs last, when the window is already shown and activated, because pages set the keyboard
  // focus in it.
  OnShow();
}

void TWizardPage::ClosePage() {
  hide();
  imPicture->setPixmap(QPixmap());
}

// A page that does not override this, such as TFWSelect, treats Back as Cancel.
void TWizardPage::BackClick() { CancelClick(); }

void TWizardPage::CancelClick() {
  ClosePage();
  emit WizardEnded();
}

void TWizardPage::WatchKeys(QWidget* control) { control->installEventFilter(this); }

QLabel* TWizardPage::MakeLabel(const QString& text, int top, int height, bool bold) {
  auto* label = new QLabel(text, this);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(kContentLeft, top, kContentWidth, height);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// True means the key is used up. For Enter, a focused push button wins; any other target, null
// included, falls back to whichever of Back and Next is the default.
bool TWizardPage::HandleKey(QObject* target, int key) {
  if (key == Qt::Key_Escape) {
    CancelClick();
    return true;
  }
  if (key == Qt::Key_F1) {
    ShowHelpTopic(program_.Path, help_context_);
    return true;
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  auto* button = qobject_cast<QPushButton*>(target);
  if (button == nullptr) {
    for (QPushButton* candidate : {bbBack, bbNext}) {
      if (candidate->isDefault()) button = candidate;
    }
  }
  // A disabled button is not clicked but still uses up Enter, so the key does not travel on to
  // another handler.
  if (button != nullptr && button->isEnabled()) button->click();
  return button != nullptr;
}

bool TWizardPage::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps the key from the watched control, so Enter in a combo box goes to the
  // default button.
  if (event->type() == QEvent::KeyPress &&
      HandleKey(watched, static_cast<QKeyEvent*>(event)->key())) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TWizardPage::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(focusWidget(), event->key())) QWidget::keyPressEvent(event);
}

void TWizardPage::closeEvent(QCloseEvent* event) {
  // Ignoring the event stops Qt from closing the window itself; CancelClick hides it instead. A
  // page that is already hidden must not end the wizard again.
  event->ignore();
  if (isVisible()) CancelClick();
}

}  // namespace qx
