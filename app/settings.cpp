/*
 * Moves the settings between the registry and a TSettings and converts stored fonts and colours to
 * Qt's types. ReadSettings and WriteSettings walk the same keys and font prefixes, so a value name
 * changed in one must change in the other. ReadUserSettings builds on both to give a new user a
 * first set of values.
 */
#include "app/settings.h"

#include <algorithm>
#include <string_view>

#include "app/qt_text.h"
#include "search/settings_registry.h"

namespace qx {
namespace {

const std::string kCommonKey = std::string(SettingsKey) + "\\Config\\Common";
const std::string kBrowserKey = std::string(SettingsKey) + "\\Config\\Browser";
// Indexed by text item, in the order of kTextItemNames; ReadFont and WriteFont append "Name",
// "Charset", "Size" and "Color", so item 0 has its size in "EditFontSize".
constexpr std::array<const char*, kTextItemCount> kFontPrefixes = {"EditFont", "HeaderFont",
                                                                   "CommonFont", "TextFont"};

// Item 0, the search field, is stored with the common settings; items 1 to 3 belong to the results
// browser.
const std::string& FontKey(int item) { return item == 0 ? kCommonKey : kBrowserKey; }

// An empty name or a zero number counts as missing and keeps TItemFont's default. Color needs no
// such test, since 0 is black, the default itself.
TItemFont ReadFont(RegRoot root, const std::string& key, std::string_view prefix) {
  const std::string p(prefix);
  TItemFont font;
  if (std::string name = RegReadString(root, key, p + "Name"); !name.empty()) font.Name = name;
  if (int32_t charset = RegReadInt(root, key, p + "Charset"); charset != 0) font.Charset = charset;
  if (int32_t size = RegReadInt(root, key, p + "Size"); size != 0) font.Size = size;
  font.Color = static_cast<uint32_t>(RegReadInt(root, key, p + "Color"));
  return font;
}

void WriteFont(const std::string& key, std::string_view prefix, const TItemFont& font) {
  const std::string p(prefix);
  RegWriteStr(RegRoot::CurrentUser, key, p + "Name", font.Name);
  RegWriteInt(RegRoot::CurrentUser, key, p + "Charset", font.Charset);
  RegWriteInt(RegRoot::CurrentUser, key, p + "Size", font.Size);
  RegWriteInt(RegRoot::CurrentUser, key, p + "Color", static_cast<int32_t>(font.Color));
}

int32_t OrDefault(int32_t value, int32_t fallback) { return value == 0 ? fallback : value; }

}  // namespace

// Qt accepts only point sizes above 0, hence the lower bound of 1. Charset and Color are not
// carried over; the colour comes from ToQColor.
QFont TItemFont::ToQFont() const {
  QFont font(FromAnsi(Name));
  font.setPointSize(std::max(1, Size));
  return font;
}

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor TItemFont::ToQColor() const {
  return QColor(static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF),
                static_cast<int>((Color >> 16) & 0xFF));
}

void TSettings::GetItemFont(TItemFont& font, const QString& item_name) const {
  for (int item = 0; item < kTextItemCount; ++item) {
    if (item_name == QLatin1String(kTextItemNames[item])) font = Fonts[item];
  }
}

void TSettings::LimitToRanges() {
  const auto limit = [](int32_t& value, TSettingRange range) {
    value = std::clamp(value, range.Min, range.Max);
  };
  limit(HistoryLength, kHistoryLengthRange);
  limit(DocsOnPage, kDocsOnPageRange);
  limit(TextStrings, kTextStringsRange);
  limit(PagesInList, kPagesInListRange);
}

// HistoryLength is kept raw, without a default, because ReadUserSettings takes 0 as the sign of a
// user without settings. For the paging numbers a stored 0 reads the same as a missing value.
void ReadSettings(RegRoot root, TSettings& settings) {
  for (int item = 0; item < kTextItemCount; ++item) {
    settings.Fonts[item] = ReadFont(root, FontKey(item), kFontPrefixes[item]);
  }
  settings.Flags = RegReadInt(root, kCommonKey, "Options");
  settings.HistoryLength = RegReadInt(root, kCommonKey, "HistoryLength");
  settings.DocsOnPage = OrDefault(RegReadInt(root, kBrowserKey, "DocsOnPage"), 10);
  settings.PagesInList = OrDefault(RegReadInt(root, kBrowserKey, "PagesInList"), 5);
  settings.TextStrings = OrDefault(RegReadInt(root, kBrowserKey, "TextStrings"), 5);
  settings.DBPath = RegReadString(RegRoot::CurrentUser, SettingsKey, "DBPath");
  settings.HomePage = RegReadString(RegRoot::LocalMachine, kCommonKey, "QX_HOMEPAGE");
  settings.SearchPage = RegReadString(RegRoot::LocalMachine, kCommonKey, "KP_HOMEPAGE");
}

// DBPath and the two web pages are read by ReadSettings but not written here, so a change to them
// in the live settings is not stored by this call.
void WriteSettings(const TSettings& settings) {
  for (int item = 0; item < kTextItemCount; ++item) {
    WriteFont(FontKey(item), kFontPrefixes[item], settings.Fonts[item]);
  }
  RegWriteInt(RegRoot::CurrentUser, kCommonKey, "HistoryLength", settings.HistoryLength);
  RegWriteInt(RegRoot::CurrentUser, kCommonKey, "Options", settings.Flags);
  RegWriteInt(RegRoot::CurrentUser, kBrowserKey, "DocsOnPage", settings.DocsOnPage);
  RegWriteInt(RegRoot::CurrentUser, kBrowserKey, "PagesInList", settings.PagesInList);
  RegWriteInt(RegRoot::CurrentUser, kBrowserKey, "TextStrings", settings.TextStrings);
}

// The limiting must come before the write: a machine hive without a history length gives 0, which
// is raised to 1. The stored 1 then makes the next start return early with the user's own values
// instead of copying the defaults again.
void ReadUserSettings(TSettings& settings) {
  ReadSettings(RegRoot::CurrentUser, settings);
  if (settings.HistoryLength != 0) return;
  ReadSettings(RegRoot::LocalMachine, settings);
  settings.LimitToRanges();
  WriteSettings(settings);
}

}  // namespace qx
