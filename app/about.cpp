/*
 * Builds a fixed-size dialog at pixel positions and fills its texts from two sources: registry
 * values and the program's settings. The constructor lays out the labels, then
 * ShowInstallationTexts writes the maker line and both links. showEvent calls it again, so a box
 * kept between shows picks up changed values. The links are written by SetLink, and a click hands
 * the target to OpenOnDesktop. The program is held by reference and must outlive the dialog.
 */
#include "app/about.h"

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <string>

#include "app/desktop_open.h"
#include "app/program.h"
#include "app/qt_text.h"
#include "platform/registry.h"
#include "search/settings_registry.h"

namespace qx {
namespace {

constexpr int kWidth = 407;
constexpr int kHeight = 325;
const std::string kCommonKey = std::string(SettingsKey) + "\\Config\\Common";

QLabel* MakeText(QWidget& parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, &parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QLabel* MakeLink(QWidget& parent, const char* name, int left, int top) {
  auto* link = new QLabel(&parent);
  link->setObjectName(name);
  link->setTextFormat(Qt::RichText);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // With external links on, QLabel would open the address itself and not emit linkActivated, which
  // the connection below relies on.
  link->setOpenExternalLinks(false);
  link->move(left, top);
  QObject::connect(link, &QLabel::linkActivated,
                   [&parent](const QString& target) { OpenOnDesktop(&parent, target.toStdString()); });
  return link;
}

// Shows text as a link to target; hidden when text is empty.
void SetLink(QLabel& link, const QString& text, const QString& target) {
  link.setVisible(!text.isEmpty());
  // The two-argument arg fills both places in one pass, so an address holding "%2F" is not taken
  // for a marker. Escaping keeps a quote in the target from ending the href.
  link.setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped()));
  link.adjustSize();
}

}  // namespace

TFAbout::TFAbout(const Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      program_(program) {
  setObjectName("FAbout");
  setWindowTitle("The Quarrix!");
  setModal(false);
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  auto* icon = new QLabel(this);
  icon->setObjectName("imProgram");
  icon->setPixmap(QIcon(program.ImageFile("quarrix.ico")).pixmap(32, 32));
  icon->setGeometry(20, 22, 32, 32);

  QLabel* name = MakeText(*this, "The Quarrix!", 72, 14);
  name->setObjectName("lbName");
  QFont large = name->font();
  large.setPointSize(20);
  large.setBold(true);
  name->setFont(large);
  // MakeText sized the label for the default font; the larger font needs a second fit.
  name->adjustSize();
  MakeText(*this, "Personal Hard Disk Search Engine", 74, 56);
  MakeText(*this, QStringLiteral("Version ") + kProgramVersion, 74, 80)->setObjectName("lbVersion");
  lbMaker = MakeText(*this, kDefaultMaker, 74, 104);
  lbMaker->setObjectName("lbMaker");

  auto* rule = new QFrame(this);
  rule->setGeometry(20, 136, kWidth - 40, 2);
  rule->setAutoFillBackground(true);
  QPalette blue = rule->palette();
  blue.setColor(QPalette::Window, Qt::blue);
  rule->setPalette(blue);

  lbHomePage = MakeLink(*this, "lbHomePage", 74, 156);
  lbMail = MakeLink(*this, "lbMail", 74, 182);
  lbBuild = MakeText(*this, "", 20, 250);
  lbBuild->setObjectName("lbBuild");

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("bbOK");
  ok->setDefault(true);
  // Centred near the bottom: left is (407 - 75) / 2 = 166 and top is 325 - 41 = 284, which leaves
  // 16 pixels below the button.
  ok->setGeometry((kWidth - 75) / 2, kHeight - 41, 75, 25);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ShowInstallationTexts();
}

void TFAbout::ShowInstallationTexts() {
  const std::string maker = RegReadString(RegRoot::LocalMachine, kCommonKey, "QX_MAKER");
  lbMaker->setText(maker.empty() ? QString(kDefaultMaker) : FromAnsi(maker));
  lbMaker->adjustSize();
  const std::string& home_page = program_.Settings.HomePage;
  SetLink(*lbHomePage, FromPath(home_page), FromPath(home_page));
  const QString contact = FromPath(RegReadString(RegRoot::LocalMachine, kCommonKey, "QX_CONTACT"));
  // Without a contact the target is a bare "mailto:", but SetLink hides the label because its text
  // is empty.
  SetLink(*lbMail, contact, "mailto:" + contact);
}

void TFAbout::showEvent(QShowEvent* event) {
  ShowInstallationTexts();
  // Centres the box in the area the desktop leaves free: 1920 by 1040 at the origin gives 756,
  // 357. Without a primary screen the position stays as it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
  QDialog::showEvent(event);
}

}  // namespace qx
