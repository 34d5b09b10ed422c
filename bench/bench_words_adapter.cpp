// Throughput of word splitting and normalisation with the installed dictionary, over a generated
// mixed English and Russian (Windows-1251) text of a few megabytes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/words_adapter.h"
#include "platform/codepage.h"

namespace {

// Generates one text in memory and runs a shared words adapter over it, first splitting only, then
// splitting and normalising each word. Both benchmarks fetch the text and the adapter before their
// loops, so building them is not timed. Each iteration must set the text again, because the
// previous one has read it to the end. The difference between the two times is roughly the cost of
// normalising.
constexpr size_t kTextBytes = 4 << 20;

const std::string& MixedText() {
  static const std::string text = [] {
    const char* vocabulary[] = {
        "the", "index", "indexes", "indexed", "searching", "documents", "files", "of", "and",
        "connection", "settings", "processes", "copies", "with", "a", "is", "queries", "window",
        "internationalization", "2024", "v1.2", "john.smith@example.com", "e-mail", "x",
        "и", "в", "документы", "документов", "поиск", "поиска", "книгой", "книги", "система",
        "системами", "новые", "решение", "решениями", "программа", "что", "это", "словарём",
        "статьи", "ёлка", "файлов", "на", "по", "переосвидетельствование",
    };
    // A plain space fills four of the ten places, so about 40% of the gaps are single spaces.
    const char* separators[] = {" ", " ", " ", " ", ", ", ". ", "\r\n", " - ", "; ", "! "};
    std::vector<std::string> words;
    for (const char* word : vocabulary) words.push_back(qx::Utf8ToAnsi(word));
    // A fixed seed with plain remainders yields the same text on each run, which keeps results
    // comparable.
    std::mt19937 random(2024);
    std::string out;
    // The last word and separator may overshoot the target, by at most 25 bytes (23 + 3 - 1), so
    // the 64 spare ones prevent a reallocation.
    out.reserve(kTextBytes + 64);
    while (out.size() < kTextBytes) {
      out += words[random() % words.size()];
      out += separators[random() % std::size(separators)];
    }
    return out;
  }();
  return text;
}

qx::TWordsAdapter& InstalledAdapter() {
  static qx::TWordsAdapter adapter(QUARRIX_SOURCE_DATA_DIR "/Dict");
  return adapter;
}

void BM_NextWord(benchmark::State& state) {
  const std::string& text = MixedText();
  qx::TWordsAdapter& adapter = InstalledAdapter();
  int64_t words = 0;
  for (auto _ : state) {
    adapter.SetText(text);
    while (adapter.NextWord(0) > 0) ++words;
    benchmark::DoNotOptimize(words);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  // The total covers all iterations, and kIsRate divides it by the elapsed time to give words per
  // second.
  state.counters["words"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NextWord)->Unit(benchmark::kMillisecond);

void BM_NextWordAndNormalize(benchmark::State& state) {
  const std::string& text = MixedText();
  qx::TWordsAdapter& adapter = InstalledAdapter();
  int64_t forms = 0;
  for (auto _ : state) {
    adapter.SetText(text);
    while (adapter.NextWord(0) > 0) {
      const std::string form = adapter.Normalize(adapter.Word());
      // Words whose normal form comes back empty are left out of the count.
      forms += form.empty() ? 0 : 1;
    }
    benchmark::DoNotOptimize(forms);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["forms"] = benchmark::Counter(static_cast<double>(forms), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NextWordAndNormalize)->Unit(benchmark::kMillisecond);

}  // namespace
