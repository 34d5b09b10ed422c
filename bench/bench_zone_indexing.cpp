// Indexing real documents end to end: the search interface over an installation of the real zone
// data source DS_QX and converter library QXConv (a program folder set up by quarrix-setup's step
// in a scratch folder), creating a zone per iteration. Documents per second count the walk, the
// conversion and the indexing of each document.
//
// Corpora: 0 the sample documents of data/samples; 1 the converter test fixtures
// (tests/converters/data: text, RTF and Word documents); 2 the copyright files of the installed
// packages (/usr/share/doc/*/copyright, as .txt), a few hundred real English texts. The second
// argument is the dictionary's MaxWordLen: the word index's record size follows from it, and the
// counter index_bytes_per_doc shows what that costs on disk.
//
// BM_GrowthCurve indexes generated corpora of 1,000 to 100,000 texts (bench/synthetic_corpus.h)
// and then queries them: the cost per document and the query time as the zone grows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/synthetic_corpus.h"
#include "engine/result_codes.h"
#include "installer/installation.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"

namespace {

namespace fs = std::filesystem;
const std::string kKey(qx::SettingsKey);
constexpr char kFileTypes[] =
    "MSWordConv.DOC\r\nHtmlConv.HTM\r\nHtmlConv.HTML\r\nTxtConv.TXT\r\nRTFConv.RTF";

std::string Scratch() {
  static const std::string root = [] {
    char folder[] = "/tmp/bench_zone_indexing.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    setenv("QUARRIX_MACHINE_HIVE", qx::JoinPath(folder, "machine.reg").c_str(), 1);
    setenv("QUARRIX_USER_HIVE", qx::JoinPath(folder, "user.reg").c_str(), 1);
    qx::SetMessageBoxHook([](std::string_view, std::string_view) {});
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    });
    return std::string(folder);
  }();
  return root;
}

// The copyright files of the installed packages, copied once as numbered .txt files.
std::string PackageTexts() {
  static const std::string folder = [] {
    const std::string target = qx::JoinPath(Scratch(), "package_texts");
    fs::create_directories(target);
    int n = 0;
    std::error_code error;
    for (const auto& package : fs::directory_iterator("/usr/share/doc", error)) {
      const fs::path copyright = package.path() / "copyright";
      if (!fs::is_regular_file(copyright, error)) continue;
      fs::copy_file(copyright, qx::JoinPath(target, std::to_string(n++) + ".txt"), error);
    }
    return target;
  }();
  return folder;
}

std::string Corpus(int64_t index) {
  switch (index) {
    case 0: return std::string(QUARRIX_SOURCE_DATA_DIR) + "/samples";
    case 1: return QX_CONVERTERS_TEST_DATA;
    default: return PackageTexts();
  }
}

// An installation whose dictionary has the given MaxWordLen, with its own search interface.
class Installation {
 public:
  explicit Installation(int64_t max_word_len) {
    const std::string prefix = qx::JoinPath(Scratch(), "prefix" + std::to_string(max_word_len));
    program_ = qx::JoinPath(prefix, "lib/quarrix");
    fs::create_directories(program_);
    fs::copy_file(QX_CONV_LIBRARY_PATH, qx::JoinPath(program_, qx::kConverterLibraryFile));
    fs::copy_file(QX_DOCCONV_LIBRARY_PATH,
                  qx::JoinPath(program_, qx::kDocumentConverterLibraryFile));
    fs::copy_file(QX_DS_QX_LIBRARY_PATH, qx::JoinPath(program_, qx::kDataSourceLibraryFile));
    const std::string dict = qx::JoinPath(program_, "Dict");
    fs::copy(std::string(QUARRIX_SOURCE_DATA_DIR) + "/Dict", dict);
    qx::ReplaceFileAtomically(qx::JoinPath(dict, "Dict.ini"),
                              "[Dictionary]\r\nMinWordLen=3\r\nMaxWordLen=" +
                                  std::to_string(max_word_len) + "\r\nWildChar=*\r\n");
    if (!qx::CompleteInstallation(program_).Ok) std::abort();
    db_ = qx::JoinPath(prefix, "db");
    qx::RegistryWriteString(qx::RegRoot::CurrentUser, kKey, "DBPath", db_);
    si_ = std::make_unique<qx::TSI_QX>(program_, kKey, stop_requested_);
    if (si_->StartStatus != qx::QX_OK) std::abort();
  }

