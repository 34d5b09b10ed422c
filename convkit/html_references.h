// DecodeHtmlReferences: the character references of an HTML text as characters of the code page.
//
// A numeric reference (&#233; or &#xE9;, the ";" optional) and a named entity of HTML 4 (&eacute;,
// &copy;, &mdash; ..., letter case counting; also &apos;, the ";" optional as browsers read it)
// become their character through the code page's AppendAnsiOf: a character the page holds
// is kept, an accented Latin letter becomes its base letter (so "caf&eacute;" is the word
// "cafe"), anything else a blank; such a character is left in marked form (FoldedOriginal::Mark,
// taken out by the converter when it hands its block out). Numbers 128 to 159 are read as Windows-1252, as browsers do;
// zero, surrogates and numbers beyond U+10FFFF give a blank. An "&" that starts no known
// reference stays as it is. Without its marks the result is never longer than the text; any
// bytes are accepted and time is linear in the text's length. Pure function, callable from any module.
#pragma once

#include <string>
#include <string_view>

namespace qx {

std::string DecodeHtmlReferences(std::string_view text);

}  // namespace qx
