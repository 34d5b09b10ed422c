// Union and intersection of identifier lists: both must grow linearly with the list sizes.
// Each run unites or intersects a list of n identifiers with one that shares half of them. Dense
// lists hold consecutive identifiers (as storage hands them out); sparse ones every 1000th
// identifier, which takes the hash table path.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "common/id_list.h"

namespace {

// Lists of the identifiers 1..n and n/2+1..n+n/2 times the stride, both in descending order as a
// word index may deliver them.
struct OverlappingHalves {
  qx::TIDList target;
  qx::TIDList source;

  OverlappingHalves(int64_t n, uint32_t stride) {
    const auto count = static_cast<uint32_t>(n);
    for (uint32_t i = count; i >= 1; --i) target.Add(i * stride);
    for (uint32_t i = count + count / 2; i > count / 2; --i) source.Add(i * stride);
  }
};

template <void (*Operation)(qx::TIDList&, const qx::TIDList&), uint32_t Stride>
void BM_Operation(benchmark::State& state) {
  const OverlappingHalves lists(state.range(0), Stride);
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

void BM_IDListUnion(benchmark::State& state) { BM_Operation<qx::IDListUnion, 1>(state); }
void BM_IDListIntersect(benchmark::State& state) { BM_Operation<qx::IDListIntersect, 1>(state); }
void BM_IDListUnionSparse(benchmark::State& state) { BM_Operation<qx::IDListUnion, 1000>(state); }
void BM_IDListIntersectSparse(benchmark::State& state) {
  BM_Operation<qx::IDListIntersect, 1000>(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)
      ->Range(10'000, 1'000'000)
      ->Unit(benchmark::kMillisecond)
      ->Complexity(benchmark::oN);
}

BENCHMARK(BM_IDListUnion)->Apply(Sizes);
BENCHMARK(BM_IDListIntersect)->Apply(Sizes);
BENCHMARK(BM_IDListUnionSparse)->Apply(Sizes);
BENCHMARK(BM_IDListIntersectSparse)->Apply(Sizes);

}  // namespace
