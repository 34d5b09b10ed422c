/*
 * Walks the visible child widgets of a window and gives a reason for each label or button whose
 * text does not show in full. CutTexts hands each widget to WhatCuts, which first checks the
 * control's own size by its kind, then its place in the parent, then the siblings stacked above
 * it. The first reason found is the one reported, and an empty string means that nothing cuts the
 * text.
 */
#include "tests/windows/support/cut_texts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace qx::test {
namespace {

bool Elided(const QString& text) {
  return text.contains(QChar(0x2026)) || text.contains(QStringLiteral("..."));
}

// The text as drawn: without the mnemonic marks.
QString Shown(QString text) {
  // Doubled ampersands are parked as \x01 while the single ones are removed, so "Save && &Close"
  // becomes "Save & Close". Removing first would lose the literal one.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove('&');
  text.replace('\x01', '&');
  return text;
}

// What cuts a label's text; empty when it is whole.
QString LabelCut(const QLabel& label) {
  // The text of a rich text label holds markup, so its width would not be the width drawn.
  if (label.text().isEmpty() || label.textFormat() == Qt::RichText) return {};
  const QRect inside = label.contentsRect();
  if (label.wordWrap()) {
    return label.heightForWidth(label.width()) > label.height() ? "too low for its lines" : "";
  }
  const QFontMetrics metrics(label.font());
  if (metrics.height() > inside.height()) return "lower than its line";
  if (metrics.horizontalAdvance(Shown(label.text())) > inside.width() && !Elided(label.text())) {
    return "narrower than its text, not elided";
  }
  return {};
}

QString ButtonCut(const QAbstractButton& button) {
  if (button.text().isEmpty()) return {};
  if (qobject_cast<const QPushButton*>(&button) != nullptr) {
    const int text_width = QFontMetrics(button.font()).horizontalAdvance(Shown(button.text()));
    return text_width + 6 > button.width() ? "narrower than its text" : "";
  }
  // For check boxes and radio buttons the size hint also counts the indicator beside the text,
  // which the text width alone would miss.
  const QSize needed = button.sizeHint();
  if (needed.height() > button.height()) return "lower than its line";
  if (needed.width() > button.width()) return "narrower than its text";
  return {};
}

// A visible sibling stacked above the control that covers part of it.
const QWidget* CoveringSibling(const QWidget& control) {
  const QWidget* parent = control.parentWidget();
  if (parent == nullptr) return nullptr;
  const QObjectList& siblings = parent->children();
  // Qt keeps child widgets in stacking order with the topmost last, so only siblings after this
  // control can cover it.
  const qsizetype at = siblings.indexOf(&control);
  for (qsizetype i = at + 1; i < siblings.size(); ++i) {
    const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
    if (sibling != nullptr && !sibling->isWindow() && sibling->isVisible() &&
        sibling->geometry().intersects(control.geometry())) {
      return sibling;
    }
  }
  return nullptr;
}

QString WhatCuts(const QWidget& control) {
  QString cut;
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    cut = LabelCut(*label);
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    cut = ButtonCut(*button);
  } else {
    return {};
  }
  if (!cut.isEmpty()) return cut;
  const QWidget* parent = control.parentWidget();
  // The geometry is in the parent's coordinates, as is rect(): a control at x 90 and 20 wide
  // reaches out of a parent 100 wide.
  if (parent != nullptr && !parent->rect().contains(control.geometry())) {
    return "reaches out of " + parent->objectName();
  }
  if (const QWidget* above = CoveringSibling(control)) return "lies under " + above->objectName();
  return {};
}

QString TextOf(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
  return {};
}

}  // namespace

std::vector<std::string> CutTexts(const QWidget& window) {
  std::vector<std::string> cut;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    // findChildren also finds the controls of child dialogs. Their window() is the dialog, so they
    // are left out here.
    if (!control->isVisible() || control->window() != &window) continue;
    const QString reason = WhatCuts(*control);
    if (reason.isEmpty()) continue;
    cut.push_back((control->objectName() + " \"" + TextOf(*control) + "\": " + reason)
                      .toStdString());
  }
  return cut;
}

}  // namespace qx::test
