// HtmlToText: the text of an HTML page with its markup blanked out, position for position.
//
// The result has the length of the page: every character that is not text becomes a space, and
// only the exact line-break tags "<BR>" and "<P>" (any letter case, no attributes, no blanks)
// become a line feed followed by spaces, so a position in the text is the same position in the
// page. Scripts, embedded objects and style sheets are blanked with their markers; "&nbsp;",
// "&amp;" and "&quot;" become a blank, "&" and a double quote, each followed by blanks to the
// entity's length; then every tag is blanked from "<" through ">"; then "&lt;" and "&gt;" become
// "<" and ">" followed by three blanks (after the tag pass, so they never open or close a tag).
// Entities and markers are matched in an upper-case copy, which the tag pass leaves alone, so an
// entity inside a tag reappears. A line-break tag whose "<" has fewer than five characters after
// it is blanked like any tag. Other entities stay as they are. Any bytes are accepted; the time
// taken is linear in the length of the page.
#pragma once

#include <string>

namespace qx {

std::string HtmlToText(std::string text);

}  // namespace qx
