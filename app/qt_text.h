// Text at the edge between the engine and Qt. Engine texts (words, queries, messages, zone names)
// are ANSI bytes of the program's code page, one byte per character, so positions in a QString
// made by FromAnsi line up with byte offsets in the engine's text. Paths are native bytes and go
// through Qt's file-name coding, never through the code page.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "platform/original_text.h"

namespace qx {

QString FromAnsi(std::string_view ansi);
// Typed text into the engine (queries, zone names): through the code page's AppendAnsiOf, so an
// accented letter the page lacks becomes its base letter ("Müller" -> "Muller") and any other
// character it cannot hold a blank.
std::string ToAnsi(const QString& text);

// An ANSI text with the originals of its folded characters (platform/original_text.h) as the user
// reads it, and where each ANSI position stands in it: an original may take more or fewer
// characters than its ANSI form ("ß" for "ss"), so positions found in the ANSI text (marks, the
// caret) go through Position.
class TShownText {
 public:
  TShownText(std::string_view ansi, const TOriginals& originals);

  const QString& Text() const { return text_; }
  // The position in Text of an ANSI position; a position inside an original's ANSI form lands at
  // the original's end, its first position at its start.
  int Position(int32_t ansi) const;

 private:
  struct Replaced {
    int32_t AnsiStart = 0;
    int32_t AnsiEnd = 0;
    int ShownStart = 0;
    int ShownEnd = 0;
  };
  QString text_;
  std::vector<Replaced> replaced_;
};

QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

}  // namespace qx
