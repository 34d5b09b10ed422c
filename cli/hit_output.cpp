#include "cli/hit_output.h"

#include "platform/codepage.h"

namespace qx::cli {

std::string MarkedText(const std::string& ansi, const std::vector<TTextBlock>& marks,
                       const std::string& open, const std::string& close) {
  std::string out;
  size_t at = 0;
  for (const TTextBlock& mark : marks) {
    const size_t start = static_cast<size_t>(mark.Pos - 1);
    if (mark.Pos < 1 || start < at || start + mark.Len > ansi.size()) continue;
    out += AnsiToUtf8(std::string_view(ansi).substr(at, start - at));
    out += open + AnsiToUtf8(std::string_view(ansi).substr(start, mark.Len)) + close;
    at = start + mark.Len;
  }
  return out + AnsiToUtf8(std::string_view(ansi).substr(at));
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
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
  if (page.Pages > 1) std::fprintf(out, ", page %d of %d", page.Page + 1, page.Pages);
  std::fprintf(out, "\n");
  int32_t number = page.FirstNumber;
  for (const THitView* view : page.Views) {
    std::fprintf(out, "\n%d. %s\n   %s  %s\n", number++, AnsiToUtf8(view->Header).c_str(),
                 AnsiToUtf8(view->Date).c_str(), DisplayPath(view->Path).c_str());
    std::string extract = MarkedText(view->Shown, view->ShownMarks, open, close);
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
      marks += (marks.empty() ? "" : ",") + JsonString(AnsiToUtf8(mark.Text));
    }
    std::fprintf(
        out,
        "%s{\"number\":%d,\"state\":%d,\"header\":%s,\"date\":%s,\"path\":%s,"
        "\"extract\":%s,\"marks\":[%s]}",
        i == 0 ? "" : ",", number++, view.State, JsonString(AnsiToUtf8(view.Header)).c_str(),
        JsonString(AnsiToUtf8(view.Date)).c_str(), JsonString(DisplayPath(view.Path)).c_str(),
        JsonString(AnsiToUtf8(view.Shown)).c_str(), marks.c_str());
  }
  std::fprintf(out, "]}\n");
}

}  // namespace qx::cli
