// RtfToText: the plain text of a rich text (RTF) document, as a rich text control would show it.
//
// The text is ANSI, one line per paragraph, every line (the last one too) followed by CR LF; an
// empty document gives "". What the reader understands:
// - groups and control words; the destinations that hold no document text are skipped whole:
//   every {\* ...} group, the font, colour, style, list and revision tables, document
//   information, pictures, objects, shapes, headers, footers, footnotes, annotations, bookmarks,
//   form-field data and the like;
// - \par, \line, \sect, \page and \row end a line; \tab, \cell and \nestcell give a tab;
// - \'hh is a byte of the current code page: the code page of the current font (its \cpg, or the
//   code page of its \fcharset; charsets 0 and 1 mean the document's), else the document's
//   (\ansicpg, or \ansi, \mac, \pc, \pca), recoded to ANSI (convkit/code_page_decoder.h);
//   plain 8-bit text bytes count the same way;
// - \uN is a Unicode character (negative N counts from 65536; a surrogate pair gives one blank),
//   recoded to ANSI through AppendAnsiOf (accented Latin letters become their base letters, in
//   marked form for the converter to take the originals out), after which the next \ucN characters (default 1) are its fallback and are dropped;
// - \binN skips N bytes of binary data, wherever it stands;
// - field results (\fldrslt) are kept, field instructions (\fldinst) dropped;
// - the symbols \\ \{ \} \~ \- \_ and the typographic characters (\emdash, \lquote, \bullet, ...).
// A file that does not start with "{\rtf" is taken as plain text, its lines ended with CR LF, as
// a rich text control loads it.
//
// Any bytes are accepted. Nothing recurses: groups live on an explicit stack, and groups nested
// more than kMaxRtfGroupDepth deep are skipped whole. Time is linear in the input, and the text
// is never longer than twice the input and a final CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx {

inline constexpr size_t kMaxRtfGroupDepth = 512;

std::string RtfToText(std::string_view rtf);

}  // namespace qx
