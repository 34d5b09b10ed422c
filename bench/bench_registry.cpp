// Reading settings from a hive: a list of n values is read with one list call and n reads, as the
// settings store does. Reads of an unchanged hive reuse its parsed copy, so a whole list must cost
// about n small lookups, not n parses of the file. The parse of the same hive is measured beside
// it for comparison, and one write (lock, read, parse, replace with a flush) for scale.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/hive.h"
#include "platform/registry.h"

namespace {

constexpr std::string_view kListKey = "SOFTWARE\\Pellona\\The Quarrix!\\3.21.1\\Config\\History";

// A machine hive in a fresh temporary folder holding a list of n strings, removed afterwards.
class ListHive {
 public:
  explicit ListHive(int64_t n) {
    folder_ = (std::filesystem::temp_directory_path() / "qx-bench-hive-XXXXXX").string();
    if (!mkdtemp(folder_.data())) std::abort();
    setenv("QUARRIX_MACHINE_HIVE", qx::JoinPath(folder_, "machine.reg").c_str(), 1);
    qx::RegistryEdit(qx::RegRoot::LocalMachine, [n](qx::RegistryEditor& edit) {
      edit.SetDword(kListKey, "Count", static_cast<uint32_t>(n));
      for (int64_t i = 0; i < n; ++i)
        edit.SetString(kListKey, "Data" + std::to_string(i), "query number " + std::to_string(i));
    });
  }
  ~ListHive() {
    unsetenv("QUARRIX_MACHINE_HIVE");
    std::filesystem::remove_all(folder_);
  }
  std::string Text() const {
    std::string text;
    qx::ReadWholeFile(qx::HivePath(qx::RegRoot::LocalMachine), text);
    return text;
  }

 private:
  std::string folder_;
};

void BM_ReadList(benchmark::State& state) {
  const ListHive hive(state.range(0));
  for (auto _ : state) {
    std::vector<std::string> names;
    qx::RegistryListValues(qx::RegRoot::LocalMachine, kListKey, names);
    for (const std::string& name : names) {
      std::string text;
      qx::RegistryReadString(qx::RegRoot::LocalMachine, kListKey, name, text);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadList)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void BM_ParseHive(benchmark::State& state) {
  const ListHive hive(state.range(0));
  const std::string text = hive.Text();
  for (auto _ : state) benchmark::DoNotOptimize(qx::Hive::Parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseHive)->Arg(10)->Arg(1000);

void BM_WriteValue(benchmark::State& state) {
  const ListHive hive(state.range(0));
  for (auto _ : state)
    qx::RegistryWriteString(qx::RegRoot::LocalMachine, kListKey, "Data0", "changed");
}
BENCHMARK(BM_WriteValue)->Arg(10)->Arg(1000);

}  // namespace
