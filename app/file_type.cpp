/*
 * Looks up a file's MIME type by its name and turns it into a description, a theme icon or a
 * picture on a label. The lookups share TypeOfName, whose invalid result means an unknown type.
 */
#include "app/file_type.h"

#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <string>

#include "app/qt_text.h"

namespace qx {
namespace {

// The type of the file name by its extension alone; invalid when the extension is not known.
QMimeType TypeOfName(const QString& file_name) {
  static const QMimeDatabase mime_types;
  // Matching by extension does not open the file, so the name need not exist on disk.
  QMimeType type = mime_types.mimeTypeForFile(file_name, QMimeDatabase::MatchExtension);
  // An unknown extension yields the default type, which is itself valid, so it has to be ruled out
  // separately.
  return type.isValid() && !type.isDefault() ? type : QMimeType();
}

}  // namespace

QString FileTypeName(std::string_view extension) {
  // The lookup needs a whole file name: ".doc" becomes "1.doc", "DOC" becomes "1.DOC".
  std::string name = "1";
  if (extension.empty() || extension.front() != '.') name += '.';
  name += extension;
  const QMimeType type = TypeOfName(FromPath(name));
  if (!type.isValid() || type.comment().isEmpty()) return QStringLiteral("Document");
  return type.comment();
}

QIcon FileTypeIcon(std::string_view file_name) {
  const QMimeType type = TypeOfName(FromPath(std::string(file_name)));
  if (!type.isValid()) return {};
  QIcon icon = QIcon::fromTheme(type.iconName());
  return icon.isNull() ? QIcon::fromTheme(type.genericIconName()) : icon;
}

void DrawFileTypeIcon(QLabel& image, const QColor& background, const std::string& file_name,
                      const QString& fallback_file) {
  const int size = image.style()->pixelMetric(QStyle::PM_SmallIconSize);
  QIcon icon = FileTypeIcon(file_name);
  if (icon.isNull()) icon = QIcon(fallback_file);
  QPixmap bitmap(size, size);
  bitmap.fill(background);
  QPainter painter(&bitmap);
  icon.paint(&painter, 0, 0, size, size);
  // The painter must let go of the pixmap before the label takes it.
  painter.end();
  image.setPixmap(bitmap);
  image.resize(size, size);
}

}  // namespace qx
