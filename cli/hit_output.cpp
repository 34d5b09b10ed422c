/*
 * Turns one page of hits into terminal text or a single JSON object. Both printers walk the page's
 * views in order, number them on from FirstNumber and convert each string to UTF-8 just before
 * writing it. Cutting happens on the ANSI text, because mark positions count its bytes; ShownPiece
 * then converts each piece with the originals that fall within it.
 */
#include "cli/hit_output.h"

#include "platform/codepage.h"
#include "platform/original_text.h"

namespace qx::cli {

namespace {

// The piece [from, from + length) of a text as the user reads it.
std::string ShownPiece(std::string_view ansi, const TOriginals& originals, size_t from,
                       size_t length) {
  return DisplayUtf8(ansi.substr(from, length), OriginalsWithin(originals, from, length));
}

}  // namespace

std::string MarkedText(const std::string& ansi, const TOriginals& originals,
                       const std::vector<TTextBlock>& marks, const std::string& open,
                       const std::string& close) {
  // Mark positions count from 1. In "red fox" a mark with Pos 5 and Len 3 gives start 4: "red " is
  // copied plain, "fox" goes between open and close, and at becomes 7.
  std::string out;
  size_t at = 0;
  for (const TTextBlock& mark : marks) {
    const size_t start = static_cast<size_t>(mark.Pos - 1);
    // Marks must come in ascending order: one that starts before the end of the last one used, or
    // reaches past the text, is dropped and its letters stay plain.
    if (mark.Pos < 1 || start < at || start + mark.Len > ansi.size()) continue;
    out += ShownPiece(ansi, originals, at, start - at);
    out += open + ShownPiece(ansi, originals, start, static_cast<size_t>(mark.Len)) + close;
    at = start + mark.Len;
  }
  return out + ShownPiece(ansi, originals, at, ansi.size() - at);
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and be escaped as
    // control characters; as unsigned they pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string DisplayPath(const std::string& path) {
  return LooksLikeUtf8(path) ? path : AnsiToUtf8(path);
}

void PrintHitsText(std::FILE* out, const HitPage& page, bool bold) {
  const std::string open = bold ? "\033[1m" : "**";
  const std::string close = bold ? "\033[0m" : "**";
  std::fprintf(out, "Found %d document(s)", page.Total);
  // Page counts from 0, so page 0 of 3 prints as "page 1 of 3".
  if (page.Pages > 1) std::fprintf(out, ", page %d of %d", page.Page + 1, page.Pages);
  std::fprintf(out, "\n");
  int32_t number = page.FirstNumber;
  for (const THitView* view : page.Views) {
    std::fprintf(out, "\n%d. %s\n   %s  %s\n", number++,
                 DisplayUtf8(view->Header, view->HeaderOriginals).c_str(),
                 AnsiToUtf8(view->Date).c_str(), DisplayPath(view->Path).c_str());
    std::string extract =
        MarkedText(view->Shown, view->ShownOriginals, view->ShownMarks, open, close);
    // The search resumes after the four characters just inserted; starting at nl again would find
    // the same line break forever.
    for (size_t nl = extract.find('\n'); nl != std::string::npos; nl = extract.find('\n', nl + 4)) {
      extract.replace(nl, 1, "\n   ");
    }
    if (!extract.empty()) std::fprintf(out, "   %s\n", extract.c_str());
  }
}

void PrintHitsJson(std::FILE* out, const HitPage& page) {
  std::fprintf(out, "{\"zone\":%s,\"query\":%s,\"total\":%d,\"page\":%d,\"pages\":%d,\"hits\":[",
               JsonString(DisplayPath(page.Zone)).c_str(), JsonString(page.Query).c_str(),
               page.Total, page.Page + 1, page.Pages);
  int32_t number = page.FirstNumber;
  for (size_t i = 0; i < page.Views.size(); ++i) {
    const THitView& view = *page.Views[i];
    std::string marks;
    for (const TTextBlock& mark : view.ShownMarks) {
      // Unlike the text output, a mark that lies outside the extract is still listed, from its own
      // Text, and overlapping marks are all kept.
      const std::string shown =
          mark.Pos >= 1 && static_cast<size_t>(mark.Pos - 1 + mark.Len) <= view.Shown.size()
              ? ShownPiece(view.Shown, view.ShownOriginals, mark.Pos - 1, mark.Len)
              : AnsiToUtf8(mark.Text);
      if (!marks.empty()) marks += ',';
      marks += JsonString(shown);
    }
    std::fprintf(
        out,
        "%s{\"number\":%d,\"state\":%d,\"header\":%s,\"date\":%s,\"path\":%s,"
        "\"extract\":%s,\"marks\":[%s]}",
        i == 0 ? "" : ",", number++, view.State,
        JsonString(DisplayUtf8(view.Header, view.HeaderOriginals)).c_str(),
        JsonString(AnsiToUtf8(view.Date)).c_str(), JsonString(DisplayPath(view.Path)).c_str(),
        JsonString(DisplayUtf8(view.Shown, view.ShownOriginals)).c_str(), marks.c_str());
  }
  std::fprintf(out, "]}\n");
}

}  // namespace qx::cli
