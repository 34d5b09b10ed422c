/*
 * Shows and edits the program's settings in a dialog of four pages, picked from a tree or from
 * tabs that follow each other. Settings live in three places: the stored values, the program's
 * in-memory copy, and the controls with their working copy of the fonts. Loading goes from storage
 * through memory to the controls; applying goes from the controls to memory and then to storage.
 * Defaults changes memory as well, so cancelling reads the user's stored values back. The Plug-Ins
 * page works apart from this: unplugging edits the data source's own settings file at once and has
 * the search engine recreated.
 */
#include "app/options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <string_view>

#include "app/confirm.h"
#include "app/file_type.h"
#include "app/font_dialog.h"
#include "app/help.h"
#include "app/program.h"
#include "app/qt_text.h"
#include "app/warning.h"
#include "platform/files.h"
#include "platform/startup_group.h"
#include "search/settings_ini.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "search/text_utilities.h"

namespace qx {
namespace {

const std::string kDataSourcesKey = std::string(SettingsKey) + "\\DataSources";
// A converter with this name gets one row for all files and no icon, whatever extensions its entry
// lists.
constexpr std::string_view kUniversalConverter = "UniConv";
constexpr int kWidth = 537;
constexpr int kHeight = 401;
constexpr int kHelpContext = 1120;
// Columns 2 and 3 treat their widths as minimums and grow with their contents. Column 1 is
// stretched, so its final width is whatever the others leave.
constexpr std::array<int, 4> kPluginColumnWidths = {32, 192, 34, 78};

// The values are used as indices into the tabs and nodes_, so their order must match both text
// arrays in the constructor.
enum Page { kGeneralPage, kIndexEnginePage, kResultsBrowserPage, kPluginsPage };

// The check boxes of the General page, top to bottom, and the bits they stand for.
struct FlagBox {
  const char* name;
  const char* text;
  int32_t bit;
};
// Apply reads the autostart choice from flag_boxes_[0], so the kOptionRunAtStart entry must stay
// first. The others can change places, as each is tied to its bit only through its own entry.
constexpr std::array<FlagBox, 4> kFlagBoxes = {{
    {"cbRunAtStart", "Run when I log in", kOptionRunAtStart},
    {"cbStartMinimized", "Start Minimized", kOptionStartMinimized},
    {"cbOpenZoneManager", "Open Search Zone Manager at start", kOptionOpenZoneManager},
    {"cbStayOnTop", "Always On Top", kOptionStayOnTop},
}};

// The extract sample: three lines, characters 10 to 29 marked like a found word.
const QString kExtractSample = QStringLiteral("Some text \nSome text \nSome text ");
// Each of the first two lines takes 11 positions with its line break: 0 to 9 are text, 10 is the
// break, and the second line starts at 11. The marked range thus begins at the first break, covers
// the whole second line (11 to 20) and the break at 21, and ends within the third line at 29.
constexpr int kHighlightStart = 10;
constexpr int kHighlightLength = 20;

// Gives a sample control the font and its colour.
void Wear(QWidget& sample, const TItemFont& font) {
  sample.setFont(font.ToQFont());
  QPalette palette = sample.palette();
  // Labels paint their text with WindowText and line edits with Text. Both are set so that one
  // function serves both kinds of sample.
  palette.setColor(QPalette::WindowText, font.ToQColor());
  palette.setColor(QPalette::Text, font.ToQColor());
  sample.setPalette(palette);
}

QLabel* MakeLabel(QWidget& parent, const QString& text) { return new QLabel(text, &parent); }

QLineEdit* MakeReadOnlyField(QWidget& parent, const char* name) {
  auto* field = new QLineEdit(&parent);
  field->setObjectName(name);
  field->setReadOnly(true);
  return field;
}

QPushButton* MakeButton(QWidget& parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, &parent);
  button->setObjectName(name);
  // Push buttons in a dialog are auto-default otherwise, and a focused one would take the Enter
  // key. With this off, Enter goes to Ok, the only button made the default.
  button->setAutoDefault(false);
  return button;
}

// The zone data source's settings file: the program folder, the first entry of the machine list
// "DataSources" and ".ini"; empty when no data source is installed.
std::string DataSourceSettingsFile(const std::string& program_path) {
  std::vector<std::string> sources;
  RegReadList(RegRoot::LocalMachine, kDataSourcesKey, sources);
  // No source means no file to edit. Otherwise a first entry "Main" gives "Main.ini" in the
  // program folder; later entries are not looked at.
  if (sources.empty()) return {};
  return JoinPath(program_path, sources.front() + ".ini");
}

// UnPlug acts on each result differently: it recreates the engine after kRemoved, returns silently
// on kNotListed, and warns on kNotWritten. kNotListed also covers the case of no data source.
enum class UnplugResult { kRemoved, kNotListed, kNotWritten };

// Removes the first entry of the data source's "Converters" list that contains the converter's
// name.
UnplugResult RemoveConverterEntry(const std::string& file, const std::string& converter) {
  if (file.empty()) return UnplugResult::kNotListed;
  std::vector<std::string> entries;
  IniReadList(file, "Converters", entries);
  const auto entry = std::find_if(entries.begin(), entries.end(), [&](const std::string& text) {
    return text.find(converter) != std::string::npos;
  });
  if (entry == entries.end()) return UnplugResult::kNotListed;
  entries.erase(entry);
  // Only the list in memory has changed so far. The removal counts once the whole shortened list
  // has been written back.
  return IniWriteList(file, "Converters", entries) == QX_OK ? UnplugResult::kRemoved
                                                            : UnplugResult::kNotWritten;
}

// The icon column of a Plug-Ins row: the type's icon at 2, 2 on white.
QWidget* MakeIconCell(const Program& program, const std::string& extension) {
  // Created without a parent because setCellWidget hands the cell to the table, which then owns
  // it. The label inside belongs to the cell and goes with it.
  auto* cell = new QWidget;
  // A plain child widget does not paint its own background, so without this the white palette
  // below would have no effect.
  cell->setAutoFillBackground(true);
  QPalette palette = cell->palette();
  palette.setColor(QPalette::Window, Qt::white);
  cell->setPalette(palette);
  auto* image = new QLabel(cell);
  image->setObjectName("imFileType");
  DrawFileTypeIcon(*image, Qt::white, "1" + extension, program.ImageFile("notype.ico"));
  image->setGeometry(2, 2, 16, 16);
  image->setScaledContents(true);
  return cell;
}

}  // namespace

