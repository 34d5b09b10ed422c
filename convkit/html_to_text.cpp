#include "convkit/html_to_text.h"

#include <string_view>

#include "common/span_rewrite.h"
#include "platform/codepage.h"

namespace qx {
namespace {

// Whether `upper` holds `tag` right after position i.
bool FollowedBy(const std::string& upper, size_t i, std::string_view tag) {
  return std::string_view(upper).substr(i + 1).starts_with(tag);
}

// Blanks every tag of `text` from "<" through ">" and turns the bare line-break tags into a line
// feed and blanks. Each position is judged by what it holds when it is reached, so a tag left
// open by a "<" swallows a line-break tag after it.
void BlankTags(std::string& text, const std::string& upper) {
  const size_t length = text.size();
  bool inside_tag = false;
  for (size_t i = 0; i < length; ++i) {
    const char ch = text[i];
    if (ch == '<') {
      // At least five characters must follow the "<" for a line-break tag.
      const bool room = i + 5 < length;
      if (room && FollowedBy(upper, i, "BR>")) {
        text.replace(i, 4, "\n   ");
      } else if (room && FollowedBy(upper, i, "P>")) {
        text.replace(i, 3, "\n  ");
      } else {
        inside_tag = true;
      }
    }
    if (inside_tag) text[i] = ' ';
    if (ch == '>') inside_tag = false;
  }
}

}  // namespace

std::string HtmlToText(std::string text) {
  std::string upper = AnsiUpperCase(text);
  BlankSpans(text, upper, "<SCRIPT", "</SCRIPT>");
  BlankSpans(text, upper, "<OBJECT", "</OBJECT>");
  BlankSpans(text, upper, "<STYLE", "</STYLE>");
  OverwriteAll(text, upper, "&NBSP;", "      ");
  OverwriteAll(text, upper, "&AMP;", "&    ");
  OverwriteAll(text, upper, "&QUOT;", "\"     ");
  BlankTags(text, upper);
  OverwriteAll(text, upper, "&LT;", "<   ");
  OverwriteAll(text, upper, "&GT;", ">   ");
  return text;
}

}  // namespace qx
