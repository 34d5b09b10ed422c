#include "browser/open_document.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/desktop_open.h"
#include "app/qt_text.h"
#include "platform/shell.h"

namespace qx {
namespace {

bool Start(const DesktopEntry& entry, const std::string& path) {
  // An empty argument list means there is nothing to run and counts as failure.
  const std::vector<std::string> argv = ExecArguments(entry.Exec, path);
  return !argv.empty() && SpawnDetached(argv);
}

bool Choose(QWidget& owner, const std::string& path) {
  std::vector<DesktopEntry> entries = EntriesForMimeType(DocumentMimeType(path));
  if (entries.empty()) return false;
  TFOpenWith chooser(owner, std::move(entries));
  if (chooser.exec() != QDialog::Accepted || chooser.Chosen() == nullptr) return false;
  // The chosen entry lives inside the dialog, so it is used before the dialog goes out of scope.
  return Start(*chooser.Chosen(), path);
}

}  // namespace

std::string DocumentMimeType(const std::string& path) {
  return QMimeDatabase().mimeTypeForFile(FromPath(path)).name().toStdString();
}

bool OpenDocument(QWidget& owner, const std::string& path, int32_t mode) {
  if (path.size() <= 2) return false;
  if (mode == kOpenDefault) return OpenOnDesktop(&owner, path);
  if (mode == kOpenRegistered) {
    if (const std::optional<DesktopEntry> entry = DefaultEntryForMimeType(DocumentMimeType(path))) {
      return Start(*entry, path);
    }
  }
  return Choose(owner, path);
}

TFOpenWith::TFOpenWith(QWidget& owner, std::vector<DesktopEntry> entries)
    : QDialog(&owner), entries_(std::move(entries)) {
  setObjectName("FOpenWith");
  setWindowTitle("Open with");
  lvPrograms = new QListWidget(this);
  lvPrograms->setObjectName("lvPrograms");
  for (const DesktopEntry& entry : entries_) {
    lvPrograms->addItem(QString::fromStdString(entry.Name.empty() ? entry.Id : entry.Name));
  }
  lvPrograms->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("&Ok", QDialogButtonBox::AcceptRole);
  ok->setObjectName("bbOk");
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("bbCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lvPrograms, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvPrograms);
  layout->addWidget(buttons);
  resize(320, 260);
  move(owner.geometry().center() - rect().center());
}

// Rows match the indexes of entries_, since the list was filled in that order. Without a current
// row currentRow gives -1, which the range test turns into null.
const DesktopEntry* TFOpenWith::Chosen() const {
  const int row = lvPrograms->currentRow();
  if (result() != QDialog::Accepted || row < 0 || row >= static_cast<int>(entries_.size())) {
    return nullptr;
  }
  return &entries_[row];
}

}  // namespace qx
