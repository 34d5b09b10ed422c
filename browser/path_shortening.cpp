/*
 * Tries ever shorter forms of a path against the caller's test, dropping leading folders first and
 * cutting into the text itself only when no folder is left.
 */
#include "browser/path_shortening.h"

#include <QStringList>

namespace qx {
namespace {

const QString kMarker = QStringLiteral("...");

// Takes characters out of the middle until the text fits or cannot lose more.
QString ElideMiddle(const QString& text, const std::function<bool(const QString&)>& fits) {
  QString left = text.left(text.size() / 2);
  QString right = text.mid(text.size() / 2);
  QString candidate = left + kMarker + right;
  while (!fits(candidate) && left.size() + right.size() > 2) {
    // Cuts the longer half, the right one on a tie: 7 characters split into 3 and 4, then go to
    // 3+3, 3+2 and 2+2.
    if (left.size() > right.size()) {
      left.chop(1);
    } else {
      right.remove(0, 1);
    }
    candidate = left + kMarker + right;
  }
  return candidate;
}

}  // namespace

QString ShortenPath(const QString& path, const std::function<bool(const QString&)>& fits) {
  if (fits(path)) return path;
  const QString root = path.startsWith('/') ? QStringLiteral("/") : QString();
  QStringList folders = path.mid(root.size()).split('/');
  // split() gives at least one part, so takeLast() is valid even for an empty path.
  const QString name = folders.takeLast();
  QString candidate = path;
  while (!folders.isEmpty()) {
    folders.removeFirst();
    QStringList parts = folders;
    parts.prepend(QStringLiteral(".."));
    parts.append(name);
    candidate = root + parts.join('/');
    if (fits(candidate)) return candidate;
  }
  return ElideMiddle(candidate, fits);
}

}  // namespace qx
