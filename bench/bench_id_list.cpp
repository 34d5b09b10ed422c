// Union and intersection of identifier lists: both must grow linearly with the list sizes.
// Each run unites or intersects a list of n identifiers with one that shares half of them.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/id_list.h"

namespace {

// Lists 1..n and n/2+1..n+n/2, both in descending order as a word index may deliver them.
struct OverlappingHalves {
  qx::TIDList target;
  qx::TIDList source;

  explicit OverlappingHalves(int64_t n) {
    const auto count = static_cast<uint32_t>(n);
    for (uint32_t id = count; id >= 1; --id) target.Add(id);
    for (uint32_t id = count + count / 2; id > count / 2; --id) source.Add(id);
  }
};

template <void (*Operation)(qx::TIDList&, const qx::TIDList&)>
void BM_Operation(benchmark::State& state) {
  const OverlappingHalves lists(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    qx::TIDList target = lists.target;
    state.ResumeTiming();
    Operation(target, lists.source);
    benchmark::DoNotOptimize(target.Count());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_IDListUnion(benchmark::State& state) { BM_Operation<qx::IDListUnion>(state); }
void BM_IDListIntersect(benchmark::State& state) { BM_Operation<qx::IDListIntersect>(state); }

BENCHMARK(BM_IDListUnion)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_IDListIntersect)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
