/*
 * Saves five pictures of the settings windows: the four pages of the options dialog in tab order,
 * then the font dialog. The registry values are written first and read into program.Settings
 * before the dialog is constructed from that Program.
 */
#include "app/font_dialog.h"
#include "app/options.h"
#include "app/program.h"
#include "platform/registry.h"
#include "search/settings_registry.h"
#include "tests/windows/shots/studio.h"

#include <QTabWidget>

namespace qx::test {

QX_SCREENSHOTS(options) {
  Program program;
  program.Path = SourceDataDir();
  const std::string common = std::string(SettingsKey) + "\\Config\\Common";
  RegWriteInt(RegRoot::CurrentUser, common, "HistoryLength", 20);
  RegWriteInt(RegRoot::CurrentUser, common, "Options", kOptionStayOnTop | kOptionRunAtStart);
  RegWriteStr(RegRoot::CurrentUser, SettingsKey, "DBPath", "/home/user/.local/share/quarrix/Index");
  ReadUserSettings(program.Settings);
  TFOptions options(program);
  options.show();
  auto* pages = options.findChild<QTabWidget*>("pcOptions");
  studio.Save(options, "options_general");
  pages->setCurrentIndex(1);
  studio.Save(options, "options_index_engine");
  pages->setCurrentIndex(2);
  studio.Save(options, "options_results_browser");
  pages->setCurrentIndex(3);
  // Each row is a converter name followed by its extensions, parted by bars. "UniConv|" has a name
  // and no extension, so the picture covers that case too.
  options.ShowPlugins({"MSWordConv|.DOC|.DOT", "HtmlConv|.HTM|.HTML", "TxtConv|.TXT",
                       "RTFConv|.RTF", "UniConv|"});
  studio.Save(options, "options_plugins");
  options.hide();

  QFont header("DejaVu Sans", 12);
  TFontDialog font_dialog(header);
  font_dialog.show();
  studio.Save(font_dialog, "options_font");
}

}  // namespace qx::test