// Turns each entry of the form name|extension|extension into one row per extension. An entry
// "Conv|doc|rtf" gives two rows, doc and rtf, both with converter "Conv"; an entry with a name
// alone gives none.
std::vector<TPluginRow> PluginRows(const std::vector<std::string>& converters) {
  std::vector<TPluginRow> rows;
  for (const std::string& entry : converters) {
    // The added separator ends the last field like the others, so the loop below can cut every
    // field the same way.
    std::string rest = entry + "|";
    const std::string name = CutBefore(rest, "|");
    if (name == kUniversalConverter) {
      rows.push_back({QStringLiteral("Universal converter"), "*.*", name});
      continue;
    }
    while (!rest.empty()) {
      const std::string extension = CutBefore(rest, "|");
      // Two separators in a row, as in "Conv||doc", yield an empty extension, which makes no row.
      if (extension.empty()) continue;
      rows.push_back({FileTypeName(extension) + " (" + FromAnsi(extension) + ")", extension, name});
    }
  }
  return rows;
}

// The order of the steps matters: the pages are built first, then bbApply, then the signals are
// connected, and only then are the settings shown. Filling the spin boxes can emit valueChanged,
// which reaches EnableApply and needs bbApply to exist.
TFOptions::TFOptions(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      program_(program) {
  setObjectName("FOptions");
  setWindowTitle("Options");
  // 20 pixels taller than the classic 381: the desktop's font needs them for the list settings
  // and the three lines of the extract sample on the Results Browser page.
  setFixedSize(kWidth, kHeight);

  tvOptions = new QTreeWidget(this);
  tvOptions->setObjectName("tvOptions");
  tvOptions->setHeaderHidden(true);
  tvOptions->setRootIsDecorated(false);
  // The height is 401 - 52 = 349, so the tree ends at 357 and leaves 9 pixels above the button
  // row, which starts at 401 - 35 = 366.
  tvOptions->setGeometry(8, 8, 145, kHeight - 52);
  pcOptions = new QTabWidget(this);
  pcOptions->setObjectName("pcOptions");
  pcOptions->setGeometry(160, 8, 369, kHeight - 52);

  const std::array<const char*, 4> node_texts = {"General", "Index Engine", "Result Browser", "Plug-Ins"};
  const std::array<const char*, 4> tab_texts = {"General", "Index Engine", "Results Browser", "Plug-Ins"};
  // Node and tab are added in the same pass, so an index means the same page in nodes_ and in
  // pcOptions. ShowPage and the tree's handler rely on this.
  for (int index = 0; index < 4; ++index) {
    nodes_[index] = new QTreeWidgetItem(tvOptions, QStringList(node_texts[index]));
    pcOptions->addTab(new QWidget, tab_texts[index]);
  }
  // The General page has to come before the Results Browser page: it measures text_items_height_,
  // from which the latter places its preview.
  BuildGeneralPage(*pcOptions->widget(kGeneralPage));
  BuildIndexEnginePage(*pcOptions->widget(kIndexEnginePage));
  BuildResultsBrowserPage(*pcOptions->widget(kResultsBrowserPage));
  BuildPluginsPage(*pcOptions->widget(kPluginsPage));

  auto* defaults = MakeButton(*this, "bbDefaults", "&Defaults");
  defaults->setGeometry(8, kHeight - 35, 75, 25);
  auto* ok = MakeButton(*this, "bbOk", "&Ok");
  ok->setGeometry(292, kHeight - 35, 75, 25);
  ok->setDefault(true);
  auto* cancel = MakeButton(*this, "bbCancel", "&Cancel");
  cancel->setGeometry(373, kHeight - 35, 75, 25);
  bbApply = MakeButton(*this, "bbApply", "&Apply");
  bbApply->setGeometry(454, kHeight - 35, 75, 25);

  // Tree and tabs drive each other: a new node sets the tab, the tab calls ShowPage, and ShowPage
  // sets the node. The circle ends there because setting the current value again emits nothing. A
  // null node is not found in nodes_ and is ignored.
  connect(tvOptions, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
    const auto found = std::find(nodes_.begin(), nodes_.end(), node);
    if (found != nodes_.end()) pcOptions->setCurrentIndex(static_cast<int>(found - nodes_.begin()));
  });
  connect(pcOptions, &QTabWidget::currentChanged, this, &TFOptions::ShowPage);
  connect(defaults, &QPushButton::clicked, this, &TFOptions::Defaults);
  connect(ok, &QPushButton::clicked, this, [this] {
    Apply();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &TFOptions::reject);
  connect(bbApply, &QPushButton::clicked, this, &TFOptions::Apply);
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { ShowHelpTopic(program_.Path, kHelpContext); });

  ShowSettingsInControls();
  ShowPage(kGeneralPage);
}

