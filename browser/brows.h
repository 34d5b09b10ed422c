// TFBrows: the results browser, the window that lists the hits of a query page by page.
//
// The main window calls ShowResults after a successful search (the browser keeps its own copies of
// the lists) and Close before each new search. `Working` is set while a page is being built; the
// browser then ignores its own commands and defers closing until the page is done. OnFindAgain is
// installed by the main window: the browser calls it to run the current query again (after it
// deleted a document). User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace qx {

class TFBrows : public QWidget {
  Q_OBJECT

 public:
  explicit TFBrows(QWidget* parent = nullptr);
  ~TFBrows() override;

  // Shows the hits (descriptors) of query; words are the query's terms as the engine kept them.
  void ShowResults(const QString& query, const std::vector<std::string>& words,
                   const std::vector<std::string>& hits);

  bool Working = false;
  std::function<void()> OnFindAgain;
};

}  // namespace qx
