// An HTML page's bytes as the text a converter indexes: recoded to ANSI, markup blanked, character
// references decoded. The HTML converter and the e-book converter read pages this one way.
//
// Recoding: a UTF-16 page with its byte order mark is recoded whole; every other page ends at its
// first zero byte and is then recoded from UTF-8 when it has a UTF-8 byte order mark, else from
// the charset its head declares (a "charset=" inside a <meta> tag of the first 8192 bytes; a
// declared UTF-16 or UTF-32 means UTF-8, as browsers take it), else from UTF-8 when it is valid
// UTF-8 with multi-byte sequences; otherwise it is ANSI already. A declared charset that no
// converter provides counts as none. Pure functions; any bytes are accepted.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// The page's bytes recoded to ANSI as described above.
std::string HtmlPageToAnsi(std::string_view page);
// The charset that a <meta> tag in the page's head declares, "" when none does.
std::string DeclaredHtmlCharset(std::string_view page);
// HtmlPageToAnsi, then HtmlToText (convkit/html_to_text.h), then DecodeHtmlReferences
// (convkit/html_references.h).
std::string HtmlPageText(std::string_view page);

}  // namespace qx
