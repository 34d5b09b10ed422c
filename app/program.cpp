/*
 * Makes the program's windows in one fixed order and wires them together with Qt signals.
 * MakeWindows drives it: main window first, then the settings, then the other windows, then the
 * ConnectWindows overloads. Windows share state through the Program reference that Make hands to
 * their constructors, while requests and events pass between them as signals. The destructor takes
 * the windows down in reverse order and the search interface after them.
 */
#include "app/program.h"

#include <utility>

#include "app/about.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/owned_dialog.h"
#include "app/qt_text.h"
#include "app/schedule_dialog.h"
#include "app/wizard_folders_page.h"
#include "app/wizard_select_page.h"
#include "app/wizard_statistics_page.h"
#include "app/wizard_types_page.h"
#include "browser/results_browser.h"
#include "platform/files.h"
#include "search/si_qx.h"
#include "search/zone_status_hook.h"

namespace qx {

Program::Program() = default;

// Pops from the back, so the statistics page goes before the main window it was given. The
// explicit loop fixes this order, which a vector's own destructor does not promise.
Program::~Program() {
  while (!windows_.empty()) windows_.pop_back();
  // Does nothing if the interface was already freed; otherwise it outlasts the windows that reach
  // it through the Program.
  si_qx.reset();
}

// Passes the Program as the first constructor argument and any others after it. The returned
// reference stays valid when windows_ grows, because the vector moves the pointers and not the
// windows.
template <class Form, class... Arguments>
Form& Program::Make(Arguments&&... arguments) {
  auto window = std::make_unique<Form>(*this, std::forward<Arguments>(arguments)...);
  // Taken before the move below leaves window null.
  Form& made = *window;
  windows_.push_back(std::move(window));
  return made;
}

// The fixed order of creation.
TFMain& Program::MakeWindows() {
  TFMain& main = Make<TFMain>();
  // Must precede the options dialog, whose controls show the live settings as soon as it is made.
  ReadUserSettings(Settings);
  TFOptions& options = Make<TFOptions>();
  TFWType& types = Make<TFWType>();
  TFAbout& about = Make<TFAbout>();
  TFBrows& browser = Make<TFBrows>();
  TFShedule& schedule = Make<TFShedule>();
  TFWDir& folders = Make<TFWDir>();
  TFWSelect& name = Make<TFWSelect>();
  TFWstat& statistics = Make<TFWstat>(&main);

  const TZoneWizardPages wizard{name, types, folders, statistics};
  ConnectZoneWizard(wizard);
  ConnectWindows(main, options);
  ConnectWindows(main, about);
  ConnectWindows(main, browser);
  ConnectWindows(main, schedule);
  ConnectWindows(main, wizard);
  ConnectWindows(browser, options);
  return main;
}

QString Program::ImageFile(const std::string& name) const {
  return FromPath(JoinPath(JoinPath(Path, "images"), name));
}

// A lambda, because the dialog needs to know its owner: main here, the browser in the last
// overload. With options as context object the connection ends when the dialog is destroyed.
void ConnectWindows(TFMain& main, TFOptions& options) {
  QObject::connect(&main, &TFMain::OptionsRequested, &options,
                   [&main, &options] { ExecOwnedDialog(options, main); });
}

void ConnectWindows(TFMain& main, TFAbout& about) {
  QObject::connect(&main, &TFMain::AboutRequested, &about, &QWidget::show);
}

void ConnectWindows(TFMain& main, TFBrows& browser) {
  QObject::connect(&main, &TFMain::SearchStarting, &browser, &QWidget::close);
  QObject::connect(&main, &TFMain::ResultsFound, &browser, &TFBrows::ShowResults);
  QObject::connect(&main, &TFMain::OptionsApplied, &browser, &TFBrows::FollowStayOnTop);
  QObject::connect(&browser, &TFBrows::FindAgainRequested, &main, &TFMain::bbFindClick);
  QObject::connect(&browser, &TFBrows::QueryRequested, &main, &TFMain::ShowQuery);
}

void ConnectWindows(TFMain& main, TFShedule& schedule) {
  QObject::connect(&main, &TFMain::ScheduleRequested, &schedule, &TFShedule::Edit);
  QObject::connect(&schedule, &QDialog::accepted, &main, &TFMain::FollowLiveZones);
}

void ConnectWindows(TFMain& main, const TZoneWizardPages& wizard) {
  QObject::connect(&main, &TFMain::ZoneWizardRequested, &wizard.Name, &TFWSelect::StartZoneWizard);
  QObject::connect(&wizard.Name, &TFWSelect::WizardStarted, &main, &TFMain::DisableZoneButtons);
  // WizardStarted disables the zone buttons, so each page's WizardEnded has to enable them again;
  // with a page left out, a wizard ending there would leave them disabled.
  for (TWizardPage* page : std::initializer_list<TWizardPage*>{
           &wizard.Name, &wizard.Types, &wizard.Folders, &wizard.Statistics}) {
    QObject::connect(page, &TWizardPage::WizardEnded, &main, &TFMain::EnableZoneButtons);
  }
  TFWstat& statistics = wizard.Statistics;
  QObject::connect(&statistics, &TFWstat::ZoneJobStarting, &main,
                   [&main](const std::string& zone) { main.ShowZoneStatus(zone, kZoneStatusOn); });
  QObject::connect(&statistics, &TFWstat::ZoneJobEnded, &main,
                   [&main](const std::string& zone) { main.ShowZoneStatus(zone, kZoneStatusOff); });
  QObject::connect(&statistics, &TFWstat::ZoneListChanged, &main, &TFMain::ZoneListChanged);
  QObject::connect(&main, &TFMain::WizardProgress, &statistics, &TFWstat::ShowProgress);
}

void ConnectWindows(TFBrows& browser, TFOptions& options) {
  QObject::connect(&browser, &TFBrows::OptionsRequested, &options,
                   [&browser, &options] { ExecOwnedDialog(options, browser); });
  // Sender and receiver live on one thread, so the close is handled before the emit returns and
  // the dialog goes on to the engine.
  QObject::connect(&options, &TFOptions::EngineAboutToBeRecreated, &browser, &QWidget::close);
}

}  // namespace qx
