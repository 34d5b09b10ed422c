/*
 * Reads the single part content.xml by one table of element rules, gathers its text as UTF-8 and
 * recodes it to ANSI.
 */
#include "docconv/open_document_text.h"

#include "docconv/package_parts.h"
#include "platform/codepage.h"

namespace qx {
namespace {

// No element has the role Text here: TextEverywhere makes character data count wherever it stands,
// so content that must stay out has to be named with Skip. A covered cell, one hidden under a
// merged neighbour, is treated as a cell too, which keeps later columns in place.
const XmlTextRules kContentRules{{{"p", XmlTextRole::Paragraph},
                                  {"h", XmlTextRole::Paragraph},
                                  {"table-cell", XmlTextRole::Cell},
                                  {"covered-table-cell", XmlTextRole::Cell},
                                  {"s", XmlTextRole::Spaces},
                                  {"tab", XmlTextRole::Tab},
                                  {"line-break", XmlTextRole::Break},
                                  // A note stands inside its paragraph: its mark and its text
                                  // must not run into the words around them.
                                  {"note", XmlTextRole::Break},
                                  {"note-citation", XmlTextRole::Cell},
                                  {"tracked-changes", XmlTextRole::Skip},
                                  {"binary-data", XmlTextRole::Skip}},
                                 /*TextEverywhere=*/true};

}  // namespace

ZipResult ReadOpenDocumentText(ZipArchive& archive, std::string& text) {
  std::string utf8;
  const ZipResult result = AppendPartText(archive, "content.xml", kContentRules, utf8);
  // A malformed part can leave text in the buffer before its fault; only a complete reading is
  // passed on.
  text = result == ZipResult::Ok ? Utf8ToAnsi(utf8, InvalidUtf8::Blank, FoldedOriginal::Mark)
                                 : std::string();
  return result;
}

}  // namespace qx