TFOptions::~TFOptions() = default;

void TFOptions::BuildGeneralPage(QWidget& page) {
  auto* general = new QGroupBox("General settings", &page);
  auto* general_layout = new QVBoxLayout(general);
  general_layout->setContentsMargins(8, 2, 8, 4);
  general_layout->setSpacing(0);
  for (size_t i = 0; i < kFlagBoxes.size(); ++i) {
    flag_boxes_[i] = new QCheckBox(kFlagBoxes[i].text, general);
    flag_boxes_[i]->setObjectName(kFlagBoxes[i].name);
    general_layout->addWidget(flag_boxes_[i]);
    // Connected to clicked, which only the user's action emits. ShowSettingsInControls can
    // therefore set the boxes without enabling Apply.
    connect(flag_boxes_[i], &QCheckBox::clicked, this, &TFOptions::EnableApply);
  }
  // As high as the desktop's font needs for four whole check boxes; the text items follow below.
  const int general_height = std::max(104, general->sizeHint().height());
  general->setGeometry(6, 4, 266, general_height);
  // The group starts at 4 and another 4 pixels separate it from the text items: with the minimum
  // height of 104 they start at 112.
  general_items_top_ = 4 + general_height + 4;
  auto* history = new QGroupBox("History", &page);
  history->setGeometry(278, 4, 79, general_height);
  auto* history_layout = new QVBoxLayout(history);
  QLabel* history_label = MakeLabel(*history, "History Length:");
  history_label->setWordWrap(true);
  history_layout->addWidget(history_label);
  seHistory = MakeSpin(*history, "seHistory", kHistoryLengthRange);
  history_layout->addWidget(seHistory);
  history_layout->addStretch();

  // There is one such group for two pages. It is created on the General page, and ShowPage moves
  // it to whichever of the two is opened.
  gbTextItems = new QGroupBox("Text Items appearance", &page);
  gbTextItems->setObjectName("gbTextItems");
  auto* grid = new QGridLayout(gbTextItems);
  grid->setContentsMargins(8, 2, 8, 6);
  grid->setVerticalSpacing(2);
  grid->addWidget(MakeLabel(*gbTextItems, "Item:"), 0, 0);
  cbItem = new QComboBox(gbTextItems);
  cbItem->setObjectName("cbItem");
  for (const char* name : kTextItemNames) cbItem->addItem(name);
  grid->addWidget(cbItem, 0, 1, 1, 4);
  grid->addWidget(MakeLabel(*gbTextItems, "Font Name:"), 1, 0);
  edFontName = MakeReadOnlyField(*gbTextItems, "edFontName");
  grid->addWidget(edFontName, 1, 1);
  grid->addWidget(MakeLabel(*gbTextItems, "Size:"), 1, 2);
  edFontSize = MakeReadOnlyField(*gbTextItems, "edFontSize");
  edFontSize->setFixedWidth(36);
  grid->addWidget(edFontSize, 1, 3);
  auto* change = MakeButton(*gbTextItems, "bbChange", "Change");
  grid->addWidget(change, 1, 4);
  grid->addWidget(MakeLabel(*gbTextItems, "Example:"), 2, 0);
  edTest = new QLineEdit("Example of Item", gbTextItems);
  edTest->setObjectName("edTest");
  grid->addWidget(edTest, 2, 1, 1, 4);
  // Shares its grid cell with edTest. SelectItem keeps exactly one of them visible: the edit for
  // item 0, the label for the others.
  lbTest = new QLabel("Example of Item", gbTextItems);
  lbTest->setObjectName("lbTest");
  grid->addWidget(lbTest, 2, 1, 1, 4);
  grid->setColumnStretch(1, 1);
  // As high as its controls need and no higher: on the Results Browser page the extract sample
  // below it needs the room for its three lines.
  text_items_height_ = gbTextItems->sizeHint().height();
  // Connected only after the box is filled. Adding the first item moves the index from -1 to 0,
  // which would otherwise call SelectItem, and through it PreviewFont, before reTest exists.
  connect(cbItem, &QComboBox::currentIndexChanged, this, &TFOptions::SelectItem);
  connect(change, &QPushButton::clicked, this, &TFOptions::ChangeFont);
}

