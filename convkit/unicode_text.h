// Unicode text files: recognising them and recoding them to the ANSI code page.
//
// Text and HTML files written in UTF-8 or UTF-16 are recoded to ANSI before a converter works on
// them, so that documents saved by current programs are searchable. A byte order mark (UTF-8,
// UTF-16 little or big endian) decides first; a file without one counts as UTF-8 when it is valid
// UTF-8 holding at least one multi-byte sequence (platform/codepage.h LooksLikeUtf8). Recoding is
// one character at a time through AppendAnsiOf (letters the page lacks folded, others blanks),
// each such character in marked form (FoldedOriginal::Mark: the converter takes the originals out
// when it hands its block out). Any bytes are accepted; pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx {

enum class UnicodeForm { None, Utf8, Utf16Le, Utf16Be };

struct ByteOrderMark {
  UnicodeForm form = UnicodeForm::None;
  size_t size = 0;  // bytes of the mark itself
};

// The byte order mark that the bytes start with ({None, 0} when there is none).
ByteOrderMark DetectByteOrderMark(std::string_view bytes);

// The bytes (without their mark) recoded from the form to ANSI; None returns them unchanged.
std::string UnicodeToAnsiText(UnicodeForm form, std::string_view bytes);

}  // namespace qx
