// Document storage: storing and reading back descriptor-only documents, as the database does, and
// removing the out-of-date ones after an update's walk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/descriptor.h"
#include "engine/data_base.h"
#include "engine/storage.h"
#include "engine/stored_documents.h"
#include "platform/files.h"

namespace {

// Depends on i alone, so a later call rebuilds the same string for a lookup. The second field
// repeats after 5000 documents, but the file name contains i and keeps descriptors distinct: i =
// 5000 gives "A1|10823|/home/user/Documents/reports/53/report number 5000.txt".
std::string Descriptor(int64_t i) {
  return "A1|" + std::to_string(10823 + i % 5000) + "|/home/user/Documents/reports/" +
         std::to_string(i % 97) + "/report number " + std::to_string(i) + ".txt";
}

// Makes the storage's files and opens it, as a database's first opening does.
bool CreateAndOpen(qx::TStorage& storage) {
  // The second Open runs only if the creating one succeeded.
  return storage.Open(qx::TStorage::kOpenCreate) == qx::QX_OK && storage.Open(0) == qx::QX_OK;
}

std::string FreshFolder() {
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and afterwards
  // pattern holds the real folder name. A failure gives an empty string.
  std::string pattern = (std::filesystem::temp_directory_path() / "quarrix-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : "";
}

void BM_StoreAndReadDescriptors(benchmark::State& state) {
  const int64_t documents = state.range(0);
  double bytes_per_document = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = FreshFolder();
    qx::TStorage storage(folder);
    if (!CreateAndOpen(storage)) state.SkipWithError("open failed");
    state.ResumeTiming();
    for (int64_t i = 0; i < documents; ++i) {
      qx::TRecBlock block;
      block.Add(std::make_unique<qx::TRecString>(1, qx::DESCRIPTOR_FIELD, "", Descriptor(i)));
      if (storage.StoreDocument(block) == 0) state.SkipWithError("store failed");
    }
    // Counts on a new storage numbering its documents from 1 without gaps, which is why each
    // iteration starts in its own folder. Identifier 0 is StoreDocument's failure result.
    for (uint32_t id = 1; id <= documents; ++id) {
      qx::TRecBlock block;
      if (storage.ReadDocument(id, block) != qx::QX_OK) state.SkipWithError("read failed");
      benchmark::DoNotOptimize(block);
    }
    state.PauseTiming();
    if (storage.Close() != qx::QX_OK) state.SkipWithError("close failed");
    // Measured after Close and before the folder is deleted. Each iteration overwrites the figure,
    // so the counter reports the last one.
    const int64_t on_disk = qx::FileSize64(qx::JoinPath(folder, "index")) +
                            qx::FileSize64(qx::JoinPath(folder, "Stor_0.CNK"));
    bytes_per_document = static_cast<double>(on_disk) / static_cast<double>(documents);
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
  // Each document counts twice, once stored and once read: 100000 documents make 200000 items per
  // iteration.
  state.SetItemsProcessed(state.iterations() * documents * 2);
  state.counters["bytes_per_doc"] = bytes_per_document;
}
BENCHMARK(BM_StoreAndReadDescriptors)->Arg(100000)->Unit(benchmark::kMillisecond);

// One storage serves the whole run and keeps growing, with i++ giving every stored document a new
// descriptor. Setup and cleanup lie outside the loop, so the timer needs no pausing.
void BM_Store(benchmark::State& state) {
  const std::string folder = FreshFolder();
  qx::TStorage storage(folder);
  if (!CreateAndOpen(storage)) state.SkipWithError("open failed");
  int64_t i = 0;
  for (auto _ : state) {
    qx::TRecBlock block;
    block.Add(std::make_unique<qx::TRecString>(1, qx::DESCRIPTOR_FIELD, "", Descriptor(i++)));
    benchmark::DoNotOptimize(storage.StoreDocument(block));
  }
  state.SetItemsProcessed(state.iterations());
  if (storage.Close() != qx::QX_OK) state.SkipWithError("close failed");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Store);

}  // namespace

// The end of an update: every stored descriptor read once, the walk's deliveries recorded (every
// tenth document changed, so not delivered as stored), the out-of-date documents found and marked
// removed with one flush. A fresh database of descriptor-only documents for each iteration.
void BM_RemoveOutOfDate(benchmark::State& state) {
  const int64_t documents = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string root = FreshFolder();
    auto database = std::make_unique<qx::TDataBase>(root, "Zone", "Zone", "QXDataServer");
    if (!CreateAndOpen(*database->Storage)) state.SkipWithError("open failed");
    for (int64_t i = 0; i < documents; ++i) {
      qx::TRecBlock block;
      block.Add(std::make_unique<qx::TRecString>(1, qx::DESCRIPTOR_FIELD, "", Descriptor(i)));
      if (database->Storage->StoreDocument(block) == 0) state.SkipWithError("store failed");
    }
    state.ResumeTiming();
    // Built inside the timed part and only after all documents are stored, since reading their
    // descriptors is part of the measured work.
    qx::StoredDocuments stored(*database);
    for (int64_t i = 0; i < documents; ++i) {
      const std::string descriptor = Descriptor(i);
      const bool changed = i % 10 == 0;
      // A changed document keeps its path but gets 1 as second field, a value Descriptor never
      // produces (its range is 10823 to 15822), and is delivered with identifier 0. For i = 20 the
      // stored "A1|10843|..." arrives as "A1|1|...", while i = 21 arrives unchanged with the
      // identifier Find returns.
      stored.Delivered(changed ? "A1|1|" + qx::ParseDescriptor(descriptor).Path : descriptor,
                       changed ? 0 : stored.Find(descriptor));
    }
    uint32_t removed = 0;
    // RemoveDocuments fills removed before the right side compares it. The expected count is exact
    // only when documents is a multiple of ten: 100000 gives 10000, whereas 15 would mark two (0
    // and 10) against an expected one.
    if (database->RemoveDocuments(stored.OutOfDate({}), removed) != qx::QX_OK ||
        removed != static_cast<uint32_t>(documents / 10)) {
      state.SkipWithError("wrong count");
    }
    state.PauseTiming();
    if (database->Storage->Close() != qx::QX_OK) state.SkipWithError("close failed");
    // The database object is destroyed before its folder is deleted, all with the timer paused.
    database.reset();
    std::filesystem::remove_all(root);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * documents);
}
BENCHMARK(BM_RemoveOutOfDate)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