  qx::TSI_QX& Search() { return *si_; }
  // The bytes of a zone's index folder.
  int64_t IndexBytes(const std::string& zone) const {
    int64_t bytes = 0;
    for (const auto& file : fs::directory_iterator(qx::JoinPath(db_, zone))) {
      if (file.is_regular_file()) bytes += static_cast<int64_t>(file.file_size());
    }
    return bytes;
  }

  // Indexes the folder as a new zone: the documents indexed, and the bytes of its index.
  std::pair<uint32_t, int64_t> IndexZone(const std::string& folder) {
    const std::string zone = "Zone" + std::to_string(++zones_);
    if (si_->CreateBase(zone, kFileTypes, folder, "") != qx::QX_OK) std::abort();
    int64_t bytes = 0;
    for (const auto& file : fs::directory_iterator(qx::JoinPath(db_, zone))) {
      if (file.path().filename().string().starts_with("Block_")) bytes += file.file_size();
    }
    const uint32_t documents = si_->DoneDocs;
    if (si_->DeleteZone(zone) != qx::QX_OK) std::abort();
    return {documents, bytes};
  }

 private:
  std::string program_;
  std::string db_;
  int32_t stop_requested_ = 0;
  std::unique_ptr<qx::TSI_QX> si_;
  int zones_ = 0;
};

Installation& InstallationFor(int64_t max_word_len) {
  static std::map<int64_t, std::unique_ptr<Installation>> installations;
  auto& made = installations[max_word_len];
  if (!made) made = std::make_unique<Installation>(max_word_len);
  return *made;
}

void BM_IndexZone(benchmark::State& state) {
  Installation& installation = InstallationFor(state.range(1));
  const std::string corpus = Corpus(state.range(0));
  uint32_t documents = 0;
  int64_t index_bytes = 0;
  for (auto _ : state) {
    std::tie(documents, index_bytes) = installation.IndexZone(corpus);
  }
  state.counters["documents"] = documents;
  state.counters["docs_per_second"] =
      benchmark::Counter(static_cast<double>(documents) * state.iterations(),
                         benchmark::Counter::kIsRate);
  state.counters["index_bytes_per_doc"] =
      documents ? static_cast<double>(index_bytes) / documents : 0;
}
BENCHMARK(BM_IndexZone)
    ->ArgNames({"corpus", "max_word_len"})
    ->ArgsProduct({{0, 1, 2}, {20, 32}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A text of made-up words, fixed by its seed.
std::string MadeUpText(uint32_t seed, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += 'w';
    text += std::to_string((seed >> 8) % 20000);
    text += i % 12 == 11 ? ".\n" : " ";
  }
  return text;
}

// Writes document i of the churn corpus in its version `round`, dated `round` days after the first.
void WriteChurnDocument(const std::string& folder, int i, int round) {
  const std::string path = qx::JoinPath(folder, "doc" + std::to_string(i) + ".txt");
  qx::ReplaceFileAtomically(path, MadeUpText(static_cast<uint32_t>(i * 131 + round), 300));
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::days(30 - round));
}

