// The text of an XML document part as the converters index it: the character data of chosen
// elements, with line breaks, tabs and spaces where the markup puts them.
//
// A part's rules say, by element local name, what an element means for the text; the names of
// Office Open XML and OpenDocument do not collide where it matters, so a rule table per format
// is enough. Character data is taken everywhere, or only inside elements marked Text, as the
// format needs; elements marked Skip drop their whole content. The text comes out in UTF-8; the
// caller recodes it once. The walk is the XmlReader's (no tree, no recursion): depth and
// malformed input are its limits, and a part that fails keeps the text read before the failure.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

enum class XmlTextRole {
  Text,       // its character data is text (with XmlTextRules::TextEverywhere false)
  Paragraph,  // a line break after it
  Cell,       // a tab after it
  Tab,        // a tab
  Break,      // a line break
  Spaces,     // blanks, as many as its attribute "c" says (1 without it, at most 1024)
  Skip,       // nothing of it
};

struct XmlTextRule {
  std::string_view Name;  // the element's local name
  XmlTextRole Role;
};

struct XmlTextRules {
  std::vector<XmlTextRule> Rules;
  bool TextEverywhere = false;  // character data outside Text elements is text too
};

// Appends the part's text to `out`; false when the part is malformed, declares a document type
// or nests too deep (what was read before stays appended).
bool AppendXmlText(std::string_view part, const XmlTextRules& rules, std::string& out);

}  // namespace qx
