#include "docconv/xml_reader.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <mutex>

namespace qx {
namespace {

void IgnoreError(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}
void IgnoreStructuredError(void*, xmlErrorPtr) {}

// libxml2 returns null for an absent value, and a string_view must not be built from a null
// pointer.
std::string_view View(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

}  // namespace

struct XmlReader::Parser {
  xmlTextReaderPtr reader = nullptr;
  ~Parser() {
    if (reader) xmlFreeTextReader(reader);
  }
};

XmlReader::XmlReader(std::string_view bytes) : parser_(std::make_unique<Parser>()) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    finished_ = true;
    return;
  }
  // libxml2 sets up its global tables on the first call; converters on several threads must not
  // race to do it.
  static std::once_flag initialised;
  std::call_once(initialised, xmlInitParser);
  // Only what a package part needs: no DTD loading or validation, no entity substitution, no
  // network, messages dropped.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  parser_->reader =
      xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
  if (!parser_->reader) {
    finished_ = true;
    return;
  }
  xmlTextReaderSetErrorHandler(parser_->reader, IgnoreError, nullptr);
  xmlTextReaderSetStructuredErrorHandler(parser_->reader, IgnoreStructuredError, nullptr);
}

XmlReader::~XmlReader() = default;

XmlReader::Event XmlReader::Next() {
  // libxml2 reports no end node for an empty element, so its End is made here. name_ still holds
  // the name, and depth_ drops back, for example from 3 at Start to 2 at End.
  if (pending_end_) {
    pending_end_ = false;
    --depth_;
    return Event::End;
  }
  if (finished_) return Event::Error;
  while (true) {
    const int step = xmlTextReaderRead(parser_->reader);
    if (step == 0) {
      finished_ = true;
      return Event::Done;
    }
    if (step < 0) break;
    switch (xmlTextReaderNodeType(parser_->reader)) {
      case XML_READER_TYPE_ELEMENT: {
        depth_ = xmlTextReaderDepth(parser_->reader);
        // This break leaves only the switch; the one after the switch leaves the loop and ends in
        // Error. The root has depth 0, so 255 is the deepest accepted.
        if (depth_ >= kMaxXmlDepth) break;
        name_ = View(xmlTextReaderConstLocalName(parser_->reader));
        pending_end_ = xmlTextReaderIsEmptyElement(parser_->reader) == 1;
        ++depth_;
        return Event::Start;
      }
      case XML_READER_TYPE_END_ELEMENT:
        name_ = View(xmlTextReaderConstLocalName(parser_->reader));
        depth_ = xmlTextReaderDepth(parser_->reader);
        return Event::End;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        text_ = View(xmlTextReaderConstValue(parser_->reader));
        return Event::Text;
      case XML_READER_TYPE_DOCUMENT_TYPE:
      case XML_READER_TYPE_ENTITY_REFERENCE: break;  // refused: see the header
      default: continue;
    }
    break;
  }
  finished_ = true;
  return Event::Error;
}

std::string XmlReader::Attribute(std::string_view local_name) const {
  if (finished_ || !parser_->reader) return {};
  std::string value;
  if (xmlTextReaderMoveToFirstAttribute(parser_->reader) != 1) return value;
  do {
    if (View(xmlTextReaderConstLocalName(parser_->reader)) == local_name) {
      value = View(xmlTextReaderConstValue(parser_->reader));
      break;
    }
  } while (xmlTextReaderMoveToNextAttribute(parser_->reader) == 1);
  xmlTextReaderMoveToElement(parser_->reader);
  return value;
}

}  // namespace qx
