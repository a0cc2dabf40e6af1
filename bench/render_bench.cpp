// The whole render of one frame of thick text at 8 bits, HD and UHD, Reveal
// Progress 50 and otherwise the effect's own defaults (from its parameter
// setup, through the reference host), analysed anew and with the analysis of
// the previous frame reused, plus the stage groups on their own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench/bench_host.h"
#include "bench/synthetic_text.h"
#include "host/commands/command_params.h"
#include "host/frames/frame_buffer.h"
#include "model/read_render_settings.h"
#include "render/analysis/analysis_reuse.h"
#include "render/analysis/analysis_stages.h"
#include "render/analysis/layer_sampling.h"
#include "render/drawing/stroke_drawing.h"
#include "render/render_command.h"
#include "skeleton/mask/mask_closing.h"
#include "skeleton/mask/skeleton_cleanup.h"
#include "skeleton/mask/thinning.h"

namespace {

using bench_host::BenchHost;

// One text frame with the settings the host would pass for it.
struct BenchFrame {
  // Text cells are 255 in all four bytes; every other pixel is left as MakeFrame made it.
  OwnedFrame input;
  OwnedFrame output;
  // Read once, from the host's parameters as they stand when this frame size is first asked for,
  // and reused by every benchmark at that size.
  RenderSettings settings;
};

// Frames are cached by the width and height arguments, so every benchmark at one size shares one
// input, output and settings; the first call per size builds them, and that cost falls outside any
// timed loop.
BenchFrame& Frame(const benchmark::State& state) {
  static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<BenchFrame>> frames;
  std::unique_ptr<BenchFrame>& frame = frames[{state.range(0), state.range(1)}];
  if (frame == nullptr) {
    const ByteMask text = synthetic_text::MakeTextMask(static_cast<int32_t>(state.range(0)),
                                                       static_cast<int32_t>(state.range(1)), 1);
    frame = std::make_unique<BenchFrame>();
    frame->input = MakeFrame(text.width, text.height, 8);
    frame->output = MakeFrame(text.width, text.height, 8);
    for (size_t i = 0; i < text.cells.size(); ++i) {
      // Each mask cell i maps to the four bytes starting at i * 4, so cell 10 fills bytes 40 to
      // 43.
      if (text.cells[i] != 0) std::fill_n(frame->input.storage.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, 255);
    }
    ReferenceHost& host = BenchHost();
    HostFrame input = FrameView(frame->input);
    // The instance's layer size is set to this frame's size before its parameters are prepared,
    // and the prepared parameters are given back once the settings are read.
    SetLayerSize(host.instance, input.width, input.height);
    CommandParams params = PrepareCommandParams(host.instance, &input);
    frame->settings = ReadRenderSettings(params.pointers.data());
    TakeBackCommandParams(host.instance, params);
  }
  return *frame;
}

// Samples the input with the frame's channel, invert and threshold settings, then closes the mask
// over 3 by 3; this is the first stage that the later stage benchmarks build on.
ByteMask SampledAndClosed(BenchFrame& f) {
  const RenderSettings& s = f.settings;
  ByteMask mask = SampleLayerMask(FrameView(f.input), s.channel, s.invertInput, s.threshold);
  CloseMask3x3(mask);
  return mask;
}

// Render in this process (the module's twin), so that reuse can be chosen.
void RenderWhole(benchmark::State& state, bool reuse) {
  BenchFrame& f = Frame(state);
  const HostFrame input = FrameView(f.input);
  HostFrame output = FrameView(f.output);
  // Reuse is set only for this loop and turned back on afterwards, so a benchmark that follows
  // does not inherit the off state.
  SetAnalysisReuse(reuse);
  for (auto _ : state) {
    if (bench_host::RenderInProcess(input, output) != kHostErrorNone) state.SkipWithError("render failed");
    benchmark::DoNotOptimize(f.output.storage.data());
  }
  SetAnalysisReuse(true);
}

// Every frame analysed anew: the cost of a frame whose picture changed.
void BM_RenderWhole(benchmark::State& state) { RenderWhole(state, false); }

// The analysis of the previous frame reused: the cost of a write-on frame.
void BM_RenderWholeReused(benchmark::State& state) { RenderWhole(state, true); }

void BM_RenderSamplingAndClosing(benchmark::State& state) {
  BenchFrame& f = Frame(state);
  for (auto _ : state) {
    ByteMask mask = SampledAndClosed(f);
    benchmark::DoNotOptimize(mask.cells.data());
  }
}

void BM_RenderDistanceField(benchmark::State& state) {
  BenchFrame& f = Frame(state);
  // Sampling and closing run once, outside the loop; the field is refilled by DistanceTransform on
  // every iteration.
  const ByteMask closed = SampledAndClosed(f);
  DistanceField field;
  for (auto _ : state) {
    DistanceTransform(closed, field);
    benchmark::DoNotOptimize(field.values.data());
  }
}

void BM_RenderThinningAndCleanUp(benchmark::State& state) {
  BenchFrame& f = Frame(state);
  const ByteMask closed = SampledAndClosed(f);
  DistanceField field;
  // The field is taken from the closed mask before thinning, which is what CleanSkeleton is given
  // here.
  DistanceTransform(closed, field);
  for (auto _ : state) {
    // Thinning changes the mask in place, so each iteration starts from an untimed copy of the
    // closed mask.
    state.PauseTiming();
    ByteMask mask = closed;
    state.ResumeTiming();
    ThinZhangSuen(mask);
    CleanSkeleton(mask, field, SkeletonCleanupOf(f.settings.analysis));
    benchmark::DoNotOptimize(mask.cells.data());
  }
}

// Corner pass, small shapes, spurs and end trimming on the thinned mask.
void BM_RenderCleanUp(benchmark::State& state) {
  BenchFrame& f = Frame(state);
  ByteMask thinned = SampledAndClosed(f);
  DistanceField field;
  // The field has to come from the mask before ThinZhangSuen rewrites it in place on the next
  // line.
  DistanceTransform(thinned, field);
  ThinZhangSuen(thinned);
  for (auto _ : state) {
    state.PauseTiming();
    // CleanSkeleton changes the mask in place, so the thinned mask is copied outside the timing.
    ByteMask mask = thinned;
    state.ResumeTiming();
    CleanSkeleton(mask, field, SkeletonCleanupOf(f.settings.analysis));
    benchmark::DoNotOptimize(mask.cells.data());
  }
}

void BM_RenderExtractionAndOrdering(benchmark::State& state) {
  BenchFrame& f = Frame(state);
  // The analysis runs once, so the loop times only chain extraction, ordering and shaping on its
  // skeleton and field.
  const RenderAnalysis analysis = AnalyseLayer(f.settings, FrameView(f.input), false);
  // An empty draw-order table is passed.
  const DrawOrderBlob noTable{};
  size_t chainCount = 0;
  for (auto _ : state) {
    std::vector<ChainRecord> chains =
        ExtractOrderAndShapeChains(analysis.skeleton, analysis.field, f.settings.analysis, noTable);
    chainCount = chains.size();
    benchmark::DoNotOptimize(chains.data());
  }
  state.counters["chains"] = static_cast<double>(chainCount);
}

void BM_RenderDrawing(benchmark::State& state) {
  BenchFrame& f = Frame(state);
  const HostFrame input = FrameView(f.input);
  HostFrame output = FrameView(f.output);
  const RenderAnalysis analysis = AnalyseLayer(f.settings, input, false);
  // The frame state is built once, so only drawing is timed; each iteration draws over the same
  // output buffer.
  const RenderFrameState frame = MakeFrameState(analysis, input, output);
  for (auto _ : state) {
    DrawRenderOutput(f.settings, frame);
    benchmark::DoNotOptimize(f.output.storage.data());
  }
}

// HD and UHD, reported in milliseconds.
void FrameSizes(benchmark::internal::Benchmark* bench) {
  bench->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

}  // namespace

// Each benchmark below runs at both frame sizes.
BENCHMARK(BM_RenderWhole)->Apply(FrameSizes);
BENCHMARK(BM_RenderWholeReused)->Apply(FrameSizes);
BENCHMARK(BM_RenderSamplingAndClosing)->Apply(FrameSizes);
BENCHMARK(BM_RenderDistanceField)->Apply(FrameSizes);
BENCHMARK(BM_RenderThinningAndCleanUp)->Apply(FrameSizes);
BENCHMARK(BM_RenderCleanUp)->Apply(FrameSizes);
BENCHMARK(BM_RenderExtractionAndOrdering)->Apply(FrameSizes);
BENCHMARK(BM_RenderDrawing)->Apply(FrameSizes);
