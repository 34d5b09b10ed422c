#include "app/qt_text.h"

#include <QFile>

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
  for (const char32_t cp : text.toUcs4()) AppendAnsiOf(cp, ansi);
  return ansi;
}

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace qx
