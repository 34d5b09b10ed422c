// Arbitrary bytes as an XML part of a package: the text rules of every role, the shared strings
// and a sheet of a workbook. None may crash, recurse without bound or hang; the text of a part can
// only grow by its own size plus what the roles add (at most 1024 blanks per element).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "docconv/office_xml_text.h"
#include "docconv/xml_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

const qx::XmlTextRules kEveryRole{{{"t", qx::XmlTextRole::Text},
                                   {"p", qx::XmlTextRole::Paragraph},
                                   {"c", qx::XmlTextRole::Cell},
                                   {"tab", qx::XmlTextRole::Tab},
                                   {"br", qx::XmlTextRole::Break},
                                   {"s", qx::XmlTextRole::Spaces},
                                   {"x", qx::XmlTextRole::Skip}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view part(reinterpret_cast<const char*>(data), size);
  for (const bool everywhere : {false, true}) {
    qx::XmlTextRules rules = kEveryRole;
    rules.TextEverywhere = everywhere;
    std::string text;
    qx::AppendXmlText(part, rules, text);
    Require(text.size() <= size * 1025);
  }
  std::vector<std::string> strings;
  qx::ParseSharedStrings(part, strings);
  std::string sheet;
  qx::AppendSheetText(part, strings, sheet);
  return 0;
}
