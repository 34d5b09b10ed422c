// TFWDir: the folders page of the Search Zone wizard. Its tree (`tvDir`) shows the zone name as
// root, the file-system roots (FileSystemRoots: "/", the home folder, mount points) as drive nodes
// "(/mount/point)" and their folders, loaded lazily two levels at a time. A press on a node's
// state image (or SPACE on the selected node) checks or unchecks it with its loaded subtree and
// records the change in `Included` and `Excluded` (a folder below a checked one is excluded when
// unchecked, an unchecked one included when checked; checking an excluded folder again just drops
// it from `Excluded`). On show the wizard's Dirs and DirsExclude are marked in the tree; a stored
// folder that cannot be found is reported ("Path not found: ") and dropped. An unchecked node
// with a checked folder below it shows a partial check. Next stores the lists and starts the
// analysis on the statistics page; Back shows the types page.
#pragma once

#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "app/file_system_roots.h"
#include "app/wizard_page.h"

namespace qx {

// The folder tree control: reports presses on a node's state image and SPACE on the selected node.
class TFolderTree : public QTreeWidget {
 public:
  explicit TFolderTree(QWidget* parent);

  // Where the node's state image (check box) is drawn, in viewport coordinates.
  QRect StateImageRect(QTreeWidgetItem* item) const;

  std::function<void(QTreeWidgetItem*)> OnStatePress;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class TFWDir : public TWizardPage {
  Q_OBJECT

 public:
  explicit TFWDir(Program& program);

  // The node kinds of the tree.
  enum NodeKind { kRootNode, kDriveNode, kFolderNode, kPlaceholderNode };
  static constexpr int kUnchecked = 1;
  static constexpr int kChecked = 2;

  // Empty for the root, the mount point for a drive node, the folder's full path otherwise.
  std::string NodePath(QTreeWidgetItem* node) const;
  // Lists the subfolders of path under node, and theirs, while depth < 2.
  void LoadSubfolders(const std::string& path, QTreeWidgetItem* node, int depth);
  void ReloadNode(QTreeWidgetItem* node);
  void MarkSubtree(QTreeWidgetItem* node, bool checked);
  // Finds the folder from the longest root that holds it, loading nodes on the way, and marks it
  // with its subtree; false when it is not found.
  bool MarkPath(const std::string& path, bool checked);
  // A press on the node's state image.
  void ToggleNode(QTreeWidgetItem* node);

  static NodeKind Kind(const QTreeWidgetItem* node);
  static int State(const QTreeWidgetItem* node);

  // The drive nodes of the tree; read when the tree is first built.
  std::vector<TFileSystemRoot> Roots;
  std::vector<std::string> Included;
  std::vector<std::string> Excluded;
  TFolderTree* tvDir;

 protected:
  void OnShow() override;
  void BackClick() override;
  void NextClick() override;

 private:
  void BuildTree();
  QTreeWidgetItem* AddFolderNode(QTreeWidgetItem* parent, const std::string& name, int state);
  void NodeExpanded(QTreeWidgetItem* node);
  void MarkStoredPaths(std::vector<std::string>& paths, bool checked);
  // Shows a partial check on unchecked nodes with a checked folder below; true when the subtree
  // holds a checked node.
  bool RefreshLook(QTreeWidgetItem* node);
  void RefreshLook();
  bool HasEntryBelow(const std::string& folder) const;

  int busy_ = 0;  // loading or marking: tree events wait
};

}  // namespace qx
