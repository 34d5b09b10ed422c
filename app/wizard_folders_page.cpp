#include "app/wizard_folders_page.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <memory>

#include "app/documents_folder.h"
#include "app/program.h"
#include "app/qt_text.h"
#include "app/warning.h"
#include "app/work_scope.h"
#include "app/zone_wizard.h"
#include "platform/files.h"
#include "platform/line_list.h"
#include "platform/messages.h"

namespace qx {
namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;  // drive: mount point; folder: its name (native bytes)
// The mark is kept apart from the check box, because the box may also show a partial state that is
// no mark of its own.
constexpr int kStateRole = Qt::UserRole + 2;
const QString kPlaceholderText = "__";

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool IsFolder(DIR* dir, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  // Some file systems do not report an entry's type, and only then is the entry examined itself. A
  // symbolic link to a folder does not count as a folder in either case.
  if (entry.d_type != DT_UNKNOWN) return false;
  struct stat info {};
  return fstatat(dirfd(dir), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(info.st_mode);
}

// The folders of path that may be listed: no hidden ones, no symbolic links, none whose name
// cannot be stored in a zone's lists; sorted by name without regard to case.
std::vector<std::string> ListSubfolders(const std::string& path) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
  // A folder that cannot be opened looks like one without subfolders.
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name(entry->d_name);
    if (name.empty() || name[0] == '.' || !IsStorablePath(name) || !IsFolder(dir.get(), *entry)) {
      continue;
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order = FromPath(a).compare(FromPath(b), Qt::CaseInsensitive);
    // Names that differ only in case, such as "Docs" and "docs", are ordered by their bytes, so
    // their order does not depend on the disk.
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

std::string NodeName(const QTreeWidgetItem* node) {
  // Takes the stored bytes, not the label, since a drive's label has brackets and a decoded name
  // need not turn back into the same bytes.
  return node->data(0, kNameRole).toByteArray().toStdString();
}

bool IsBelow(const std::string& path, const std::string& folder) {
  // The added slash keeps "/database" from counting as below "/data", while "/data/work" does. A
  // path is not below itself.
  const std::string prefix = folder == "/" ? folder : folder + "/";
  return path.size() > prefix.size() && path.starts_with(prefix);
}

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < path.size()) {
    // A missing slash is clamped to the end of the path. Empty parts are dropped, so "/a//b/"
    // gives "a" and "b".
    const size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool Contains(const std::vector<std::string>& list, const std::string& path) {
  return std::find(list.begin(), list.end(), path) != list.end();
}

bool Remove(std::vector<std::string>& list, const std::string& path) {
  const auto found = std::find(list.begin(), list.end(), path);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

TFolderTree::TFolderTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

QRect TFolderTree::StateImageRect(QTreeWidgetItem* item) const {
  // Asks the style where it would draw a check box in this row, so the clickable area follows the
  // style in use.
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualItemRect(item);
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

void TFolderTree::mousePressEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  // The base class goes first, so its own handling of the press is over before OnStatePress
  // changes the marks.
  QTreeWidget::mousePressEvent(event);
  if (item != nullptr && event->button() == Qt::LeftButton && OnStatePress &&
      StateImageRect(item).contains(event->position().toPoint())) {
    OnStatePress(item);
  }
}

void TFolderTree::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    if (currentItem() != nullptr && OnStatePress) OnStatePress(currentItem());
    // Plain Space ends here even without a current node; with a modifier it goes on to the base
    // class.
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

TFWDir::TFWDir(Program& program)
    : TWizardPage(program, "FWDir", "Select folders to include into Search Zone", 1070,
                  "&Next >"),
      Roots(FileSystemRoots()) {
  MakeLabel("Select folders to be added to Search Zone.\nSelect " + FromPath(DocumentsFolder()) +
                ", in general.",
            8, 32)
      ->setObjectName("lbSelect");
  MakeLabel("Click mouse or press SPACE to select folder", 262, 18)->setObjectName("lbClick");
  tvDir = new TFolderTree(this);
  tvDir->setObjectName("tvDir");
  tvDir->setGeometry(kContentLeft, 44, kContentWidth, 212);
  tvDir->OnStatePress = [this](QTreeWidgetItem* node) { ToggleNode(node); };
  WatchKeys(tvDir);
  connect(tvDir, &QTreeWidget::itemExpanded, this, &TFWDir::NodeExpanded);
}

TFWDir::NodeKind TFWDir::Kind(const QTreeWidgetItem* node) {
  return static_cast<NodeKind>(node->data(0, kKindRole).toInt());
}

int TFWDir::State(const QTreeWidgetItem* node) { return node->data(0, kStateRole).toInt(); }

std::string TFWDir::NodePath(QTreeWidgetItem* node) const {
  // Collects names from the node up to its drive, then joins them in reverse. The computer node
  // and a placeholder have no drive to reach this way and give an empty path.
  std::vector<std::string> names;
  for (; node != nullptr && Kind(node) == kFolderNode; node = node->parent()) {
    names.push_back(NodeName(node));
  }
  if (node == nullptr || Kind(node) != kDriveNode) return {};
  std::string path = NodeName(node);
  for (auto name = names.rbegin(); name != names.rend(); ++name) path = JoinPath(path, *name);
  return path;
}

QTreeWidgetItem* TFWDir::AddFolderNode(QTreeWidgetItem* parent, const std::string& name,
                                       int state) {
  auto* node = new QTreeWidgetItem(parent, QStringList(FromPath(name)));
  QIcon icon(style()->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16, 16));
  icon.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16), QIcon::Selected);
  node->setIcon(0, icon);
  node->setData(0, kKindRole, kFolderNode);
  node->setData(0, kNameRole, QByteArray::fromStdString(name));
  node->setData(0, kStateRole, state);
  node->setCheckState(0, state == kChecked ? Qt::Checked : Qt::Unchecked);
  // Without the user-checkable flag Qt does not flip the box itself, so a user's click changes it
  // through ToggleNode, which keeps the lists in step.
  node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return node;
}

void TFWDir::LoadSubfolders(const std::string& path, QTreeWidgetItem* node, int depth) {
  if (depth >= 2) return;
  const WorkScope busy(busy_);
  for (const std::string& name : ListSubfolders(path)) {
    QTreeWidgetItem* child = AddFolderNode(node, name, State(node));
    LoadSubfolders(JoinPath(path, name), child, depth + 1);
    // The window keeps painting; clicks and keys wait until the nodes stand, so no handler can
    // delete the node being filled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void TFWDir::ReloadNode(QTreeWidgetItem* node) {
  if (Kind(node) != kDriveNode && Kind(node) != kFolderNode) return;
  // Deletes the whole subtree, placeholder included, so pointers to nodes below this one are
  // invalid afterwards and their separate marks are lost.
  qDeleteAll(node->takeChildren());
  LoadSubfolders(NodePath(node), node, 0);
  RefreshLook();
}

void TFWDir::MarkSubtree(QTreeWidgetItem* node, bool checked) {
  if (Kind(node) == kDriveNode || Kind(node) == kFolderNode) {
    node->setData(0, kStateRole, checked ? kChecked : kUnchecked);
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  }
  for (int i = 0; i < node->childCount(); ++i) MarkSubtree(node->child(i), checked);
}

bool TFWDir::MarkPath(const std::string& path, bool checked) {
  QTreeWidgetItem* root = tvDir->topLevelItem(0);
  if (root == nullptr) return false;
  const WorkScope busy(busy_);
  // The drive node of the longest root that holds the path.
  QTreeWidgetItem* drive = nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    QTreeWidgetItem* candidate = root->child(i);
    const std::string mount = NodeName(candidate);
    if ((path == mount || IsBelow(path, mount)) &&
        (drive == nullptr || mount.size() > NodeName(drive).size())) {
      drive = candidate;
    }
  }
  if (drive == nullptr) return false;
  const auto step_into = [this](QTreeWidgetItem* current, QTreeWidgetItem* child) {
    if (!current->isExpanded()) {
      current->setExpanded(true);
      ReloadNode(child);
    }
    return child;
  };
  QTreeWidgetItem* current = step_into(root, drive);
  for (const std::string& name : SplitPath(path.substr(NodeName(drive).size()))) {
    QTreeWidgetItem* match = nullptr;
    for (int i = 0; i < current->childCount() && match == nullptr; ++i) {
      QTreeWidgetItem* child = current->child(i);
      if (Kind(child) == kPlaceholderNode) {
        current->setExpanded(true);
        ReloadNode(current);
        i = -1;
      } else if (NodeName(child) == name) {
        match = child;
      }
    }
    if (match == nullptr) return false;
    current = step_into(current, match);
  }
  MarkSubtree(current, checked);
  RefreshLook();
  return true;
}

void TFWDir::ToggleNode(QTreeWidgetItem* node) {
  if (busy_ > 0 || (Kind(node) != kDriveNode && Kind(node) != kFolderNode)) return;
  const WorkScope busy(busy_);
  const std::string path = NodePath(node);
  const bool check = State(node) != kChecked;
  MarkSubtree(node, check);
  std::vector<std::string>& undone = check ? Excluded : Included;
  std::vector<std::string>& added = check ? Included : Excluded;
  if (!Remove(undone, path) && !Contains(added, path)) added.push_back(path);
  RefreshLook();
}

bool TFWDir::HasEntryBelow(const std::string& folder) const {
  const auto below = [&folder](const std::string& path) { return IsBelow(path, folder); };
  return std::any_of(Included.begin(), Included.end(), below) ||
         std::any_of(Excluded.begin(), Excluded.end(), below);
}

void TFWDir::NodeExpanded(QTreeWidgetItem* node) {
  if (busy_ > 0 || (Kind(node) != kDriveNode && Kind(node) != kFolderNode)) return;
  tvDir->setCurrentItem(node);
  const WaitCursor wait;
  // A drive not yet read must be loaded even when chosen folders lie below it.
  const bool only_placeholder =
      node->childCount() == 1 && Kind(node->child(0)) == kPlaceholderNode;
  // Reloading would give the children the node's mark and lose the marks of the chosen folders.
  if (only_placeholder || !HasEntryBelow(NodePath(node))) ReloadNode(node);
}

bool TFWDir::RefreshLook(QTreeWidgetItem* node) {
  bool below = false;
  // The recursive call stands first, so it runs for each child; the other way round, the first hit
  // would leave the later siblings with an old look.
  for (int i = 0; i < node->childCount(); ++i) below = RefreshLook(node->child(i)) || below;
  if (Kind(node) != kDriveNode && Kind(node) != kFolderNode) return below;
  const bool checked = State(node) == kChecked;
  // A checked folder stays fully checked even when a folder below it is excluded.
  node->setCheckState(0, checked ? Qt::Checked : below ? Qt::PartiallyChecked : Qt::Unchecked);
  return checked || below;
}

void TFWDir::RefreshLook() {
  if (QTreeWidgetItem* root = tvDir->topLevelItem(0)) RefreshLook(root);
}

void TFWDir::BuildTree() {
  auto* root = new QTreeWidgetItem(tvDir, QStringList(FromAnsi(program_.ZoneWizard.ZoneName)));
  root->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
  root->setData(0, kKindRole, kRootNode);
  root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  for (const TFileSystemRoot& mount : Roots) {
    auto* drive = new QTreeWidgetItem(root, QStringList("(" + FromPath(mount.Path) + ")"));
    drive->setIcon(0, style()->standardIcon(mount.Kind == TRootKind::kNetwork
                                                ? QStyle::SP_DriveNetIcon
                                                : QStyle::SP_DriveHDIcon));
    drive->setData(0, kKindRole, kDriveNode);
    drive->setData(0, kNameRole, QByteArray::fromStdString(mount.Path));
    drive->setData(0, kStateRole, kUnchecked);
    drive->setCheckState(0, Qt::Unchecked);
    drive->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto* placeholder = new QTreeWidgetItem(drive, QStringList(kPlaceholderText));
    placeholder->setData(0, kKindRole, kPlaceholderNode);
    placeholder->setFlags(Qt::ItemIsEnabled);
  }
}

void TFWDir::MarkStoredPaths(std::vector<std::string>& paths, bool checked) {
  for (auto path = paths.begin(); path != paths.end();) {
    if (MarkPath(*path, checked)) {
      ++path;
      continue;
    }
    ShowMessageBox("Path not found: " + ToAnsi(FromPath(*path)));
    // The lost path leaves the list as well, so NextClick does not store it again. erase() returns
    // the next entry, hence no increment.
    path = paths.erase(path);
  }
}

void TFWDir::OnShow() {
  const TZoneWizard& wizard = program_.ZoneWizard;
  Included = SplitLineList(wizard.Dirs);
  Excluded = SplitLineList(wizard.DirsExclude);
  if (QTreeWidgetItem* root = tvDir->topLevelItem(0)) {
    tvDir->setCurrentItem(root);
    tvDir->collapseAll();
    root->setText(0, FromAnsi(wizard.ZoneName));
    for (int i = 0; i < root->childCount(); ++i) MarkSubtree(root->child(i), false);
  } else {
    BuildTree();
  }
  {
    const WaitCursor wait;
    MarkStoredPaths(Included, true);
    MarkStoredPaths(Excluded, false);
    RefreshLook();
  }
  {
    const WorkScope busy(busy_);
    tvDir->topLevelItem(0)->setExpanded(true);
  }
  tvDir->setFocus();
}

void TFWDir::BackClick() {
  ClosePage();
  emit BackChosen();
}

void TFWDir::NextClick() {
  if (Included.empty()) {
    ShowWarning(this, "Please select a folder which contains documents.");
    return;
  }
  program_.ZoneWizard.Dirs = JoinLines(Included);
  program_.ZoneWizard.DirsExclude = JoinLines(Excluded);
  ClosePage();
  emit NextChosen();
}

}  // namespace qx
