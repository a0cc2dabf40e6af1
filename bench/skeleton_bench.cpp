// Per-frame cost of the skeleton stages on text-like masks at HD and UHD.
#include <benchmark/benchmark.h>

#include "bench/simple_extraction_timing.h"
#include "bench/synthetic_text.h"
#include "skeleton/mask/distance_field.h"
#include "skeleton/mask/thinning.h"

namespace {

// A text mask at the width and height given as the benchmark's two arguments.
ByteMask BenchMask(const benchmark::State& state) {
  return synthetic_text::MakeTextMask(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)), 1);
}

void BM_ThinZhangSuen(benchmark::State& state) {
  const ByteMask original = BenchMask(state);
  for (auto _ : state) {
    // ThinZhangSuen thins in place, so every iteration needs a fresh copy of the mask, made with
    // the timing paused.
    state.PauseTiming();
    ByteMask mask = original;
    state.ResumeTiming();
    ThinZhangSuen(mask);
    benchmark::DoNotOptimize(mask.cells.data());
  }
}

void BM_DistanceTransform(benchmark::State& state) {
  const ByteMask mask = BenchMask(state);
  // The field is created once and refilled by DistanceTransform on every iteration.
  DistanceField field;
  for (auto _ : state) {
    DistanceTransform(mask, field);
    benchmark::DoNotOptimize(field.values.data());
  }
}

void BM_ExtractChainsSimple(benchmark::State& state) {
  // Thinned once before timing; TimeSimpleExtraction times only the chain extraction.
  ByteMask skeleton = BenchMask(state);
  ThinZhangSuen(skeleton);
  TimeSimpleExtraction(state, skeleton);
}

// HD and UHD, reported in milliseconds.
void FrameSizes(benchmark::internal::Benchmark* bench) {
  bench->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_ThinZhangSuen)->Apply(FrameSizes);
BENCHMARK(BM_DistanceTransform)->Apply(FrameSizes);
BENCHMARK(BM_ExtractChainsSimple)->Apply(FrameSizes);
