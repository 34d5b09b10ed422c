// Search interface benchmarks end to end: the synthetic zone data source (tests/search/
// zone_source) delivers generated documents of about 105 words (marker words and 100 words from a
// Zipf vocabulary of 5,000), registered as "DS_QX", indexed with the installed dictionary.
//
// BM_CreateZone indexes a new zone of 5,000 documents per iteration (documents per second,
// counting the data source's conversion). BM_UpdateIndexedZone updates a zone of 20,000 documents
// that are all indexed already: the count and the already-indexed check of every document.
// BM_Search runs queries on that zone: a word in a third of the documents, a word in one
// document, and three-word AND queries of marker words and of frequent filler words.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/registry_list.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "tests/search/zone_source/zone_source.h"

namespace {

const std::string kKey(qx::SettingsKey);
constexpr int kCreatedDocuments = 5000;
constexpr int kSearchedDocuments = 20000;

// A private folder with redirected hives, the installed dictionary, the data server and the
// synthetic zone source installed, and one search interface over them.
class Workspace {
 public:
  Workspace() {
    char folder[] = "/tmp/bench_kernel.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    root_ = folder;
    setenv("QUARRIX_MACHINE_HIVE", qx::JoinPath(root_, "machine.reg").c_str(), 1);
    setenv("QUARRIX_USER_HIVE", qx::JoinPath(root_, "user.reg").c_str(), 1);
    qx::SetMessageBoxHook([](std::string_view, std::string_view) {});
    const std::string program = qx::JoinPath(root_, "program");
    qx::MakeDirectories(program);
    qx::ReplaceFileAtomically(qx::JoinPath(program, "DS_QX.ini"),
                              std::string("[DataSource]\nObject=") + qx::test::kZoneSourceProgId +
                                  "\n");
    const bool installed =
        qx::RegisterServerLibrary(QX_ZONE_SOURCE_PATH) == qx::S_OK &&
        qx::WriteRegistryList(qx::RegRoot::LocalMachine, kKey + "\\DataServers",
                              {"QXDataServer"}) &&
        qx::RegWriteStr(qx::RegRoot::LocalMachine, kKey + "\\QXDataServer", "Dictionary",
                        std::string(QUARRIX_SOURCE_DATA_DIR) + "/Dict") &&
        qx::WriteRegistryList(qx::RegRoot::LocalMachine, kKey + "\\DataSources", {"DS_QX"}) &&
        qx::RegWriteStr(qx::RegRoot::LocalMachine, kKey, "Path", program) &&
        qx::RegWriteStr(qx::RegRoot::CurrentUser, kKey, "DBPath", qx::JoinPath(root_, "db"));
    if (!installed) std::abort();
    si_ = std::make_unique<qx::TSI_QX>(program, kKey, stop_requested_);
    if (si_->StartStatus != qx::QX_OK) std::abort();
  }
  ~Workspace() {
    si_.reset();
    std::filesystem::remove_all(root_);
  }

  qx::TSI_QX& Interface() { return *si_; }

  // Creates a zone of `count` documents; aborts when it cannot.
  void CreateZone(const std::string& name, int count) {
    if (si_->CreateBase(name, "TxtConv.TXT", qx::test::ZoneFolder("/bench/" + name, count), "") !=
        qx::QX_OK) {
      std::abort();
    }
  }

 private:
  std::string root_;
  int32_t stop_requested_ = 0;
  std::unique_ptr<qx::TSI_QX> si_;
};

Workspace& Space() {
  static Workspace space;
  return space;
}

// The zone of kSearchedDocuments documents, made on first use.
const std::string& SearchedZone() {
  static const std::string name = [] {
    Space().CreateZone("Searched", kSearchedDocuments);
    return std::string("Searched");
  }();
  return name;
}

void BM_CreateZone(benchmark::State& state) {
  int zone = 0;
  for (auto _ : state) {
    const std::string name = "Created" + std::to_string(zone++);
    Space().CreateZone(name, kCreatedDocuments);
    state.PauseTiming();
    if (Space().Interface().DeleteZone(name) != qx::QX_OK) std::abort();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCreatedDocuments);
}
BENCHMARK(BM_CreateZone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpdateIndexedZone(benchmark::State& state) {
  const std::string& zone = SearchedZone();
  for (auto _ : state) {
    Space().Interface().StopRequested = 0;
    if (Space().Interface().UpdateZone(zone) != qx::QX_OK) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kSearchedDocuments);
}
BENCHMARK(BM_UpdateIndexedZone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Search(benchmark::State& state, const char* query) {
  const std::string& zone = SearchedZone();
  std::vector<std::string> words;
  std::vector<std::string> hits;
  for (auto _ : state) {
    words.clear();
    hits.clear();
    if (Space().Interface().Search(zone, query, words, hits) != qx::QX_OK) {
      state.SkipWithError("search failed");
      break;
    }
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK_CAPTURE(BM_Search, one_word_third, "fizz")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, one_word_single, "w12345")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, three_word_and, "common fizz buzz")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Search, three_word_and_filler, "v10 v20 v30")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
