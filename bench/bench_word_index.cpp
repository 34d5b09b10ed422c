// Word index benchmarks over a synthetic corpus (bench/synthetic_corpus.h): 300 distinct words per
// document from a Zipf vocabulary of 100,000 words, default data server settings.
//
// BM_IndexCorpus indexes 20,000 and 40,000 documents into a new database (one block) and reports
// word occurrences per second, the block file sizes and the cost per occurrence of each quarter of
// the corpus (flat once the caches are full). BM_Lookup searches a 20,000-document database
// opened for searching: exact words found in about 10% and 1% of the documents, and prefixes of
// 1, 2 and 3 letters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/synthetic_corpus.h"
#include "common/id_list.h"
#include "common/rec_block.h"
#include "engine/qx_data_server.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace {

constexpr uint32_t kVocabulary = 100000;
constexpr uint32_t kWordsPerDocument = 300;
constexpr uint32_t kLookupDocuments = 20000;
constexpr char kRoot[] = "SOFTWARE\\Pellona\\The Quarrix!\\3.21.1";

const qx::bench::SyntheticCorpus& Corpus() {
  static const qx::bench::SyntheticCorpus corpus(kVocabulary, kWordsPerDocument);
  return corpus;
}

// A private folder with a dictionary that keeps every word as it is (no stop words or endings).
class Workspace {
 public:
  Workspace() {
    char folder[] = "/tmp/bench_word_index.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    root_ = folder;
    qx::MakeDirectories(qx::JoinPath(root_, "Dict"));
    qx::ReplaceFileAtomically(qx::JoinPath(root_, "Dict/Dict.ini"),
                              "[Dictionary]\nMinWordLen=1\nMaxWordLen=20\n");
    qx::SetMessageBoxHook([](std::string_view, std::string_view) {});
  }
  ~Workspace() { std::filesystem::remove_all(root_); }

  std::string NewDatabase(const std::string& name) const {
    const std::string folder = qx::JoinPath(root_, name);
    std::filesystem::remove_all(folder);
    qx::MakeDirectories(folder);
    return folder;
  }
  std::unique_ptr<qx::TqxDataServer> Server() const {
    qx::DataServerSettings settings;
    settings.Dictionary = qx::JoinPath(root_, "Dict");
    return std::make_unique<qx::TqxDataServer>(kRoot, settings);
  }

 private:
  std::string root_;
};

const Workspace& Space() {
  static const Workspace space;
  return space;
}

qx::TRecBlock Document(uint32_t number) {
  auto field = std::make_unique<qx::TRecString>("TXT", Corpus().DocumentText(number));
  field->SetIdentity(1, 0, qx::RF_INDEXED, "TXT");
  qx::TRecBlock block;
  block.Add(std::move(field));
  return block;
}

// Indexes documents 0 .. count-1 with identifiers 1 .. count; the seconds spent in AddDocument for
// each quarter of the corpus go to `quarter_seconds` when given.
void IndexDocuments(const std::string& database, uint32_t count, benchmark::State* state,
                    double* quarter_seconds) {
  auto server = Space().Server();
  if (server->Open(database, qx::kOpenCreate | qx::kOpenIndex) != qx::QX_OK) std::abort();
  for (uint32_t number = 0; number < count; ++number) {
    if (state != nullptr) state->PauseTiming();
    const qx::TRecBlock block = Document(number);
    if (state != nullptr) state->ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (server->AddDocument(block, static_cast<int32_t>(number + 1)) != qx::QX_OK) std::abort();
    if (quarter_seconds != nullptr) {
      quarter_seconds[number * 4 / count] +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  if (server->Close() != qx::QX_OK) std::abort();
}

void BM_IndexCorpus(benchmark::State& state) {
  const auto documents = static_cast<uint32_t>(state.range(0));
  const std::string database = Space().NewDatabase("index_" + std::to_string(documents));
  double quarter_seconds[4] = {};
  for (auto _ : state) IndexDocuments(database, documents, &state, quarter_seconds);
  const double occurrences = double(documents) * kWordsPerDocument;
  state.counters["occurrences"] = occurrences;
  state.counters["occurrences_per_s"] =
      benchmark::Counter(occurrences * double(state.iterations()), benchmark::Counter::kIsRate);
  for (int quarter = 0; quarter < 4; ++quarter) {
    state.counters["ns_per_occ_q" + std::to_string(quarter + 1)] =
        quarter_seconds[quarter] * 1e9 / (occurrences / 4) / double(state.iterations());
  }
  state.counters["IND_bytes"] = double(qx::FileSize64(qx::JoinPath(database, "Block_0.IND")));
  state.counters["CNK_bytes"] = double(qx::FileSize64(qx::JoinPath(database, "Block_0.CNK")));
}
BENCHMARK(BM_IndexCorpus)->Arg(20000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The lookup database, built once, and the words whose document frequencies are nearest 10% and 1%.
struct LookupIndex {
  std::string database;
  std::string ten_percent, one_percent;
  double ten_percent_share = 0, one_percent_share = 0;

  LookupIndex() : database(Space().NewDatabase("lookup")) {
    IndexDocuments(database, kLookupDocuments, nullptr, nullptr);
    std::vector<uint32_t> frequency(kVocabulary, 0);
    for (uint32_t number = 0; number < kLookupDocuments; ++number) {
      for (uint32_t rank : Corpus().DocumentRanks(number)) ++frequency[rank];
    }
    Pick(frequency, 0.10, ten_percent, ten_percent_share);
    Pick(frequency, 0.01, one_percent, one_percent_share);
  }

  static void Pick(const std::vector<uint32_t>& frequency, double share, std::string& word,
                   double& found_share) {
    uint32_t best = 0;
    for (uint32_t rank = 0; rank < frequency.size(); ++rank) {
      const double distance = std::abs(frequency[rank] - share * kLookupDocuments);
      if (distance < std::abs(frequency[best] - share * kLookupDocuments)) best = rank;
    }
    word = Corpus().Word(best);
    found_share = double(frequency[best]) / kLookupDocuments;
  }
};

const LookupIndex& Lookup() {
  static const LookupIndex index;
  return index;
}

void RunLookup(benchmark::State& state, const std::string& query) {
  auto server = Space().Server();
  if (server->Open(Lookup().database, qx::kOpenSearch) != qx::QX_OK) std::abort();
  qx::TRecString field(1, qx::RF_INDEXED, "", query);
  size_t found = 0;
  for (auto _ : state) {
    qx::TIDList list;
    if (server->Search(field, list) != qx::QX_OK) state.SkipWithError("word rejected");
    found = list.Count();
    benchmark::DoNotOptimize(list);
  }
  state.counters["documents"] = double(found);
}

void BM_LookupExact10Percent(benchmark::State& state) {
  RunLookup(state, Lookup().ten_percent);
  state.counters["share"] = Lookup().ten_percent_share;
}
void BM_LookupExact1Percent(benchmark::State& state) {
  RunLookup(state, Lookup().one_percent);
  state.counters["share"] = Lookup().one_percent_share;
}
void BM_LookupPrefix(benchmark::State& state) {
  RunLookup(state, Lookup().ten_percent.substr(0, static_cast<size_t>(state.range(0))) + "*");
}
BENCHMARK(BM_LookupExact10Percent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupExact1Percent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupPrefix)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
