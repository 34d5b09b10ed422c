#include "docconv/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>

#include "platform/codepage.h"

namespace qx {
namespace {

void DropMessage(const std::string&, void*) {}

std::string ToAnsi(const poppler::ustring& text) {
  const poppler::byte_array utf8 = text.to_utf8();
  return Utf8ToAnsi(std::string_view(utf8.data(), utf8.size()), InvalidUtf8::Blank,
                    FoldedOriginal::Mark);
}

std::unique_ptr<poppler::document> Load(std::string_view bytes) {
  return std::unique_ptr<poppler::document>(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
}

}  // namespace

PdfResult ReadPdfText(std::string_view bytes, PdfText& out, int pages_per_load) {
  out = PdfText{};
  static std::once_flag quiet;
  std::call_once(quiet, [] { poppler::set_debug_error_function(DropMessage, nullptr); });
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return PdfResult::NotPdf;
  std::unique_ptr<poppler::document> document = Load(bytes);
  if (!document) return PdfResult::NotPdf;
  if (document->is_locked()) return PdfResult::Encrypted;
  out.Title = ToAnsi(document->get_title());
  out.Pages = document->pages();
  for (int index = 0; index < out.Pages; ++index) {
    if (index > 0 && pages_per_load > 0 && index % pages_per_load == 0) {
      document.reset();  // its caches go before the next load makes new ones
      document = Load(bytes);
      if (!document) break;
    }
    const std::unique_ptr<poppler::page> page(document->create_page(index));
    if (page) {
      out.Text += ToAnsi(page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout));
    }
    out.Text += '\n';
  }
  return PdfResult::Ok;
}

}  // namespace qx
