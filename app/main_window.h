// TFMain: the main window: the search field with its history, the links, the program menu and
// tray icon, the zone manager panel (app/zone_panel.h) with the zone commands, the status display
// of zone jobs and the scheduled updates. It fills the program folder of its Program from the
// machine settings and makes the program's search interface in the constructor, after the user's
// first-run setup (when the machine settings name a program folder); it destroys the interface
// when the window closes. It reads the program's live settings (app/settings.h). Its zone part
// (the panel's commands, the status display, the scheduled updates) is app/main_window_zones.cpp.
//
// The windows it works with are made after it, so it reaches them by signals, which the Program
// connects: the options dialog, the about box, the schedule dialog and the zone wizard are asked
// for, the results browser is closed before each search and given its results, and the wizard's
// statistics page hears of every document its job processes. The options dialog runs modally, so
// when OptionsRequested returns it has closed and the window applies the settings again.
//
// While a zone is live, a watch of the live zones runs beside the window (app/live_watch.h) and its
// lines show in the status bar. Closing stops a running zone job and waits for it (a one-second
// timer retries the close until the search interface is no longer busy and no search or results
// page is in the works), then saves the query history, the zone list and the window placement,
// and emits Closed. The history is also saved after every search.
//
// All runs on the user-interface thread. Zone jobs pump events, so the handlers may be entered
// again while a job runs: FindBusy guards the search, CheckReady and the zone statuses guard the
// zone commands.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTimer;

namespace qx {

inline constexpr const char* kMainTitle = "The Quarrix!";
inline constexpr const char* kClearHistoryEntry = "--- clear history list ---";
// The question of the first start, when there is no zone yet.
inline constexpr const char* kNoZoneYet =
    "There is no Search Zone yet.\nDo you want to make one with the wizard now?";

class Program;
class TLinkLabel;
class TLiveWatch;
class TZonePanel;

class TFMain : public QWidget {
  Q_OBJECT

 public:
  explicit TFMain(Program& program, QWidget* parent = nullptr);
  ~TFMain() override;

  // Brings the window out: shown, or only the tray icon when in_tray (a minimised window when the
  // desktop has no notification area).
  void Start(bool in_tray);

  // The gate of every command: shows the first failing condition's warning and returns false.
  // Bits: 1 a current zone, 2 no zone job running, 4 the current zone ready.
  bool CheckReady(int32_t flags);
  // Re-applies fonts and the panel option of the settings (and has the results browser follow the
  // stay-on-top option), as at the first show and after the options dialog closed.
  void ApplyOptions();
  void ApplyStayOnTop(int32_t flags);
  // Runs the search in the search field.
  void bbFindClick();

  // The zone manager panel: opened by sliding it out below the search area (the window grows by
  // the panel's height plus 19 pixels), closed at once (it shrinks by the same amount).
  void ShowZoneManager();
  void HideZoneManager();

  void DisableZoneButtons();
  void EnableZoneButtons();
  void RefreshZoneList();
  // The status display: "on" and "off" around a zone job, "" to show a zone's status, any other
  // text (with an empty name) for one processed document.
  void ShowZoneStatus(std::string_view name, std::string_view mode);
  void ShowProgress(std::string_view name, std::string_view mode);
  // After a zone job: the number of files it could not read in the status bar, their paths in its
  // hint; nothing when it read every file.
  void ShowUnreadableFiles();

  // The zone commands of the toolbar.
  void ToolButtonNewClick();
  void ToolButtonChangeClick();
  void ToolButtonStopClick();
  void ToolButtonDeleteClick();
  void ToolButtonUpdateClick();
  void ToolButtonScheduleClick();

  // The timers' handlers: the scheduled update, the return of the progress display, the retried
  // close.
  void MainTimerTimer();
  void StatusTimerTimer();
  void TimerCloseTimer();

  // Brings the window forward with the keyboard focus in the search field (the results browser's
  // "Find again!").
  void ShowQuery();
  // After another window created a zone: the zone list read again, and the files the job could
  // not read shown.
  void ZoneListChanged();

