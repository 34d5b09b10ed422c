/*
 * Lets the user pick a font family and a point size from two lists and shows a sample of the
 * choice. The constructor fills the lists, selects the rows nearest to the initial font and then
 * connects the signals. The current rows are the dialog's state: SelectedFont builds the font from
 * them, both for the sample and for the caller.
 */
#include "app/font_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include <algorithm>

namespace qx {
namespace {

// The list's row with that text made current and scrolled to; false when there is none.
bool SelectRow(QListWidget& list, const QString& text) {
  // MatchFixedString compares the whole text without regard to case.
  const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchFixedString);
  if (found.isEmpty()) return false;
  list.setCurrentItem(found.first());
  list.scrollToItem(found.first(), QAbstractItemView::PositionAtCenter);
  return true;
}

}  // namespace

TFontDialog::TFontDialog(const QFont& initial, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("FontDialog");
  setWindowTitle("Font");
  auto* grid = new QGridLayout(this);
  auto* family_caption = new QLabel("&Font:", this);
  grid->addWidget(family_caption, 0, 0);
  lbFamily = new QListWidget(this);
  lbFamily->setObjectName("lbFamily");
  lbFamily->addItems(QFontDatabase::families());
  lbFamily->setMinimumWidth(220);
  family_caption->setBuddy(lbFamily);
  grid->addWidget(lbFamily, 1, 0);
  auto* size_caption = new QLabel("&Size:", this);
  grid->addWidget(size_caption, 0, 1);
  lbSize = new QListWidget(this);
  lbSize->setObjectName("lbSize");
  for (int size = kMinFontSize; size <= kMaxFontSize; ++size) lbSize->addItem(QString::number(size));
  lbSize->setFixedWidth(60);
  size_caption->setBuddy(lbSize);
  grid->addWidget(lbSize, 1, 1);
  lbSample = new QLabel("AaBbYyZz", this);
  lbSample->setObjectName("lbSample");
  lbSample->setAlignment(Qt::AlignCenter);
  lbSample->setFrameShape(QFrame::StyledPanel);
  QFont largest = initial;
  largest.setPointSize(kMaxFontSize);
  // The dialog's size is fixed, so the sample gets room for the largest size from the start: twice
  // that font's line height.
  lbSample->setFixedHeight(QFontMetrics(largest).height() * 2);
  grid->addWidget(lbSample, 2, 0, 1, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, 3, 0, 1, 2);

  // When the family is not listed, QFontInfo names the one the system really uses for this font.
  if (!SelectRow(*lbFamily, initial.family())) SelectRow(*lbFamily, QFontInfo(initial).family());
  // A size of 24 selects 16. A font set in pixels reports a point size of -1 and selects 6.
  SelectRow(*lbSize,
            QString::number(std::clamp(initial.pointSize(), kMinFontSize, kMaxFontSize)));
  // The rows were chosen before the signals are connected, so the first sample is drawn by hand.
  ShowSample();
  connect(lbFamily, &QListWidget::currentRowChanged, this, &TFontDialog::ShowSample);
  connect(lbSize, &QListWidget::currentRowChanged, this, &TFontDialog::ShowSample);
  connect(lbFamily, &QListWidget::itemActivated, this, &QDialog::accept);
  connect(lbSize, &QListWidget::itemActivated, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  lbFamily->setFocus();
  setFixedSize(sizeHint());
}

QFont TFontDialog::SelectedFont() const {
  QFont font;
  // Without a current row the family stays the application's default and the size falls back to
  // kMinFontSize. Style such as bold is not carried over from the initial font.
  if (const QListWidgetItem* family = lbFamily->currentItem()) font.setFamily(family->text());
  const QListWidgetItem* size = lbSize->currentItem();
  font.setPointSize(size != nullptr ? size->text().toInt() : kMinFontSize);
  return font;
}

void TFontDialog::ShowSample() { lbSample->setFont(SelectedFont()); }

}  // namespace qx
