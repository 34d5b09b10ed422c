// XmlReader: the parts of an XML document one event at a time, for the converters of XML-based
// packages. Built on libxml2's streaming reader, so a large part never becomes a tree in memory.
//
// The reader is made for package parts, which never declare a document type: a part with a
// DOCTYPE is refused at that point, before any entity it declares could be expanded (so a
// "billion laughs" part costs nothing), and nothing is ever fetched (no DTD loading, no network,
// no external entities). Elements nested deeper than kMaxXmlDepth are refused. Malformed XML ends
// the events with Error; what came before it has been delivered. Parser messages are dropped, not
// printed. The bytes belong to the caller and must outlive the reader. A reader is used by one
// thread; readers on different threads are independent (libxml2 is set up once). Nothing
// throws except allocation.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qx {

inline constexpr int kMaxXmlDepth = 256;

class XmlReader {
 public:
  enum class Event {
    Start,  // an element begins (an empty element gives Start, then End)
    End,    // an element ends
    Text,   // character data or CDATA (whitespace between elements included)
    Done,   // the document ended well
    Error,  // malformed, a DOCTYPE, or nested too deep: no further events
  };

  explicit XmlReader(std::string_view bytes);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  Event Next();

  // The element's local name (Start and End), without its prefix.
  std::string_view Name() const { return name_; }
  // The value of the element's attribute with that local name, "" when it has none (Start).
  std::string Attribute(std::string_view local_name) const;
  // The character data of a Text event, in UTF-8.
  std::string_view Text() const { return text_; }
  // Elements open around the current event.
  int Depth() const { return depth_; }

 private:
  struct Parser;

  std::unique_ptr<Parser> parser_;
  std::string name_;
  std::string text_;
  int depth_ = 0;
  bool pending_end_ = false;  // an empty element's End is due
  bool finished_ = false;
};

}  // namespace qx
