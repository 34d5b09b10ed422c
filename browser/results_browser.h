// TFBrows: the results browser, the window that lists the hits of a query page by page.
//
// ShowResults runs after each successful search of the main window (the browser keeps its own
// copies of the lists), and the browser is closed before each new search and before the engine is
// made again (its views hold the engine's words adapter). `Working` holds while a page is being
// built, counted in the program's PagesBeingBuilt; the browser then ignores its own commands and
// defers closing until the page is done. It signals FindAgainRequested to have the current query
// run again (after it deleted a document), QueryRequested to take the user back to the query (the
// "Find again!" picture) and OptionsRequested for the options dialog (modal); the program connects
// them. The settings it shows the hits with are the program's live settings (app/settings.h); it
// follows the stay-on-top option when the main window applies the settings (FollowStayOnTop).
// User-interface thread only.
//
// The hits are sorted with search/hits/hit_sort.h, paged with search/hits/page_list.h and each hit
// of the current page is drawn by a TBBlock (browser/hit_view_widget.h). The documents come from
// the program's search interface unless UseDocuments names another source; the pictures come from
// the program folder. The sort settings ("Sort", "SortAZ" under Config\Browser) are read at
// creation and written at destruction, except when the program was started to install a plug-in
// ("/R"): then the browser is made with SortSettings::Untouched.
//
// Keyboard: every picture and link is a TClickLabel (app/click_label.h). Tab walks from the head's
// pictures through each hit's controls to the pager and the sort controls, and scrolls the hit it
// reaches into view; the first hit's header has the focus when a result is shown. Esc closes.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/click_label.h"
#include "app/settings.h"
#include "app/work_scope.h"
#include "search/hits/page_list.h"

class QAction;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QMovie;
class QScrollArea;
class QTimer;

namespace qx {

class Program;
class TBBlock;
class THitDocuments;
class TWordsAdapter;

enum class SortSettings { Stored, Untouched };

class TFBrows : public QWidget {
  Q_OBJECT

 public:
  explicit TFBrows(Program& program, QWidget* parent = nullptr,
                   SortSettings sort_settings = SortSettings::Stored);
  ~TFBrows() override;

  // Shows a picture of the program's images folder on a label and remembers its file name in the
  // label's "image" property (what tests and screenshots check).
  void ShowPicture(QLabel& label, const char* file) const;
  // Puts the icon of the type of the file at path on a label (app/file_type.h).
  void ShowFileTypeIcon(QLabel& label, const std::string& path) const;

  // Shows the hits (descriptors) of query; words are the query's terms as the engine kept them.
  void ShowResults(const QString& query, const std::vector<std::string>& words,
                   const std::vector<std::string>& hits);
  // Stays on top of other windows when the settings say so.
  void FollowStayOnTop();
  // Serves the hit views from documents and adapter instead of the search interface (both
  // borrowed; null returns to the search interface).
  void UseDocuments(THitDocuments* documents, const TWordsAdapter* adapter);

  // The commands of the window, as the controls call them (ignored while Working).
  void SortChange();
  void DirectionClick();
  // A click on "<<Prev", "Next>>" or a page label.
  void PageClick(QLabel& link);
  void FindAgainClick();
  void StopClick();

  // The popup menus of the hit views: the view under the menu is remembered, the items are
  // enabled for it, then the menu opens at global.
  void PrepareFileMenu(TBBlock& block);
  void PrepareEditMenu(TBBlock& block);
  void PopupFileMenu(TBBlock& block, const QPoint& global);
  void PopupEditMenu(TBBlock& block, const QPoint& global);

  void EnterWorking();
  void LeaveWorking();
  bool Working() const { return working_.has_value(); }
  // Frees the hit views.
  void FreeBlocks();
  // Sizes the hit area to the views (list mode) or to the visible area (preview).
  void ArrangeHitArea();

  // The fonts of the text items, from the settings.
  TItemFont ItemFont(int item) const;
  QColor HighlightColor() const;
  int32_t DocsOnPage() const;
  int32_t TextStrings() const;
  THitDocuments* Documents() const;

  std::vector<std::unique_ptr<TBBlock>> Blocks;
  std::vector<QLabel*> PageLinks;
  std::vector<std::string> Words;
  std::vector<std::string> Hits;
  TPageList PageList;
  int32_t StopText = 0;
  bool CloseRequested = false;
  int32_t CurrentPage = 0;
  const TWordsAdapter* Adapter = nullptr;
  bool ListMode = true;
  int32_t SortDirection = 0;

  QFrame* sbHead;
  QLabel* Label1;
  QLabel* lbQuery;
  QLabel* Label2;
  QLabel* lbFound;
  QLabel* Label5;
  TClickLabel* Image1;
  QLabel* RxDogRun;
  TClickLabel* ImageStop;
  QFrame* PanelDelimiter;
  QScrollArea* sbBrows;
  QWidget* HitArea;  // the scrolled content of sbBrows, parent of the views' boxes
  QFrame* sbPages;
  QLabel* Label4;
  QComboBox* cbSort;
  TClickLabel* imAZ;
  TClickLabel* imZA;
  TClickLabel* Prev;
  TClickLabel* Next;
  QTimer* ProcessTimer;
  QMenu* pmFile;
  QMenu* pmEdit;

 signals:
  void FindAgainRequested();
  void QueryRequested();
  void OptionsRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateHead();
  void CreatePager();
  void CreateMenus();
  QAction* AddItem(QMenu& menu, const char* name, const QString& text,
                   const std::function<void(TBBlock&)>& command);
  void LoadSortSettings();
  void SortAndShowFirstPage();
  void ShowDirection();
  void BuildPager();
  void FitPagerWidth();
  int NextLeft() const;
  void FreePageLinks();
  // Slides the pager onto page p and answers the page to show.
  int32_t PositionPager(int32_t page);
  void BuildPage(int32_t page);
  void OrderTabs();
  void ArrangeControls();
  void OnProcessTimer();
  // The file commands of the menu.
  void GoToDocument(TBBlock& block);
  void SaveDocumentAs(TBBlock& block);
  void DeleteDocument(TBBlock& block);
  void OpenOptions();

  Program& program_;
  SortSettings sort_settings_;
  THitDocuments* documents_ = nullptr;
  std::unique_ptr<THitDocuments> si_documents_;
  std::optional<WorkScope> working_;  // on the program's PagesBeingBuilt
  QMovie* busy_movie_ = nullptr;
  TBBlock* menu_block_ = nullptr;
  int page_step_ = 18;
};

}  // namespace qx
