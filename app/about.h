// TFAbout: the about box, shown modeless by the main window: the program's name, purpose and
// version, the maker's name, web address and contact address. A click on the web address opens
// the settings' HomePage, a click on the contact address opens "mailto:" and the address, both with
// the desktop's "open" (app/desktop_open.h). The maker's texts belong to the installation: the
// machine values "QX_MAKER" and "QX_CONTACT" of Config\Common; without them the maker line reads
// kDefaultMaker and the contact link is hidden, as is the web link without a home page.
// User-interface thread only.
#pragma once

#include <QDialog>

class QLabel;

namespace qx {

class Program;

inline constexpr const char* kProgramVersion = "3.2";
inline constexpr const char* kDefaultMaker = "The Quarrix developers";

class TFAbout : public QDialog {
  Q_OBJECT

 public:
  // The program gives the program folder (the icon) and the settings (the home page).
  explicit TFAbout(const Program& program, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Fills the maker's texts and the links from the settings of this moment.
  void ShowInstallationTexts();

  QLabel* lbMaker;
  QLabel* lbHomePage;
  QLabel* lbMail;
  QLabel* lbBuild;
  const Program& program_;
};

}  // namespace qx
