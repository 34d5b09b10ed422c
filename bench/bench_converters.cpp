// The converters' text work on large documents: HtmlToText and the page recoding, and the RTF
// reader. Each must stay linear in the document's size.
#include <benchmark/benchmark.h>

#include <string>

#include "convkit/html_page.h"
#include "convkit/html_to_text.h"
#include "converters/rtf_reader.h"

namespace {

std::string Repeat(const std::string& unit, size_t size) {
  std::string text;
  while (text.size() < size) text += unit;
  text.resize(size);
  return text;
}

// An HTML page full of tags, entities, line breaks and scripts, in UTF-8 with Cyrillic text.
std::string MakeUtf8Page(size_t size) {
  return Repeat(
      "<p class=\"x\">Some text &amp; \xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82<br>more&nbsp;words "
      "&lt;b&gt;</p>\n<script>var a = 1 < 2;</script><!-- note -->\n",
      size);
}

// A rich text document as word processors write it: a header with tables, then paragraphs with
// formatting, Unicode escapes with fallbacks and fields.
std::string MakeRtf(size_t size) {
  const std::string header =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times;}"
      "{\\f1\\fswiss\\fcharset204 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\n";
  const std::string paragraph =
      "\\pard\\plain\\s0\\ql\\f0\\fs24{\\loch Some text with }{\\b bold}{\\loch  words and "
      "\\u1058\\'3f\\u1077\\'3f\\u1082\\'3f\\u1089\\'3f\\u1090\\'3f {\\f1\\'cf\\'f0\\'e8}}"
      "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\par\n";
  return header + Repeat(paragraph, size - header.size()) + "}";
}

void BM_HtmlToText(benchmark::State& state) {
  const std::string page = MakeUtf8Page(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qx::HtmlToText(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HtmlToText)->Range(1 << 12, 1 << 24)->Complexity();

void BM_HtmlPageToAnsi(benchmark::State& state) {
  const std::string page = MakeUtf8Page(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qx::HtmlPageToAnsi(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HtmlPageToAnsi)->Range(1 << 12, 1 << 24)->Complexity();

void BM_RtfToText(benchmark::State& state) {
  const std::string rtf = MakeRtf(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qx::RtfToText(rtf));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RtfToText)->Range(1 << 12, 1 << 24)->Complexity();

}  // namespace
