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
// pages are read in parts of `pages_per_load` pages, each part from a document loaded for it from
// the same bytes (a load walks the page tree up to where its part starts). A document of several
// parts is read by up to `readers` threads at once, the calling thread among them (platform
// worker threads, joined before the call returns); the parts' texts are joined in page order, so
// the text is the same for any number of readers and any part size. Each reader holds what
// poppler keeps of one part (about 15 MB for a long manual), so readers are few: PdfReaders().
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
  std::string Text;   // with room for a line more: the title, which the converter puts first
  int Pages = 0;  // pages of the document
};

inline constexpr int kPdfPagesPerLoad = 400;
inline constexpr int kMostPdfReaders = 3;

// One reader per processor the calling thread may use, at most kMostPdfReaders.
int PdfReaders();

PdfResult ReadPdfText(std::string_view bytes, PdfText& out, int pages_per_load = kPdfPagesPerLoad,
                      int readers = PdfReaders());

}  // namespace qx