void TFOptions::BuildIndexEnginePage(QWidget& page) {
  auto* database = new QGroupBox("Index DataBase", &page);
  auto* database_layout = new QVBoxLayout(database);
  database_layout->addWidget(MakeLabel(*database, "Index DataBase Path"));
  edDBPath = MakeReadOnlyField(*database, "DBPath");
  database_layout->addWidget(edDBPath);
  database->setGeometry(6, 4, 351, std::max(72, database->sizeHint().height()));
  auto* server = new QGroupBox("Server", &page);
  auto* server_layout = new QHBoxLayout(server);
  server_layout->addWidget(MakeLabel(*server, "Server Name:"));
  auto* server_name = MakeLabel(*server, "QXDataServer v 2.0");
  server_name->setObjectName("lbServerName");
  server_layout->addWidget(server_name, 1);
  // bottom() is the last row inside the group, so adding 9 leaves 8 free pixels: a height of 72
  // from top 4 ends at row 75, and the server group starts at 84.
  server->setGeometry(6, database->geometry().bottom() + 9, 351, std::max(52, server->sizeHint().height()));
}

void TFOptions::BuildResultsBrowserPage(QWidget& page) {
  auto* documents = new QGroupBox("Document list appearance", &page);
  auto* grid = new QGridLayout(documents);
  grid->setContentsMargins(8, 2, 8, 4);
  grid->setVerticalSpacing(0);
  grid->addWidget(MakeLabel(*documents, "Documents per page:"), 0, 0);
  seDocsOnPage = MakeSpin(*documents, "seDocsOnPage", kDocsOnPageRange);
  grid->addWidget(seDocsOnPage, 0, 1);
  grid->addWidget(MakeLabel(*documents, "Lines per extract: "), 1, 0);
  seTextStrings = MakeSpin(*documents, "seTextStrings", kTextStringsRange);
  grid->addWidget(seTextStrings, 1, 1);
  grid->addWidget(MakeLabel(*documents, "Number of links to pages:"), 2, 0);
  sePagesInList = MakeSpin(*documents, "sePagesInList", kPagesInListRange);
  grid->addWidget(sePagesInList, 2, 1);
  grid->setColumnStretch(2, 1);
  // The text-items group stands below the list group, as high as the desktop's font needs it.
  const int documents_height = std::max(80, documents->sizeHint().height());
  documents->setGeometry(6, 4, 351, documents_height);
  // The group starts at 4, so adding 8 to its height leaves a gap of 4: a height of 80 ends at 84
  // and gives 88.
  results_items_top_ = std::max(88, documents_height + 8);

  auto* preview = new QFrame(&page);
  preview->setObjectName("pnPreview");
  preview->setFrameShape(QFrame::StyledPanel);
  const int preview_top = results_items_top_ + text_items_height_ + 4;
  // The page has not been laid out yet, so its height is worked out from the tab widget's fixed
  // height less the tab bar and a small margin for the frame.
  const int page_height = pcOptions->height() - pcOptions->tabBar()->sizeHint().height() - 4;
  preview->setGeometry(6, preview_top, 351, std::max(60, page_height - preview_top - 4));
  preview->setAutoFillBackground(true);
  QPalette white = preview->palette();
  // The frame paints its background with Window and the text edit with Base. Both are white, and
  // reTest receives the same palette, so the preview looks like one sheet.
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::Base, Qt::white);
  preview->setPalette(white);
  auto* layout = new QVBoxLayout(preview);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->setSpacing(0);
  lbHeader = new QLabel("Document header text ", preview);
  lbHeader->setObjectName("lbHeader");
  layout->addWidget(lbHeader);
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  line->addWidget(MakeLabel(*preview, "File:"));
  line->addWidget(MakeLabel(*preview, "1999.01.01"));
  lbCommon = new QLabel("~/Documents/anyfile.doc", preview);
  lbCommon->setObjectName("lbCommon");
  line->addWidget(lbCommon, 1);
  layout->addLayout(line);
  reTest = new QTextEdit(preview);
  reTest->setObjectName("reTest");
  reTest->setReadOnly(true);
  reTest->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  reTest->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  reTest->setFrameShape(QFrame::NoFrame);
  reTest->setPalette(white);
  // The default margin around the text would take room that the three sample lines need.
  reTest->document()->setDocumentMargin(0);
  layout->addWidget(reTest, 1);
}

