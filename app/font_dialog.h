// TFontDialog: the font dialog of the options' "Change": a family among the fonts the system has,
// a point size among the ones the text items keep (kMinFontSize to kMaxFontSize) and a sample in
// the chosen font. A font given outside those sizes starts at the nearest one; a family the system
// lacks starts at the family the system shows instead. Modal, made and run by the caller.
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QFont>

class QLabel;
class QListWidget;

namespace qx {

inline constexpr int kMinFontSize = 6;
inline constexpr int kMaxFontSize = 16;

class TFontDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFontDialog(const QFont& initial, QWidget* parent = nullptr);

  // The family and point size chosen.
  QFont SelectedFont() const;

  QListWidget* lbFamily;
  QListWidget* lbSize;
  QLabel* lbSample;

 private:
  void ShowSample();
};

}  // namespace qx
