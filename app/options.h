// TFOptions: the options dialog: it edits the program's settings (app/settings.h), the live ones
// that every window reads in its Program.
//
// One dialog exists for the life of the program. It shows the live settings when it is made; Apply
// or Ok stores the dialog's state into them and into the user hive, Cancel shows the stored
// settings again and Defaults the machine hive's installation defaults (both become the live
// settings too; nothing is stored until Apply or Ok). User-interface thread only.
//
// The dialog: a tree and four pages (General, Index Engine, Results Browser, Plug-Ins), the
// buttons "&Defaults", "&Ok", "&Cancel" and "&Apply". The controls hold the state being edited:
// SaveSettings takes the numbers from the spin edits and the fonts from the samples, Apply takes
// the flags from the check boxes. The Plug-Ins page lists the converters of the zone data source
// (through the program's search interface) and can remove one from the data source's converter
// list; it refuses while a zone job runs or a results page is being built, and announces
// EngineAboutToBeRecreated before the engine is made again, so that views over the old engine's
// words adapter can close. AddToStartup/RemoveFromStartup put the program into the desktop's
// autostart.
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/registry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

class Program;

// The title of the program's autostart entry.
inline constexpr const char* kStartupTitle = "The Quarrix!";

// One line of the Plug-Ins list: the description shown, the extension ("*.*" for the universal
// converter, whose row has no icon) and the converter's name.
struct TPluginRow {
  QString Description;
  std::string Extension;
  std::string Converter;
};

// The rows of the converter entries "Name|EXT|EXT..." in list order: one per non-empty extension
// (FileTypeName + " (" + extension + ")"), one "Universal converter" row for "UniConv".
std::vector<TPluginRow> PluginRows(const std::vector<std::string>& converters);

class TFOptions : public QDialog {
  Q_OBJECT

 public:
  // The program gives the live settings, the program folder and the search interface (the
  // Plug-Ins page).
  explicit TFOptions(Program& program, QWidget* parent = nullptr);
  ~TFOptions() override;

  // Makes the settings of that hive the live settings (DBPath always from the user hive, the web
  // pages always from the machine hive) and shows them in the controls.
  void LoadSettings(RegRoot root);
  // Takes the numbers from the spin edits and the fonts from the samples into the live settings
  // and writes them and the flags to the user hive.
  void SaveSettings();

  // Adds the program (started with "/s") to the desktop's autostart as title, or removes it;
  // nothing happens when the entry cannot be made.
  static void AddToStartup(const std::string& exe_name, const std::string& title);
  static void RemoveFromStartup(const std::string& title);

  // The dialog's commands, as its buttons run them.
  void Apply();
  void Defaults();
  void ChangeFont();
  // Refills the Plug-Ins list from the converters of the zone data source.
  void RefreshPlugins();
  // Fills the Plug-Ins list with these converter entries.
  void ShowPlugins(const std::vector<std::string>& converters);
  void UnPlug();

 signals:
  // An unplugged converter is gone from the data source's list: the engine is made again next,
  // and with it the words adapter.
  void EngineAboutToBeRecreated();

 public slots:
  void reject() override;  // Cancel and Esc: the controls show the stored settings again

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildGeneralPage(QWidget& page);
  void BuildIndexEnginePage(QWidget& page);
  void BuildResultsBrowserPage(QWidget& page);
  void BuildPluginsPage(QWidget& page);
  QSpinBox* MakeSpin(QWidget& parent, const char* name, TSettingRange range);
  void ShowPage(int index);
  void SelectItem(int item);
  void PreviewFont(const TItemFont& font);
  void ShowSettingsInControls();
  void EnableApply();

  Program& program_;
  std::array<TItemFont, kTextItemCount> samples_;  // the fonts the samples wear
  std::vector<TPluginRow> plugin_rows_;
  int text_items_height_ = 114;
  int general_items_top_ = 112;  // the text-items group's top on the General page
  int results_items_top_ = 88;   // and on the Results Browser page

  QTreeWidget* tvOptions;
  QTabWidget* pcOptions;
  std::array<QTreeWidgetItem*, 4> nodes_{};
  std::array<QCheckBox*, 4> flag_boxes_{};  // in the order of kFlagBoxes
  QSpinBox* seHistory;
  QSpinBox* seDocsOnPage;
  QSpinBox* seTextStrings;
  QSpinBox* sePagesInList;
  QGroupBox* gbTextItems;
  QComboBox* cbItem;
  QLineEdit* edFontName;
  QLineEdit* edFontSize;
  QLineEdit* edTest;
  QLabel* lbTest;
  QLabel* lbHeader;
  QLabel* lbCommon;
  QTextEdit* reTest;
  QLineEdit* edDBPath;
  QTableWidget* sgPlugins;
  QPushButton* bbUnPlug;
  QPushButton* bbPlug;
  QPushButton* bbApply;
};

}  // namespace qx