void TFOptions::BuildPluginsPage(QWidget& page) {
  sgPlugins = new QTableWidget(1, 4, &page);
  sgPlugins->setObjectName("sgPlugins");
  sgPlugins->setGeometry(6, 4, 351, 250);
  sgPlugins->setHorizontalHeaderLabels({"", "File type", "Ext.", "AciveX"});
  sgPlugins->verticalHeader()->hide();
  sgPlugins->verticalHeader()->setDefaultSectionSize(20);
  sgPlugins->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgPlugins->setSelectionMode(QAbstractItemView::SingleSelection);
  sgPlugins->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int column = 0; column < 4; ++column) {
    sgPlugins->setColumnWidth(column, kPluginColumnWidths[column]);
  }
  // Overrides the width just set for this column and lets it absorb the space the other columns
  // leave.
  sgPlugins->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  bbUnPlug = MakeButton(page, "bbUnPlug", "&UnPlug");
  bbUnPlug->setGeometry(6, 264, 75, 25);
  bbPlug = MakeButton(page, "bbPlug", "&Plug");
  bbPlug->setGeometry(87, 264, 75, 25);
  bbPlug->setEnabled(false);  // plug-in packs are installed with the /R switch
  connect(bbUnPlug, &QPushButton::clicked, this, &TFOptions::UnPlug);
}

