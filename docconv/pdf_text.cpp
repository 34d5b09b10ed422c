#include "docconv/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/system_info.h"
#include "platform/worker_thread.h"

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

// Appends each page's text of [first, end) and a line break after each.
void AppendPages(poppler::document& document, int first, int end, std::string& text) {
  for (int index = first; index < end; ++index) {
    const std::unique_ptr<poppler::page> page(document.create_page(index));
    if (page) {
      text += ToAnsi(page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout));
    }
    text += '\n';
  }
}

// The parts of one document and their texts, shared by its readers.
struct Parts {
  Parts(std::string_view document_bytes, int page_count, int part_pages)
      : bytes(document_bytes),
        pages(page_count),
        pages_per_part(part_pages),
        texts(static_cast<size_t>((page_count + part_pages - 1) / part_pages)) {}

  int Count() const { return static_cast<int>(texts.size()); }

  const std::string_view bytes;
  const int pages;
  const int pages_per_part;
  std::vector<std::string> texts;
  std::atomic<int> next{1};  // the part no reader has taken yet; the caller reads the first
  std::mutex failure_mutex;
  std::exception_ptr failure;  // the first reader's exception (allocation), thrown by the caller
};

// Reads the parts no reader has taken yet, one after another, each from a document loaded for it.
// A part whose load fails gives its pages' line breaks only, as pages poppler cannot read.
void ReadParts(Parts& parts) {
  try {
    for (int part = parts.next++; part < parts.Count(); part = parts.next++) {
      const int first = part * parts.pages_per_part;
      const int end = std::min(parts.pages, first + parts.pages_per_part);
      std::string& text = parts.texts[static_cast<size_t>(part)];
      if (const std::unique_ptr<poppler::document> document = Load(parts.bytes)) {
        AppendPages(*document, first, end, text);
      } else {
        text.append(static_cast<size_t>(end - first), '\n');
      }
      text.shrink_to_fit();  // it waits for the parts before it without the room it grew by
    }
  } catch (...) {
    parts.next = parts.Count();  // the other readers stop after their part
    const std::lock_guard lock(parts.failure_mutex);
    if (!parts.failure) parts.failure = std::current_exception();
  }
}

// Starts up to `count` readers of the parts; fewer when the system makes no more threads.
std::vector<std::jthread> StartReaders(Parts& parts, int count) {
  std::vector<std::jthread> readers;
  for (int i = 0; i < count; ++i) {
    try {
      readers.push_back(StartWorkerThread([&parts] { ReadParts(parts); }));
    } catch (const std::system_error&) {
      break;  // the threads there are, and the caller, read every part
    }
  }
  return readers;
}

}  // namespace

int PdfReaders() { return std::min(UsableProcessors(), kMostPdfReaders); }

PdfResult ReadPdfText(std::string_view bytes, PdfText& out, int pages_per_load, int readers) {
  out = PdfText{};
  static std::once_flag quiet;
  std::call_once(quiet, [] { poppler::set_debug_error_function(DropMessage, nullptr); });
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return PdfResult::NotPdf;
  std::unique_ptr<poppler::document> document = Load(bytes);
  if (!document) return PdfResult::NotPdf;
  if (document->is_locked()) return PdfResult::Encrypted;
  out.Title = ToAnsi(document->get_title());
  out.Pages = document->pages();
  if (out.Pages <= 0) return PdfResult::Ok;
  Parts parts(bytes, out.Pages, pages_per_load > 0 ? pages_per_load : out.Pages);
  {
    const std::vector<std::jthread> helpers =
        StartReaders(parts, std::min(readers, parts.Count()) - 1);
    AppendPages(*document, 0, std::min(out.Pages, parts.pages_per_part), parts.texts.front());
    document.reset();  // what poppler keeps of the first part goes before the next loads
    ReadParts(parts);
  }  // the helpers are joined here
  if (parts.failure) std::rethrow_exception(parts.failure);
  // Joined in room made once, each part freed as soon as it is in: never the text twice over. The
  // room has a line more for the title, which the converter puts first.
  size_t length = out.Title.size() + 1;
  for (const std::string& text : parts.texts) length += text.size();
  out.Text = std::move(parts.texts.front());
  out.Text.reserve(length);
  for (size_t part = 1; part < parts.texts.size(); ++part) {
    out.Text += parts.texts[part];
    std::string().swap(parts.texts[part]);
  }
  return PdfResult::Ok;
}

}  // namespace qx
