// Shared text utilities on large inputs: the span rewriters must stay linear on big HTML pages,
// and keys are made once per document while indexing.
#include <benchmark/benchmark.h>

#include <string>

#include "common/descriptor.h"
#include "common/span_rewrite.h"
#include "platform/codepage.h"

namespace {

// An HTML page of the given size in bytes: text with comments and scripts scattered through it.
std::string MakeHtmlPage(size_t size) {
  const std::string pieces[] = {"<p>Some text of the page with <b>words</b> in it.</p>\n",
                                "<!-- a comment -->", "<script>var x = 1 < 2;</script>\n",
                                "<div class=\"x\">more text</div>\n"};
  std::string page;
  for (size_t i = 0; page.size() < size; ++i) page += pieces[i % 4];
  page.resize(size);
  return page;
}

void BM_BlankSpansHtml(benchmark::State& state) {
  const std::string page = MakeHtmlPage(static_cast<size_t>(state.range(0)));
  const std::string upper = qx::AnsiUpperCase(page);
  for (auto _ : state) {
    std::string text = page;
    std::string copy = upper;
    qx::BlankSpans(text, copy, "<!--", "-->");
    qx::BlankSpans(text, copy, "<SCRIPT", "</SCRIPT>");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BlankSpansHtml)->Range(1 << 12, 1 << 22)->Complexity();

// Every end marker before the only start marker, which sits at the very end: each step blanks
// from the text's start, the case a literal rescan makes quadratic.
void BM_BlankSpansEndMarkersFirst(benchmark::State& state) {
  const size_t repeats = static_cast<size_t>(state.range(0));
  std::string page;
  for (size_t i = 0; i < repeats; ++i) page += "x-->";
  page += "<!--";
  for (auto _ : state) {
    std::string text = page;
    std::string copy = page;
    qx::BlankSpans(text, copy, "<!--", "-->");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BlankSpansEndMarkersFirst)->Range(1 << 10, 1 << 18)->Complexity();

void BM_OverwriteAllEntities(benchmark::State& state) {
  std::string page;
  while (page.size() < static_cast<size_t>(state.range(0))) page += "a&nbsp;b&amp;c text ";
  const std::string upper = qx::AnsiUpperCase(page);
  for (auto _ : state) {
    std::string text = page;
    std::string copy = upper;
    qx::OverwriteAll(text, copy, "&NBSP;", "      ");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OverwriteAllEntities)->Range(1 << 12, 1 << 22);

void BM_MakeDocumentKey(benchmark::State& state) {
  const std::string descriptor = "DS|10823|/home/user/Documents/reports/2024/quarterly report.doc";
  for (auto _ : state) benchmark::DoNotOptimize(qx::MakeDocumentKey(descriptor));
}
BENCHMARK(BM_MakeDocumentKey);

}  // namespace
