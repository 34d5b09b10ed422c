// Text at the edge between the engine and Qt. Engine texts (words, queries, messages, zone names)
// are ANSI bytes of the program's code page, one byte per character, so positions in a QString
// made by FromAnsi line up with byte offsets in the engine's text. Paths are native bytes and go
// through Qt's file-name coding, never through the code page.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qx {

QString FromAnsi(std::string_view ansi);
// Typed text into the engine (queries, zone names): through the code page's AppendAnsiOf, so an
// accented letter the page lacks becomes its base letter ("Müller" -> "Muller") and any other
// character it cannot hold a blank.
std::string ToAnsi(const QString& text);

QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

}  // namespace qx
