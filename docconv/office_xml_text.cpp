/*
 * Tells the family by the main part, lets that family's reader append UTF-8 to one buffer, and
 * recodes the buffer to ANSI at the end. Documents and presentations share one set of rules and
 * the common part reader. Workbooks take a path of their own: the shared string table is loaded
 * first, because sheet cells hold indexes into it, and then SheetText walks each sheet. The first
 * result other than Ok ends the reading and leaves the caller with an empty text.
 */
#include "docconv/office_xml_text.h"

#include <charconv>
#include <vector>

#include "docconv/package_parts.h"
#include "docconv/xml_reader.h"
#include "platform/codepage.h"

namespace qx {
namespace {

// The text elements, paragraphs, cells and breaks of WordprocessingML and DrawingML.
const XmlTextRules kDocumentRules{{{"t", XmlTextRole::Text},
                                   {"p", XmlTextRole::Paragraph},
                                   {"tc", XmlTextRole::Cell},
                                   {"tab", XmlTextRole::Tab},
                                   {"br", XmlTextRole::Break},
                                   {"cr", XmlTextRole::Break}}};

// Appends the parts in the order given and stops at the first failure. What was appended before it
// stays in `out`; ReadOfficeXmlText throws it away.
ZipResult AppendParts(ZipArchive& archive, const std::vector<std::string>& names,
                      const XmlTextRules& rules, std::string& out) {
  for (const std::string& name : names) {
    const ZipResult result = AppendPartText(archive, name, rules, out);
    if (result != ZipResult::Ok) return result;
  }
  return ZipResult::Ok;
}

ZipResult ReadDocumentText(ZipArchive& archive, std::string& out) {
  // The body is listed without a Has check because the caller chose this reader by that very part.
  // The notes and comments below are optional, so they are listed only when present: a listed part
  // that cannot be read fails the document.
  std::vector<std::string> parts{"word/document.xml"};
  for (const char* kind : {"word/header", "word/footer"}) {
    for (std::string& name : NumberedParts(archive, kind, ".xml")) parts.push_back(std::move(name));
  }
  for (const char* name : {"word/footnotes.xml", "word/endnotes.xml", "word/comments.xml"}) {
    if (archive.Has(name)) parts.emplace_back(name);
  }
  return AppendParts(archive, parts, kDocumentRules, out);
}

ZipResult ReadPresentationText(ZipArchive& archive, std::string& out) {
  // All slides are read before any notes, so the notes do not stand beside their slides in the
  // result.
  const ZipResult slides =
      AppendParts(archive, NumberedParts(archive, "ppt/slides/slide", ".xml"), kDocumentRules, out);
  if (slides != ZipResult::Ok) return slides;
  return AppendParts(archive, NumberedParts(archive, "ppt/notesSlides/notesSlide", ".xml"),
                     kDocumentRules, out);
}

ZipResult ReadSharedStrings(ZipArchive& archive, std::vector<std::string>& strings) {
  constexpr std::string_view kPart = "xl/sharedStrings.xml";
  // A workbook may hold no shared strings at all. The table then stays empty, and a cell that
  // still refers to it gives no text.
  if (!archive.Has(kPart)) return ZipResult::Ok;
  std::string part;
  const ZipResult read = archive.Read(kPart, part);
  if (read != ZipResult::Ok) return read;
  return ParseSharedStrings(part, strings) ? ZipResult::Ok : ZipResult::Damaged;
}

// The cells of one sheet: row by row, each cell's text and a tab, a line break after each row.
class SheetText {
 public:
  // Both arguments are held by reference and must outlive the object; AppendSheetText uses it only
  // within one call.
  SheetText(const std::vector<std::string>& strings, std::string& out)
      : strings_(strings), out_(out) {}

  bool Append(std::string_view part) {
    XmlReader reader(part);
    while (true) {
      switch (reader.Next()) {
        case XmlReader::Event::Done:
          return true;
        case XmlReader::Event::Error:
          return false;
        case XmlReader::Event::Start:
          Start(reader);
          break;
        case XmlReader::Event::End:
          End(reader.Name());
          break;
        case XmlReader::Event::Text:
          // Text can arrive in several pieces, as with an inline string of several runs, so it is
          // added to the value and not assigned. Formulas stand outside "v" and "t" and are passed
          // over.
          if (in_value_) value_ += reader.Text();
          break;
      }
    }
  }

