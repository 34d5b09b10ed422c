/*
 * Walks a part's events once and appends text as the role of each element directs. RoleOf maps a
 * name to its role, two helpers write the separators, and AppendXmlText keeps the state: how many
 * Text elements are open and whether a Skip element is being dropped. Skipping is tested first, so
 * nothing inside a Skip element reaches the output or the count.
 */
#include "docconv/xml_text.h"

#include <algorithm>
#include <charconv>

#include "docconv/xml_reader.h"

namespace qx {
namespace {

constexpr int kMaxSpaces = 1024;

const XmlTextRole* RoleOf(const XmlTextRules& rules, std::string_view name) {
  for (const XmlTextRule& rule : rules.Rules) {
    if (rule.Name == name) return &rule.Role;
  }
  return nullptr;
}

int SpaceCount(const XmlReader& reader) {
  const std::string count = reader.Attribute("c");
  int value = 1;
  // from_chars leaves value at 1 when the attribute is missing, not a number or too large for an
  // int; "0" is then raised to 1 and "5000" cut to 1024.
  std::from_chars(count.data(), count.data() + count.size(), value);
  return std::clamp(value, 1, kMaxSpaces);
}

// What an element adds to the text where it starts.
void AppendAtStart(XmlTextRole role, const XmlReader& reader, std::string& out) {
  switch (role) {
    case XmlTextRole::Tab: out += '\t'; break;
    case XmlTextRole::Break: out += '\n'; break;
    case XmlTextRole::Spaces: out.append(static_cast<size_t>(SpaceCount(reader)), ' '); break;
    default: break;
  }
}

// What an element adds to the text where it ends.
void AppendAtEnd(XmlTextRole role, std::string& out) {
  if (role == XmlTextRole::Paragraph) out += '\n';
  if (role == XmlTextRole::Cell) out += '\t';
}

}  // namespace

bool AppendXmlText(std::string_view part, const XmlTextRules& rules, std::string& out) {
  XmlReader reader(part);
  int text_depth = 0;   // Text elements open around the reader
  int skip_below = -1;  // the depth of the Skip element being dropped, -1 when none
  while (true) {
    const XmlReader::Event event = reader.Next();
    if (event == XmlReader::Event::Done) return true;
    if (event == XmlReader::Event::Error) return false;
    if (skip_below >= 0) {
      if (event == XmlReader::Event::End && reader.Depth() == skip_below) skip_below = -1;
      continue;
    }
    if (event == XmlReader::Event::Text) {
      if (rules.TextEverywhere || text_depth > 0) out += reader.Text();
      continue;
    }
    const XmlTextRole* role = RoleOf(rules, reader.Name());
    if (!role) continue;
    if (event == XmlReader::Event::Start) {
      if (*role == XmlTextRole::Skip) {
        // Depth counts the element itself at Start but not at End: a Skip element starting at 3
        // stores 2, its children end at 3, and its own End at 2 stops the dropping.
        skip_below = reader.Depth() - 1;
      } else if (*role == XmlTextRole::Text) {
        ++text_depth;
      } else {
        AppendAtStart(*role, reader, out);
      }
    } else if (*role == XmlTextRole::Text) {
      text_depth = std::max(0, text_depth - 1);
    } else {
      AppendAtEnd(*role, out);
    }
  }
}

}  // namespace qx
