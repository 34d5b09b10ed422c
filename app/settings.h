// TSettings: the user-interface settings of the window program: the option flags, the history
// length, the paging of the results browser, the fonts of the four text items, the index folder
// and the two web pages, and two values that are not stored (the results browser's last "Save As"
// folder and the colour of marked words).
//
// The Program holds the live settings (app/program.h) and every window reads them there; the
// options dialog (app/options.h) edits them and stores them. Stored under SettingsKey: the flags
// and the history length in Config\Common, the paging in Config\Browser, each font as four values
// named by its prefix in the subkey of its item, the index folder ("DBPath") in the user hive and
// the web pages ("QX_HOMEPAGE", "KP_HOMEPAGE") in the machine hive. A missing number reads as 0
// (the paging as 10, 5 and 5), a missing font as Arial, 10 points, black. User-interface thread
// only.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace qx {

// Bits of TSettings::Flags (the "Options" value).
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

// The four text items, in the options dialog's selector order.
inline constexpr int kTextItemCount = 4;
inline constexpr std::array<const char*, kTextItemCount> kTextItemNames = {
    "Search Field", "Header of document in the Results Browser",
    "Document information in the Results Browser", "Document extract in Results Browser"};

// The ranges of the numbers as the options dialog offers them; what the dialog stores lies within.
struct TSettingRange {
  int32_t Min;
  int32_t Max;
};
inline constexpr TSettingRange kHistoryLengthRange{1, 100};
inline constexpr TSettingRange kDocsOnPageRange{1, 20};
inline constexpr TSettingRange kTextStringsRange{2, 10};
inline constexpr TSettingRange kPagesInListRange{2, 20};

struct TSettings {
  int32_t Flags = 0;
  int32_t HistoryLength = 0;
  int32_t DocsOnPage = 10;
  int32_t PagesInList = 5;
  int32_t TextStrings = 5;
  std::string DBPath;
  std::string HomePage;
  std::string SearchPage;
  std::array<TItemFont, kTextItemCount> Fonts;
  QString SaveFolder;               // not stored: kept while the program runs
  QColor HighlightColor = Qt::red;  // not stored

  // Copies the font of the item with that selector text into font; any other text leaves it.
  void GetItemFont(TItemFont& font, const QString& item_name) const;
  // Brings the four numbers into their ranges.
  void LimitToRanges();
};

// Reads the stored settings of that hive into settings (DBPath always from the user hive, the web
// pages always from the machine hive); SaveFolder and HighlightColor stay as they are.
void ReadSettings(RegRoot root, TSettings& settings);
// Writes the fonts, Flags, HistoryLength and the paging to the user hive.
void WriteSettings(const TSettings& settings);
// Reads the user's settings at the program's start: a user who has none yet (HistoryLength 0)
// gets the machine's installation defaults, brought into the ranges and stored as his own.
void ReadUserSettings(TSettings& settings);

}  // namespace qx
