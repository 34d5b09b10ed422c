// The text of a PDF document through poppler's C++ interface: every page in reading order (the
// layout pdftotext gives by default), one line break after each page, and the document's title
// from its metadata. Both are ANSI, recoded through the code page.
//
// The document is read from memory: no temporary file, and poppler opens nothing else (no
// network, no external files). A document that needs a password is refused (Encrypted); one that
// opens only with an empty user password is read. A damaged document gives the text of the
// pages poppler can read; NotPdf when poppler cannot make a document of the bytes at all.
// poppler's own messages are dropped, not printed. Nothing throws except allocation.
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

PdfResult ReadPdfText(std::string_view bytes, PdfText& out);

}  // namespace qx
