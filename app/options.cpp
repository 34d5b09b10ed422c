#include "app/options.h"

#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <string_view>

#include "app/qt_text.h"
#include "platform/files.h"
#include "search/program_state.h"
#include "search/settings_registry.h"

namespace qx {
namespace {

const std::string kCommonKey = std::string(SettingsKey) + "\\Config\\Common";
const std::string kBrowserKey = std::string(SettingsKey) + "\\Config\\Browser";
constexpr std::array<const char*, kTextItemCount> kFontPrefixes = {"EditFont", "HeaderFont",
                                                                   "CommonFont", "TextFont"};

const std::string& FontKey(int item) { return item == 0 ? kCommonKey : kBrowserKey; }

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

QIcon FileTypeThemeIcon(const std::string& file_name) {
  static const QMimeDatabase mime_types;
  const QMimeType type = mime_types.mimeTypeForFile(FromPath(file_name), QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return {};
  QIcon icon = QIcon::fromTheme(type.iconName());
  return icon.isNull() ? QIcon::fromTheme(type.genericIconName()) : icon;
}

}  // namespace

QFont TItemFont::ToQFont() const {
  QFont font(FromAnsi(Name));
  font.setPointSize(std::max(1, Size));
  return font;
}

QColor TItemFont::ToQColor() const {
  return QColor(static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF),
                static_cast<int>((Color >> 16) & 0xFF));
}

TFOptions::TFOptions(QWidget* parent) : QDialog(parent) {
  setObjectName("FOptions");
  setWindowTitle("Options");
  LoadSettings(RegRoot::CurrentUser);
  if (HistoryLength == 0) {
    LoadSettings(RegRoot::LocalMachine);
    SaveSettings();
  }
}

TFOptions::~TFOptions() = default;

void TFOptions::GetItemFont(TItemFont& font, const QString& item_name) const {
  for (int item = 0; item < kTextItemCount; ++item) {
    if (item_name == QLatin1String(kTextItemNames[item])) font = Fonts[item];
  }
}

void TFOptions::DrawFileTypeIcon(QLabel& image, const QColor& background,
                                 const std::string& file_name) const {
  const int size = image.style()->pixelMetric(QStyle::PM_SmallIconSize);
  QIcon icon = FileTypeThemeIcon(file_name);
  if (icon.isNull()) icon = QIcon(FromPath(JoinPath(JoinPath(ProgramPath, "images"), "notype.ico")));
  QPixmap bitmap(size, size);
  bitmap.fill(background);
  QPainter painter(&bitmap);
  icon.paint(&painter, 0, 0, size, size);
  painter.end();
  image.setPixmap(bitmap);
  image.resize(size, size);
}

void TFOptions::LoadSettings(RegRoot root) {
  for (int item = 0; item < kTextItemCount; ++item) {
    Fonts[item] = ReadFont(root, FontKey(item), kFontPrefixes[item]);
  }
  Flags = RegReadInt(root, kCommonKey, "Options");
  HistoryLength = RegReadInt(root, kCommonKey, "HistoryLength");
  DocsOnPage = OrDefault(RegReadInt(root, kBrowserKey, "DocsOnPage"), 10);
  PagesInList = OrDefault(RegReadInt(root, kBrowserKey, "PagesInList"), 5);
  TextStrings = OrDefault(RegReadInt(root, kBrowserKey, "TextStrings"), 5);
  DBPath = RegReadString(RegRoot::CurrentUser, SettingsKey, "DBPath");
  HomePage = RegReadString(RegRoot::LocalMachine, kCommonKey, "QX_HOMEPAGE");
  SearchPage = RegReadString(RegRoot::LocalMachine, kCommonKey, "KP_HOMEPAGE");
}

void TFOptions::SaveSettings() {
  for (int item = 0; item < kTextItemCount; ++item) {
    WriteFont(FontKey(item), kFontPrefixes[item], Fonts[item]);
  }
  RegWriteInt(RegRoot::CurrentUser, kCommonKey, "HistoryLength", HistoryLength);
  RegWriteInt(RegRoot::CurrentUser, kCommonKey, "Options", Flags);
  RegWriteInt(RegRoot::CurrentUser, kBrowserKey, "DocsOnPage", DocsOnPage);
  RegWriteInt(RegRoot::CurrentUser, kBrowserKey, "PagesInList", PagesInList);
  RegWriteInt(RegRoot::CurrentUser, kBrowserKey, "TextStrings", TextStrings);
}

}  // namespace qx
