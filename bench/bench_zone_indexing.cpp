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
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "engine/result_codes.h"
#include "installer/installation.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "search/program_state.h"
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
    fs::copy_file(QX_DS_QX_LIBRARY_PATH, qx::JoinPath(program_, qx::kDataSourceLibraryFile));
    const std::string dict = qx::JoinPath(program_, "Dict");
    fs::copy(std::string(QUARRIX_SOURCE_DATA_DIR) + "/Dict", dict);
    qx::ReplaceFileAtomically(qx::JoinPath(dict, "Dict.ini"),
                              "[Dictionary]\r\nMinWordLen=3\r\nMaxWordLen=" +
                                  std::to_string(max_word_len) + "\r\nWildChar=*\r\n");
    if (!qx::CompleteInstallation(program_).Ok) std::abort();
    db_ = qx::JoinPath(prefix, "db");
    qx::RegistryWriteString(qx::RegRoot::CurrentUser, kKey, "DBPath", db_);
    si_ = std::make_unique<qx::TSI_QX>(program_, kKey);
    if (si_->StartStatus != qx::QX_OK) std::abort();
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
    si_->DeleteZone(zone);
    return {documents, bytes};
  }

 private:
  std::string program_;
  std::string db_;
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

}  // namespace