// The range is set before the signal is connected. A minimum above 0 changes the value at once,
// and EnableApply would then run while bbApply has not been created.
QSpinBox* TFOptions::MakeSpin(QWidget& parent, const char* name, TSettingRange range) {
  auto* spin = new QSpinBox(&parent);
  spin->setObjectName(name);
  spin->setRange(range.Min, range.Max);
  spin->setFixedWidth(56);
  // Only the arrows change the value: the text cannot be typed into.
  if (auto* text = spin->findChild<QLineEdit*>()) text->setReadOnly(true);
  connect(spin, &QSpinBox::valueChanged, this, &TFOptions::EnableApply);
  return spin;
}

// Reads straight into the program's live settings, not into a private copy, so the effect outlasts
// the controls until something reads or writes the settings again.
void TFOptions::LoadSettings(RegRoot root) {
  ReadSettings(root, program_.Settings);
  ShowSettingsInControls();
}

void TFOptions::ShowSettingsInControls() {
  const TSettings& settings = program_.Settings;
  // Font changes are made in samples_ and reach the settings only through SaveSettings, so a
  // cancelled change never touches them.
  samples_ = settings.Fonts;
  Wear(*edTest, samples_[0]);
  Wear(*lbHeader, samples_[1]);
  Wear(*lbCommon, samples_[2]);
  for (size_t i = 0; i < kFlagBoxes.size(); ++i) {
    flag_boxes_[i]->setChecked((settings.Flags & kFlagBoxes[i].bit) != 0);
  }
  seHistory->setValue(settings.HistoryLength);
  seDocsOnPage->setValue(settings.DocsOnPage);
  sePagesInList->setValue(settings.PagesInList);
  seTextStrings->setValue(settings.TextStrings);
  edDBPath->setText(FromPath(settings.DBPath));
  // The fonts have just been replaced, so the selected item's name, size and samples must be drawn
  // again although the selection is the same.
  SelectItem(cbItem->currentIndex());
}

// Does not collect the flags: Apply must have put them into the settings first, since the whole
// structure is written here. The database path is only displayed and is not read back.
void TFOptions::SaveSettings() {
  TSettings& settings = program_.Settings;
  settings.Fonts = samples_;
  settings.HistoryLength = seHistory->value();
  settings.DocsOnPage = seDocsOnPage->value();
  settings.PagesInList = sePagesInList->value();
  settings.TextStrings = seTextStrings->value();
  WriteSettings(settings);
}

// Only the program path is quoted, so that /s stays a separate argument. A path /opt/app with
// title T gives the item text "/opt/app /s,T".
void TFOptions::AddToStartup(const std::string& exe_name, const std::string& title) {
  RunStartupMacro("[ShowGroup(\"Startup\",7)]\r\n[AddItem(" + QuoteIfSpaced(exe_name) + " /s," +
                  title + ")]");
}

// The item is found by its title alone, so it must be the same title that AddToStartup was given;
// Apply passes kStartupTitle to both.
void TFOptions::RemoveFromStartup(const std::string& title) {
  RunStartupMacro("[ShowGroup(\"Startup\",7)]\r\n[DeleteItem(" + title + ")]");
}

// The autostart entry follows the box whenever it differs from the stored setting, which is what
// the entry was made from (Defaults changes Flags but not the entry).
void TFOptions::Apply() {
  int32_t& flags = program_.Settings.Flags;
  const bool run_at_start = flag_boxes_[0]->isChecked();
  TSettings stored;
  // Reads the stored settings into a separate object, before SaveSettings overwrites them. With
  // the bit stored clear and the box checked the entry is added, in the reverse case it is
  // removed, and when both agree the startup group is left alone.
  ReadSettings(RegRoot::CurrentUser, stored);
  if (run_at_start != ((stored.Flags & kOptionRunAtStart) != 0)) {
    if (run_at_start) {
      AddToStartup(ToPath(QCoreApplication::applicationFilePath()), kStartupTitle);
    } else {
      RemoveFromStartup(kStartupTitle);
    }
  }
  // Rebuilt from zero, so that an unchecked box clears its bit. Afterwards the value holds just
  // the bits of the checked boxes.
  flags = 0;
  for (size_t i = 0; i < kFlagBoxes.size(); ++i) {
    if (flag_boxes_[i]->isChecked()) flags |= kFlagBoxes[i].bit;
  }
  SaveSettings();
  bbApply->setEnabled(false);
}

