// The document converter library's readers on real documents: pages per second for PDF (beside
// poppler's own pdftotext on the same files, run as a program, in the same run) and megabytes per
// second for the zip packages and Excel workbooks. The documents are the test fixtures, or every
// document of the folder QUARRIX_DOCCONV_BENCH_DIR (for example a corpus that LibreOffice made).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "docconv/epub_text.h"
#include "docconv/office_xml_text.h"
#include "docconv/open_document_text.h"
#include "docconv/pdf_text.h"
#include "docconv/xls_workbook.h"
#include "docconv/zip_archive.h"
#include "platform/files.h"

namespace {

struct Document {
  std::string path;
  std::string bytes;
};

// The documents of that extension in the benchmark folder, read once.
const std::vector<Document>& Documents(const std::string& extension) {
  static std::vector<std::pair<std::string, std::vector<Document>>> cache;
  for (const auto& [cached, documents] : cache) {
    if (cached == extension) return documents;
  }
  const char* folder = std::getenv("QUARRIX_DOCCONV_BENCH_DIR");
  std::vector<Document> documents;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(folder ? folder : QUARRIX_DOCCONV_FIXTURES)) {
    if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
    Document document{entry.path().string(), {}};
    if (qx::ReadWholeFile(document.path, document.bytes)) documents.push_back(std::move(document));
  }
  cache.emplace_back(extension, std::move(documents));
  return cache.back().second;
}

int64_t TotalBytes(const std::vector<Document>& documents) {
  int64_t bytes = 0;
  for (const Document& document : documents) bytes += static_cast<int64_t>(document.bytes.size());
  return bytes;
}

void BM_PdfText(benchmark::State& state) {
  const std::vector<Document>& documents = Documents(".pdf");
  int64_t pages = 0;
  for (auto _ : state) {
    for (const Document& document : documents) {
      qx::PdfText pdf;
      qx::ReadPdfText(document.bytes, pdf);
      pages += pdf.Pages;
    }
  }
  state.counters["pages"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.SetLabel(std::to_string(documents.size()) + " documents");
}
BENCHMARK(BM_PdfText)->Unit(benchmark::kMillisecond);

// poppler's pdftotext on the same documents, each a run of the program (as a user would run it).
void BM_Pdftotext(benchmark::State& state) {
  const std::vector<Document>& documents = Documents(".pdf");
  for (auto _ : state) {
    for (const Document& document : documents) {
      const std::string command = "pdftotext -q '" + document.path + "' /dev/null";
      benchmark::DoNotOptimize(std::system(command.c_str()));
    }
  }
  state.SetLabel(std::to_string(documents.size()) + " documents");
}
BENCHMARK(BM_Pdftotext)->Unit(benchmark::kMillisecond);

void PackageText(benchmark::State& state, const std::string& extension,
                 qx::ZipResult (*reader)(qx::ZipArchive&, std::string&)) {
  const std::vector<Document>& documents = Documents(extension);
  for (auto _ : state) {
    for (const Document& document : documents) {
      qx::ZipArchive archive;
      std::string text;
      if (archive.Open(document.bytes, qx::ZipLimits{}) == qx::ZipResult::Ok) reader(archive, text);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TotalBytes(documents));
  state.SetLabel(std::to_string(documents.size()) + " documents");
}
BENCHMARK_CAPTURE(PackageText, docx, ".docx", qx::ReadOfficeXmlText);
BENCHMARK_CAPTURE(PackageText, xlsx, ".xlsx", qx::ReadOfficeXmlText);
BENCHMARK_CAPTURE(PackageText, pptx, ".pptx", qx::ReadOfficeXmlText);
BENCHMARK_CAPTURE(PackageText, odt, ".odt", qx::ReadOpenDocumentText);
BENCHMARK_CAPTURE(PackageText, ods, ".ods", qx::ReadOpenDocumentText);
BENCHMARK_CAPTURE(PackageText, odp, ".odp", qx::ReadOpenDocumentText);
BENCHMARK_CAPTURE(PackageText, epub, ".epub", qx::ReadEpubText);

void BM_XlsText(benchmark::State& state) {
  const std::vector<Document>& documents = Documents(".xls");
  for (auto _ : state) {
    for (const Document& document : documents) {
      std::string text;
      qx::ReadXlsText(document.bytes, text);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TotalBytes(documents));
}
BENCHMARK(BM_XlsText);

}  // namespace
