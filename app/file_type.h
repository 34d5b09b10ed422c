// What the desktop knows about a file type, by extension: its description and its icon, from the
// shared-mime-info database, and the icon drawn on a label. Used for the Plug-Ins list of the
// options dialog and the file icons of the results browser. User-interface thread only (needs a
// QGuiApplication for icons).
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <string>
#include <string_view>

class QLabel;

namespace qx {

// The description of the type of files with that extension (".DOC" or "DOC", any letter case),
// for example "Word document"; "Document" when the type is unknown.
QString FileTypeName(std::string_view extension);

// The icon of file_name's type from the desktop's icon theme; a null icon when the type is unknown
// or the theme has no icon for it.
QIcon FileTypeIcon(std::string_view file_name);

// Puts the small icon of file_name's type on image, drawn on background at the system's small
// icon size; the icon in fallback_file (the program's images/notype.ico) when the type has none.
void DrawFileTypeIcon(QLabel& image, const QColor& background, const std::string& file_name,
                      const QString& fallback_file);

}  // namespace qx