// Loads the machine-wide values into memory and the controls but stores nothing. Ok or Apply makes
// them the user's own; Cancel drops them.
void TFOptions::Defaults() { LoadSettings(RegRoot::LocalMachine); }

// Escape and the window's close button arrive here as well as Cancel. Reading the user's stored
// values back undoes both unsaved edits in the controls and a preceding Defaults.
void TFOptions::reject() {
  LoadSettings(RegRoot::CurrentUser);
  QDialog::reject();
}

void TFOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  cbItem->setCurrentIndex(0);
  // Called directly because setCurrentIndex emits nothing when the index is already 0.
  SelectItem(0);
  pcOptions->setCurrentIndex(kGeneralPage);
  tvOptions->setCurrentItem(nodes_[kGeneralPage]);
  // Comes last: filling the spin boxes, in the constructor or in reject, may have enabled the
  // button although the user has changed nothing.
  bbApply->setEnabled(false);
}

void TFOptions::ShowPage(int index) {
  // The tab widget reports -1 when it has no current page.
  if (index < 0 || index >= static_cast<int>(nodes_.size())) return;
  tvOptions->setCurrentItem(nodes_[index]);
  if (index == kGeneralPage || index == kResultsBrowserPage) {
    // Changing the parent hides a widget, hence the show() below. The top differs per page because
    // the group above it has a different height on each.
    gbTextItems->setParent(pcOptions->widget(index));
    gbTextItems->setGeometry(6, index == kGeneralPage ? general_items_top_ : results_items_top_,
                             351, text_items_height_);
    gbTextItems->show();
  }
  // The list is read anew on every visit, so the page also shows changes made since it was last
  // opened.
  if (index == kPluginsPage) RefreshPlugins();
}

void TFOptions::SelectItem(int item) {
  // The combo box reports -1 when nothing is selected, which must not be used as an index into
  // samples_.
  if (item < 0 || item >= kTextItemCount) return;
  edTest->setVisible(item == 0);
  lbTest->setVisible(item != 0);
  PreviewFont(samples_[item]);
}

// Shows the given font in the name and size fields and on lbTest, then redraws the extract, which
// uses samples_[3] whichever item is selected.
void TFOptions::PreviewFont(const TItemFont& font) {
  edFontName->setText(FromAnsi(font.Name));
  edFontSize->setText(QString::number(font.Size));
  Wear(*lbTest, font);

  const TItemFont& extract = samples_[3];
  reTest->setPlainText(kExtractSample);
  QTextCursor cursor(reTest->document());
  // The format set on the whole text replaces what was there. The marking that follows is merged,
  // so it changes the colour alone and keeps the font.
  cursor.select(QTextCursor::Document);
  QTextCharFormat own;
  own.setFont(extract.ToQFont());
  own.setForeground(extract.ToQColor());
  cursor.setCharFormat(own);
  cursor.setPosition(kHighlightStart);
  cursor.setPosition(kHighlightStart + kHighlightLength, QTextCursor::KeepAnchor);
  QTextCharFormat marked;
  marked.setForeground(program_.Settings.HighlightColor);
  cursor.mergeCharFormat(marked);
  // A fresh cursor stands at the start without a selection, so the sample is shown from its first
  // line.
  reTest->setTextCursor(QTextCursor(reTest->document()));
}

