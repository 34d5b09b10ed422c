// The text of a PDF document through poppler's C++ interface: every page in reading order (the
// layout pdftotext gives by default), one line break after each page, and the document's title
// from its metadata. Both are ANSI, recoded through the code page.
//
// The document is read from memory: no temporary file, and poppler opens nothing else (no
// network, no external files). A document that needs a password is refused (Encrypted); one that
// opens only with an empty user password is read. A damaged document gives the text of the
// pages poppler can read; NotPdf when poppler cannot make a document of the bytes at all.
// poppler's own messages are dropped, not printed. Nothing throws except allocation.
//
// poppler keeps what it parsed for every page it has shown (annotations, resources, objects)
// until the document is dropped: for a manual of thousands of pages, tens of megabytes. So the
// document is loaded again from the same bytes every `pages_per_load` pages; the text is the
// same, and the new load only walks the page tree up to where reading goes on.
#pragma once

#include <string>
#include <string_view>

namespace qx {

enum class PdfResult {
  Ok,
  NotPdf,     // no document poppler can open (not a PDF, or damaged beyond repair)
  Encrypted,  // a password is needed
};

struct PdfText {
  std::string Title;  // "" when the metadata has none
  std::string Text;
  int Pages = 0;  // pages of the document
};

inline constexpr int kPdfPagesPerLoad = 400;

PdfResult ReadPdfText(std::string_view bytes, PdfText& out,
                      int pages_per_load = kPdfPagesPerLoad);

}  // namespace qx
