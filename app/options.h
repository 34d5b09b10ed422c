// TFOptions: the options dialog, and the holder of the user-interface settings that every window
// reads (the option flags, history length, paging of the results browser, the fonts of the four
// text items, the index folder and the two web pages).
//
// One dialog exists for the life of the program (FOptions). Its fields are the live settings: they
// change when Apply or Ok stores the dialog's state and when Cancel or Defaults reloads it.
// Settings live under SettingsKey in the user hive; LoadSettings can read the machine hive's
// installation defaults instead (a new user's first start copies them). User-interface thread only.
//
// The dialog: a tree and four pages (General, Index Engine, Results Browser, Plug-Ins), the
// buttons "&Defaults", "&Ok", "&Cancel" and "&Apply". The controls hold the state being edited:
// SaveSettings takes the numbers from the spin edits and the fonts from the samples, Apply takes
// the flags from the check boxes. The Plug-Ins page lists the converters of the zone data source
// (through the program's search interface) and can remove one from the data source's converter
// list; it refuses while a zone job runs. AddToStartup/RemoveFromStartup put the program into the
// desktop's autostart.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// Bits of TFOptions::Flags (the "Options" value).
inline constexpr int32_t kOptionOpenZoneManager = 1;
inline constexpr int32_t kOptionRunAtStart = 2;
inline constexpr int32_t kOptionStayOnTop = 4;
inline constexpr int32_t kOptionStartMinimized = 8;

// A stored font: family, character set, point size and colour (0x00BBGGRR).
struct TItemFont {
  std::string Name = "Arial";
  int32_t Charset = 1;
  int32_t Size = 10;
  uint32_t Color = 0;

  QFont ToQFont() const;
  QColor ToQColor() const;
};

// The four text items, in selector order.
inline constexpr int kTextItemCount = 4;
inline constexpr std::array<const char*, kTextItemCount> kTextItemNames = {
    "Search Field", "Header of document in the Results Browser",
    "Document information in the Results Browser", "Document extract in Results Browser"};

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
  // The program gives the program folder and the search interface (the Plug-Ins page).
  explicit TFOptions(Program& program, QWidget* parent = nullptr);
  ~TFOptions() override;

  int32_t Flags = 0;
  int32_t HistoryLength = 0;
  int32_t DocsOnPage = 10;
  int32_t PagesInList = 5;
  int32_t TextStrings = 5;
  std::string DBPath;
  std::string HomePage;
  std::string SearchPage;
  QString SaveFolder;
  QColor HighlightColor = Qt::red;
  std::array<TItemFont, kTextItemCount> Fonts;

  // Copies the font of the item with that selector text into font; any other text leaves it.
  void GetItemFont(TItemFont& font, const QString& item_name) const;
  // Puts the small icon of file_name's type on image, drawn on background; the program's
  // images/notype.ico when the type has no icon.
  void DrawFileTypeIcon(QLabel& image, const QColor& background, const std::string& file_name) const;

  // Reads the settings of that hive into the fields and the controls (DBPath always from the
  // user hive, the web pages always from the machine hive).
  void LoadSettings(RegRoot root);
  // Takes the numbers from the spin edits and the fonts from the samples into the fields and
  // writes them and Flags to the user hive.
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

 public slots:
  void reject() override;  // Cancel and Esc: the controls show the stored settings again

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildGeneralPage(QWidget& page);
  void BuildIndexEnginePage(QWidget& page);
  void BuildResultsBrowserPage(QWidget& page);
  void BuildPluginsPage(QWidget& page);
  QSpinBox* MakeSpin(QWidget& parent, const char* name, int minimum, int maximum);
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