void TFOptions::ChangeFont() {
  const int item = cbItem->currentIndex();
  if (item < 0 || item >= kTextItemCount) return;
  SelectItem(item);
  TFontDialog dialog(samples_[item].ToQFont(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont chosen = dialog.SelectedFont();
  TItemFont& sample = samples_[item];
  // Only family and size are taken from the dialog; the item keeps its colour.
  sample.Name = ToAnsi(chosen.family());
  sample.Size = chosen.pointSize();
  // Items 0 to 2 have sample controls of their own that PreviewFont does not touch. The last item
  // needs no line here, because PreviewFont redraws the extract anyway.
  if (item == 0) Wear(*edTest, sample);
  if (item == 1) Wear(*lbHeader, sample);
  if (item == 2) Wear(*lbCommon, sample);
  PreviewFont(sample);
  EnableApply();
}

void TFOptions::RefreshPlugins() {
  bbPlug->setEnabled(false);
  bbUnPlug->setEnabled(true);
  TSI_QX* si = program_.si_qx.get();
  // Refused only while a job runs, when the grid shows the converters as they were.
  if (si != nullptr) IgnoreResult(si->ReloadConverters());
  // Without an engine the list is shown empty, which also disables UnPlug.
  ShowPlugins(si != nullptr ? si->Converters : std::vector<std::string>{});
}

void TFOptions::ShowPlugins(const std::vector<std::string>& converters) {
  // A grid row and its entry in plugin_rows_ share the same index, and UnPlug looks up the
  // converter that way. The two must be replaced together and the grid left unsorted.
  plugin_rows_ = PluginRows(converters);
  sgPlugins->clearContents();
  // At least one row is kept, so an empty list shows one blank row. UnPlug rejects that row, since
  // its index 0 is not below the list's size of 0.
  sgPlugins->setRowCount(std::max<int>(1, static_cast<int>(plugin_rows_.size())));
  for (int row = 0; row < static_cast<int>(plugin_rows_.size()); ++row) {
    const TPluginRow& plugin = plugin_rows_[row];
    if (plugin.Converter != kUniversalConverter) {
      sgPlugins->setCellWidget(row, 0, MakeIconCell(program_, plugin.Extension));
    }
    auto* description = new QTableWidgetItem(plugin.Description);
    description->setToolTip(plugin.Description);
    sgPlugins->setItem(row, 1, description);
    sgPlugins->setItem(row, 2, new QTableWidgetItem(FromAnsi(plugin.Extension)));
    sgPlugins->setItem(row, 3, new QTableWidgetItem(FromAnsi(plugin.Converter)));
  }
  // Extensions and converter names are shown whole; the description takes the width left.
  for (const int column : {2, 3}) {
    sgPlugins->resizeColumnToContents(column);
    // Contents needing 20 pixels in column 2 still get 34, while contents needing 50 get 50.
    sgPlugins->setColumnWidth(column, std::max(sgPlugins->columnWidth(column), kPluginColumnWidths[column]));
  }
  // Makes row 0 the current row too, which is where UnPlug takes its choice from.
  sgPlugins->selectRow(0);
  bbUnPlug->setEnabled(!plugin_rows_.empty());
}

// All refusals and the question come before the first change, so leaving early alters neither the
// file nor the engine.
void TFOptions::UnPlug() {
  const int row = sgPlugins->currentRow();
  if (row < 0 || row >= static_cast<int>(plugin_rows_.size())) return;
  TSI_QX* si = program_.si_qx.get();
  if (si != nullptr && si->Busy != 0) {
    ShowWarning(this, "Cannot proceed.\nSearch Zone is being Created or Updated now.");
    return;
  }
  // Recreating the engine frees the words adapter that the results browser's views hold.
  if (program_.PagesBeingBuilt != 0) {
    ShowWarning(this, "Cannot proceed.\nThe Results Browser is building its page now.");
    return;
  }
  const std::string converter = plugin_rows_[row].Converter;
  QString question = "Are you sure you want unplug plugin for :\n";
  // Unplugging removes the converter's whole entry, not just the selected extension. The question
  // therefore names each file type that goes with it: selecting doc also lists rtf if the same
  // converter handles both.
  for (const TPluginRow& plugin : plugin_rows_) {
    if (plugin.Converter == converter) question += "\n- " + plugin.Description;
  }
  if (!Confirm(*this, question)) return;
  const std::string settings_file = DataSourceSettingsFile(program_.Path);
  // The file is changed before the engine is touched. If the write fails, the running engine and
  // the grid stay as they are.
  switch (RemoveConverterEntry(settings_file, converter)) {
    case UnplugResult::kNotListed:
      return;
    case UnplugResult::kNotWritten:
      ShowWarning(this, "The plug-in list cannot be written:\n" + FromPath(settings_file));
      return;
    case UnplugResult::kRemoved:
      // Must precede RecreateKernel: listeners get the chance to let go of what they hold from the
      // engine while it still exists. The grid is refreshed last, from the recreated engine.
      emit EngineAboutToBeRecreated();
      // A kernel that does not start answers every later request with its own code.
      if (si != nullptr) IgnoreResult(si->RecreateKernel());
      RefreshPlugins();
      return;
  }
}

void TFOptions::EnableApply() { bbApply->setEnabled(true); }

}  // namespace qx
