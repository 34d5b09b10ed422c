// TFOptions: the options dialog, and the holder of the user-interface settings that every window
// reads (the option flags, history length, paging of the results browser, the fonts of the four
// text items, the index folder and the two web pages).
//
// One dialog exists for the life of the program (FOptions). Its fields are the live settings: they
// change when Apply or Ok stores the dialog's state and when Cancel or Defaults reloads it. Settings
// live under SettingsKey in the user hive; LoadSettings can read the machine hive's installation
// defaults instead (a new user's first start copies them). User-interface thread only.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <string>

#include "platform/registry.h"

class QLabel;

namespace qx {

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

class TFOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TFOptions(QWidget* parent = nullptr);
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

  void LoadSettings(RegRoot root);
  void SaveSettings();
};

}  // namespace qx