 private:
  void Start(const XmlReader& reader) {
    const std::string_view name = reader.Name();
    if (name == "c") {
      // Type and value are both replaced at each cell, so a cell without a value gives just its
      // tab and not the text of the cell before it.
      type_ = reader.Attribute("t");
      value_.clear();
    } else if (name == "v" || name == "t") {
      in_value_ = true;
    }
  }

  void End(std::string_view name) {
    if (name == "v" || name == "t") in_value_ = false;
    if (name == "row") out_ += '\n';
    if (name != "c") return;
    // The value is written at the end of the cell because only then is it complete. With type "s"
    // a value of "2" stands for the third shared string; any other type gives the value as stored.
    out_ += type_ == "s" ? SharedString() : value_;
    out_ += '\t';
  }

  std::string_view SharedString() const {
    size_t index = 0;
    const auto [end, error] = std::from_chars(value_.data(), value_.data() + value_.size(), index);
    // An empty or non-numeric value, a number too large for size_t and an index past the table all
    // give an empty text, so the sheet goes on with a blank cell.
    if (error != std::errc() || index >= strings_.size()) return {};
    return strings_[index];
  }

  const std::vector<std::string>& strings_;
  std::string& out_;
  std::string type_;   // the cell's "t": "s" shared string, "inlineStr", "str", "b", "e" or number
  std::string value_;  // its "v", or the text of its inline string
  bool in_value_ = false;
};

ZipResult ReadWorkbookText(ZipArchive& archive, std::string& out) {
  std::vector<std::string> strings;
  const ZipResult shared = ReadSharedStrings(archive, strings);
  if (shared != ZipResult::Ok) return shared;
  for (const std::string& name : NumberedParts(archive, "xl/worksheets/sheet", ".xml")) {
    std::string part;
    const ZipResult read = archive.Read(name, part);
    if (read != ZipResult::Ok) return read;
    if (!AppendSheetText(part, strings, out)) return ZipResult::Damaged;
  }
  return ZipResult::Ok;
}

}  // namespace

bool ParseSharedStrings(std::string_view part, std::vector<std::string>& strings) {
  XmlReader reader(part);
  // Counts open "rPh" elements. Their "t" elements look like those of the real text, so the name
  // alone cannot tell a phonetic reading from it.
  int phonetic_depth = 0;
  bool in_text = false;
  while (true) {
    switch (reader.Next()) {
      case XmlReader::Event::Done:
        return true;
      case XmlReader::Event::Error:
        return false;
      case XmlReader::Event::Start:
        // Every "si" adds a string, even one that stays empty, because cells refer to the strings
        // by position.
        if (reader.Name() == "si") strings.emplace_back();
        if (reader.Name() == "rPh") ++phonetic_depth;
        if (reader.Name() == "t") in_text = true;
        break;
      case XmlReader::Event::End:
        if (reader.Name() == "rPh") --phonetic_depth;
        if (reader.Name() == "t") in_text = false;
        break;
      case XmlReader::Event::Text:
        // The check for an empty list guards back(), which needs at least one string: text before
        // the first "si" is dropped.
        if (in_text && phonetic_depth == 0 && !strings.empty()) strings.back() += reader.Text();
        break;
    }
  }
}

bool AppendSheetText(std::string_view part, const std::vector<std::string>& strings,
                     std::string& out) {
  return SheetText(strings, out).Append(part);
}

ZipResult ReadOfficeXmlText(ZipArchive& archive, std::string& text) {
  std::string utf8;
  // Stays NotFound when none of the main parts below is present. They are tried in turn, so the
  // first one found decides.
  ZipResult result = ZipResult::NotFound;
  if (archive.Has("word/document.xml")) {
    result = ReadDocumentText(archive, utf8);
  } else if (archive.Has("xl/workbook.xml")) {
    result = ReadWorkbookText(archive, utf8);
  } else if (archive.Has("ppt/presentation.xml")) {
    result = ReadPresentationText(archive, utf8);
  }
  text = result == ZipResult::Ok ? Utf8ToAnsi(utf8, InvalidUtf8::Blank, FoldedOriginal::Mark)
                                 : std::string();
  return result;
}

}  // namespace qx
