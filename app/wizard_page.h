// TWizardPage: what the four pages of the Search Zone wizard share. A page is a fixed window
// (469 x 331, no border icons, always on top, centred on the screen) with the wizard picture on
// the left, a bevel line and the buttons "< &Back", "&Next >" (or "&Create") and "&Cancel".
//
// ShowPage loads the picture, shows the page and runs OnShow; ClosePage hides it and releases the
// picture. Esc anywhere on the page acts as Cancel, Enter presses the focused or default button,
// F1 opens the page's help context. The picture and the help pages come from the program folder of
// the Program given to the constructor, the wizard's description (app/zone_wizard.h) from the
// Program too. A page that the user leaves by Back or Next signals BackChosen or NextChosen, and
// the wizard shows the page before or after it (ConnectZoneWizard). Cancel closes the page and
// ends the wizard (WizardEnded); closing the window from the window manager is a Cancel too.
// User-interface thread only.
#pragma once

#include <QLabel>
#include <QWidget>

class QFrame;
class QPushButton;

namespace qx {

class Program;

class TWizardPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 469;
  static constexpr int kHeight = 331;
  // The area right of the picture where each page puts its controls.
  static constexpr int kContentLeft = 170;
  static constexpr int kContentWidth = kWidth - kContentLeft - 10;
  static constexpr int kContentBottom = 282;

  TWizardPage(Program& program, const char* object_name, const QString& caption, int help_context,
              const QString& next_text);

  int HelpContext() const { return help_context_; }
  void ShowPage();
  void ClosePage();

  QPushButton* bbBack;
  QPushButton* bbNext;
  QPushButton* bbCancel;

 signals:
  // The user left the page by Back or Next (the page has checked and stored what it collects).
  void BackChosen();
  void NextChosen();
  // The wizard's run has ended: cancelled on this page, or its zone made.
  void WizardEnded();

 protected:
  virtual void OnShow() {}
  virtual void BackClick();
  virtual void NextClick() = 0;
  virtual void CancelClick();

  // Esc on this control acts as Cancel; Enter presses the default button.
  void WatchKeys(QWidget* control);
  QLabel* MakeLabel(const QString& text, int top, int height, bool bold = false);

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Keys that reach the page from a control that does not use them (radio buttons, the list).
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  Program& program_;  // the wizard's description, the search interface, the program folder

 private:
  // Esc, F1 and Enter, wherever they were pressed; false for other keys.
  bool HandleKey(QObject* target, int key);

  int help_context_;
  QLabel* imPicture;
  QFrame* bvLine;
};

}  // namespace qx