// The index under edits: a zone of 3,000 texts, then ten rounds of rewriting a tenth of them and
// updating. The counters give the index's bytes after the first build and after the last round,
// and how many updates built the index anew (compacted) on the way.
void BM_IndexGrowthUnderEdits(benchmark::State& state) {
  constexpr int kDocuments = 3000;
  constexpr int kRounds = 10;
  Installation& installation = InstallationFor(20);
  qx::TSI_QX& si = installation.Search();
  for (auto _ : state) {
    const std::string folder = qx::JoinPath(Scratch(), "churn");
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < kDocuments; ++i) WriteChurnDocument(folder, i, 0);
    if (si.CreateBase("Churn", "TxtConv.TXT", folder, "") != qx::QX_OK) std::abort();
    state.counters["bytes_first"] = static_cast<double>(installation.IndexBytes("Churn"));
    int compactions = 0;
    for (int round = 1; round <= kRounds; ++round) {
      for (int i = round % 10; i < kDocuments; i += 10) WriteChurnDocument(folder, i, round);
      if (si.UpdateZone("Churn") != qx::QX_OK) std::abort();
      if (si.LastRun.Compacted) ++compactions;
    }
    state.counters["bytes_after_rounds"] = static_cast<double>(installation.IndexBytes("Churn"));
    state.counters["compactions"] = compactions;
    state.counters["live_documents"] = si.LastRun.Live;
    if (si.DeleteZone("Churn") != qx::QX_OK) std::abort();
  }
}
BENCHMARK(BM_IndexGrowthUnderEdits)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A folder of `documents` generated texts of 150 words each (Zipf over 50,000 words), made once.
std::string GeneratedTexts(int64_t documents) {
  static const qx::bench::SyntheticCorpus corpus(50000, 150);
  const std::string folder = qx::JoinPath(Scratch(), "generated" + std::to_string(documents));
  if (fs::exists(folder)) return folder;
  for (int64_t i = 0; i < documents; ++i) {
    // A thousand texts a folder, as a real tree has them.
    const std::string sub = qx::JoinPath(folder, std::to_string(i / 1000));
    if (i % 1000 == 0) fs::create_directories(sub);
    qx::ReplaceFileAtomically(qx::JoinPath(sub, std::to_string(i) + ".txt"),
                              corpus.DocumentText(static_cast<uint32_t>(i)));
  }
  return folder;
}

// The median time of one whole query over 15 runs, in microseconds, as counter "NAME_us", and
// the hits it gives (every one is returned, so the time grows with them), as "NAME_hits".
void CountQuery(benchmark::State& state, qx::TSI_QX& si, const std::string& name,
                const std::string& query) {
  std::vector<double> samples;
  size_t hit_count = 0;
  for (int run = 0; run < 15; ++run) {
    std::vector<std::string> words;
    std::vector<std::string> hits;
    const auto start = std::chrono::steady_clock::now();
    if (si.Search("Growth", query, words, hits) != qx::QX_OK) std::abort();
    samples.push_back(std::chrono::duration<double, std::micro>(
                          std::chrono::steady_clock::now() - start).count());
    hit_count = hits.size();
  }
  std::sort(samples.begin(), samples.end());
  state.counters[name + "_us"] = samples[samples.size() / 2];
  state.counters[name + "_hits"] = static_cast<double>(hit_count);
}

// Indexing cost per document and query times as the zone grows. The queries take words of the
// generated vocabulary by rank: a common one, a middling one, a rare one, and two together.
void BM_GrowthCurve(benchmark::State& state) {
  static const qx::bench::SyntheticCorpus corpus(50000, 150);
  Installation& installation = InstallationFor(20);
  qx::TSI_QX& si = installation.Search();
  const std::string folder = GeneratedTexts(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (si.CreateBase("Growth", "TxtConv.TXT", folder, "") != qx::QX_OK) std::abort();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double documents = si.DoneDocs;
  state.counters["documents"] = documents;
  state.counters["us_per_doc"] = documents > 0 ? seconds * 1e6 / documents : 0;
  state.counters["index_bytes_per_doc"] =
      documents > 0 ? static_cast<double>(installation.IndexBytes("Growth")) / documents : 0;
  CountQuery(state, si, "common", corpus.Word(3));
  CountQuery(state, si, "middle", corpus.Word(300));
  CountQuery(state, si, "rare", corpus.Word(20000));
  CountQuery(state, si, "and", corpus.Word(30) + " AND " + corpus.Word(300));
  if (si.DeleteZone("Growth") != qx::QX_OK) std::abort();
}
BENCHMARK(BM_GrowthCurve)
    ->ArgName("documents")
    ->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
