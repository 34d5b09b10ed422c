// How quarrix-cli prints the hits of a query: as text for people (query words in bold on a
// terminal, between "**" otherwise) or as one JSON object for scripts. Header, date and extract
// are ANSI and are written in UTF-8 with the document's own letters where the code page folded
// them (platform/original_text.h); a path is written as it is when it is valid UTF-8, else read as
// ANSI. Writes to the given stream only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "search/hits/hit_view.h"

namespace qx::cli {

struct HitPage {
  std::string Zone;
  std::string Query;  // as typed (UTF-8)
  int32_t Total = 0;
  int32_t Page = 0;  // from 0
  int32_t Pages = 0;
  int32_t FirstNumber = 1;
  std::vector<const THitView*> Views;
};

void PrintHitsText(std::FILE* out, const HitPage& page, bool bold);
void PrintHitsJson(std::FILE* out, const HitPage& page);

// A text with the marked pieces set off, in UTF-8 with its originals.
std::string MarkedText(const std::string& ansi, const TOriginals& originals,
                       const std::vector<TTextBlock>& marks, const std::string& open,
                       const std::string& close);
// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);
// A path for the terminal: itself when valid UTF-8, else read as ANSI.
std::string DisplayPath(const std::string& path);

}  // namespace qx::cli