  // Hides the window in the notification area (minimises it when the desktop has none).
  void MinimizeToTray();
  // A click on the tray icon or "&Find It!": the window comes back.
  void TrayIconClick();

  // Saves what closing would save (query history, zone list, placement) and goes on running: the
  // session manager's request at a checkpoint or before logging out.
  void SaveSession() const;

  // A line of the watch of the live zones in the status bar ("Docs: indexed /a/b.txt": the zone in
  // the first panel, the rest in the second; a notice whole), unless a zone job of this window
  // shows its progress there.
  void ShowLiveLine(const QString& line);

  // Runs the watch of the live zones when a zone is live (app/live_watch.h); after the zone list
  // was read, and after the schedule dialog stored a zone's schedule.
  void FollowLiveZones();

  // The text of status bar panel 0 (zone name) or 1 (zone status).
  QString StatusPanelText(int panel) const;

  // A search runs (or the window is being made): a new one waits.
  bool FindBusy() const { return find_busy_ != 0; }

  int32_t StartStatus = 0;

 signals:
  // The window has closed for good: the program ends.
  void Closed();
  // The user asked for the options dialog (modal: it has closed when the signal returns), the
  // about box, the schedule dialog of the current zone (with its schedule) or the zone wizard.
  void OptionsRequested();
  void AboutRequested();
  void ScheduleRequested(int32_t schedule);
  void ZoneWizardRequested(bool create_new);
  // A search starts: the results of the last one are out of date.
  void SearchStarting();
  // A search found hits (descriptors); words are the query's terms as the engine kept them.
  void ResultsFound(const QString& query, const std::vector<std::string>& words,
                    const std::vector<std::string>& hits);
  // ApplyOptions ran: the windows that follow the stay-on-top option apply it.
  void OptionsApplied();
  // One document of the running zone job was processed while the gauge shows its progress (the
  // wizard's statistics page shows it too).
  void WizardProgress(std::string_view text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateZonePanel();
  void CreateMenu();
  void SetCaptions();
  void LayOutFromToolBar();
  void PlaceBottomParts();
  void FitSearchAreaToFont();
  void GrowForm(int pixels);
  void StartSearchInterface();
  void LoadHistory();
  void SaveHistory() const;
  void AddToHistory(const QString& query);
  void ClearHistory();
  void FormShow();
  void OfferFirstZone();
  void FormClose();
  void SaveWindowPlacement() const;
  void ShowOptionsDialog();
  void ShowAboutBox();
  void OpenWebPage(const std::string& address);
  void ToggleZoneManager();
  void ZoneSelected(const QString& name);
  void RefreshTrayHint();
  // Updates the zone, or with `reindex` reads every document again into a new index that takes
  // the old one's place.
  void UpdateZone(const std::string& name, bool show_progress, bool reindex = false);
  bool TrayAvailable() const;

  QWidget* sbFind;
  QLabel* qxImage;
  TLinkLabel* lbHome;
  TLinkLabel* lbHelp;
  TLinkLabel* lbArea;
  TLinkLabel* lbOptions;
  TLinkLabel* lbAbout;
  QLabel* lbAdvanced;
  QComboBox* cbQuest;
  QPushButton* bbFind;
  QWidget* StatusBar;
  QLabel* StatusPanel0;
  QLabel* StatusPanel1;
  QProgressBar* CGauge;
  QFrame* pdMain;
  TZonePanel* sbArea;
  QMenu* RxMenu;
  QSystemTrayIcon* RxTrayIcon;
  QTimer* MainTimer;
  QTimer* StatusTimer;
  QTimer* TimerClose;
  TLiveWatch* LiveWatch = nullptr;

  Program& program_;
  std::string progress_zone_;  // the zone whose job the gauge shows; empty while none runs

  int form_height_ = 0;  // the height asked for, which the window manager may not have applied yet
  int32_t start_options_ = 0;
  int find_busy_ = 0;  // WorkScope (app/work_scope.h)
  bool shown_before_ = false;
  bool closed_ = false;
  bool sliding_ = false;
};

}  // namespace qx
