/*
 * Follows a book from its container to its text: the container gives the path of the package
 * document, the package document gives the ordered hrefs, and each href is resolved, read and
 * reduced from HTML to text. Every path taken from the book goes through ResolvePackagePath before
 * the archive is asked for it, so no "." or ".." part reaches the archive.
 */
#include "docconv/epub_text.h"

#include <algorithm>
#include <map>
#include <vector>

#include "convkit/html_page.h"
#include "docconv/xml_reader.h"

namespace qx {
namespace {

constexpr std::string_view kContainer = "META-INF/container.xml";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs both hex digits inside the text: "%41" becomes "A", while "%zz" or a "%4" at
    // the very end is copied as it stands.
    const int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The value of the attribute of the first element of that local name, "" when there is none.
std::string FirstAttribute(std::string_view xml, std::string_view element,
                           std::string_view attribute) {
  XmlReader reader(xml);
  while (true) {
    const XmlReader::Event event = reader.Next();
    if (event == XmlReader::Event::Done || event == XmlReader::Event::Error) return {};
    if (event == XmlReader::Event::Start && reader.Name() == element) {
      return reader.Attribute(attribute);
    }
  }
}

// The paths of the spine's documents, in order, relative to the package document's folder.
bool SpineHrefs(std::string_view package, std::vector<std::string>& hrefs) {
  std::map<std::string, std::string> manifest;  // item id -> href
  std::vector<std::string> spine;               // item ids
  XmlReader reader(package);
  while (true) {
    const XmlReader::Event event = reader.Next();
    if (event == XmlReader::Event::Error) return false;
    if (event == XmlReader::Event::Done) break;
    if (event != XmlReader::Event::Start) continue;
    // An id that occurs twice keeps the href of its last item.
    if (reader.Name() == "item") manifest[reader.Attribute("id")] = reader.Attribute("href");
    if (reader.Name() == "itemref") spine.push_back(reader.Attribute("idref"));
  }
  // Ids are looked up only after the whole part is read, so the manifest need not stand before the
  // spine. The spine's order decides the order of the hrefs.
  for (const std::string& id : spine) {
    const auto item = manifest.find(id);
    if (item != manifest.end() && !item->second.empty()) hrefs.push_back(item->second);
  }
  return true;
}

}  // namespace

std::string ResolvePackagePath(std::string_view base, std::string_view href) {
  // The fragment is cut before decoding, so an escaped "%23" stays in the name as a plain "#".
  href = href.substr(0, href.find('#'));
  const std::string joined = std::string(base) + PercentDecoded(href);
  std::vector<std::string> parts;
  size_t start = 0;
  // The last part ends at joined.size(), which sets start one past it and ends the loop.
  while (start <= joined.size()) {
    const size_t end = std::min(joined.find('/', start), joined.size());
    const std::string part = joined.substr(start, end - start);
    if (part == "..") {
      // With base "OEBPS/", "../a.xhtml" pops "OEBPS" and gives "a.xhtml"; "../../a.xhtml" finds
      // nothing left to pop and gives "".
      if (parts.empty()) return {};
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

ZipResult ReadEpubText(ZipArchive& archive, std::string& text) {
  text.clear();
  std::string xml;
  ZipResult result = archive.Read(kContainer, xml);
  if (result != ZipResult::Ok) return result;
  const std::string package_path =
      ResolvePackagePath("", FirstAttribute(xml, "rootfile", "full-path"));
  if (package_path.empty()) return ZipResult::NotFound;
  result = archive.Read(package_path, xml);
  if (result != ZipResult::Ok) return result;
  std::vector<std::string> hrefs;
  if (!SpineHrefs(xml, hrefs)) return ZipResult::Damaged;
  // "OEBPS/content.opf" gives "OEBPS/". Without a slash rfind returns npos, npos + 1 wraps to 0,
  // and the base is "", the archive's root.
  const std::string base = package_path.substr(0, package_path.rfind('/') + 1);
  std::string page;
  for (const std::string& href : hrefs) {
    const std::string path = ResolvePackagePath(base, href);
    if (path.empty()) continue;
    result = archive.Read(path, page);
    if (result != ZipResult::Ok) {
      // Drops the documents already appended, so that a failed book never passes for a short one.
      text.clear();
      return result;
    }
    text += HtmlPageText(page);
    text += '\n';
  }
  return ZipResult::Ok;
}

}  // namespace qx
