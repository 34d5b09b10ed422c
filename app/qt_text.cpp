/*
 * Converts between the engine's ANSI bytes, Qt strings and native file names. TShownText builds
 * the displayed text in one pass, sending the plain stretches through the code page and recording
 * a span for each original it puts in. Position later searches those spans to translate an offset.
 */
#include "app/qt_text.h"

#include <QFile>

#include <algorithm>

#include "platform/codepage.h"

namespace qx {

QString FromAnsi(std::string_view ansi) {
  QString text;
  text.reserve(static_cast<qsizetype>(ansi.size()));
  for (unsigned char c : ansi) text.append(QChar(static_cast<char16_t>(AnsiToUnicode(c))));
  return text;
}

std::string ToAnsi(const QString& text) {
  std::string ansi;
  ansi.reserve(static_cast<size_t>(text.size()));
  // UCS-4 joins a surrogate pair into one code point, so such a character is folded once, not as
  // two halves.
  for (const char32_t cp : text.toUcs4()) AppendAnsiOf(cp, ansi);
  return ansi;
}

TShownText::TShownText(std::string_view ansi, const TOriginals& originals) {
  int32_t at = 0;
  for (const TOriginal& original : originals) {
    // An original that overlaps the last one or runs past the text is skipped, which keeps the
    // spans sorted for the binary search in Position.
    if (original.Pos < at || static_cast<size_t>(original.Pos) + original.Len > ansi.size()) {
      continue;
    }
    text_ += FromAnsi(ansi.substr(at, original.Pos - at));
    const int shown_start = static_cast<int>(text_.size());
    text_ += QString::fromUtf8(original.Utf8.data(), static_cast<qsizetype>(original.Utf8.size()));
    replaced_.push_back({original.Pos, original.Pos + original.Len, shown_start,
                         static_cast<int>(text_.size())});
    at = original.Pos + original.Len;
  }
  text_ += FromAnsi(ansi.substr(at));
}

int TShownText::Position(int32_t ansi) const {
  const auto after = std::upper_bound(
      replaced_.begin(), replaced_.end(), ansi,
      [](int32_t position, const Replaced& replaced) { return position < replaced.AnsiStart; });
  if (after == replaced_.begin()) return ansi;
  const Replaced& last = *(after - 1);
  if (ansi == last.AnsiStart) return last.ShownStart;
  if (ansi < last.AnsiEnd) return last.ShownEnd;
  // With "ss" at 2 to 4 shown as "ß" at 2 to 3, ANSI position 5 gives 3 + (5 - 4) = 4.
  return last.ShownEnd + (ansi - last.AnsiEnd);
}

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace qx
