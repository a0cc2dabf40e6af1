/*
 * Estimates a run's peak memory from a RunMemoryPlan by adding fixed, per-output, per-pixel,
 * per-render and per-analysis terms, then finds how many renders at once stay under a limit, and
 * formats byte counts for messages. RendersThatFit only varies the render count of a copied plan
 * passed to EstimateRunBytes.
 */
#include "host/cli/run_memory.h"

#include <cstdio>

#include "host/frames/frame_buffer.h"

namespace {

constexpr uint64_t kImageBytesPerPixel = 4;  // 8-bit RGBA
// A PNG file holds at most about as many bytes as its pixels: 8-bit RGBA,
// or 16-bit at the deeper depths.
constexpr uint64_t kPngBytesPerPixel = 4;
constexpr uint64_t kWidePngBytesPerPixel = 8;

}  // namespace

uint64_t EstimateRunBytes(const RunMemoryPlan& plan) {
  const auto frameBytes = static_cast<uint64_t>(DepthPixelBytes(plan.depth));
  // Above depth 8 the PNG term doubles to 8 bytes a pixel.
  const uint64_t pngBytes = plan.depth > 8 ? kWidePngBytesPerPixel : kPngBytesPerPixel;
  // With F frame bytes a pixel, depth 16 gives perRender = F + 64 + 4 + 8 = F + 76.
  const uint64_t perRender = frameBytes + kRenderWorkBytesPerPixel + kImageBytesPerPixel + pngBytes;
  return kProcessBaseBytes + plan.outputs * kBytesPerOutput + plan.outputPathBytes +
         plan.inputPixels * (kImageBytesPerPixel + frameBytes) +
         (plan.mapPixels + plan.heldFramePixels) * frameBytes + plan.windowPixels * kWindowBytesPerPixel +
         static_cast<uint64_t>(plan.renders) * plan.inputPixels * perRender +
         static_cast<uint64_t>(plan.analyses) * plan.inputPixels * kAnalysisWorkBytesPerPixel;
}

int32_t RendersThatFit(const RunMemoryPlan& plan, uint64_t limitBytes) {
  // A limit of 0 means unknown, so every requested render is allowed without estimating.
  if (limitBytes == 0) return plan.renders;
  int32_t renders = plan.renders;
  RunMemoryPlan trial = plan;
  // Counts down from plan.renders and stops at the first count that fits; when none fits the loop
  // runs out at 0, which is returned without being estimated.
  for (; renders > 0; --renders) {
    trial.renders = renders;
    if (EstimateRunBytes(trial) <= limitBytes) break;
  }
  return renders;
}

std::string ByteCountText(uint64_t bytes) {
  char text[32];
  // 43,200,000,000 bytes gives "43.2 GB"; below a billion, megabytes round up, so 512,000,001
  // gives "513 MB".
  if (bytes >= 1000000000) {
    std::snprintf(text, sizeof(text), "%.1f GB", static_cast<double>(bytes) / 1e9);
  } else {
    std::snprintf(text, sizeof(text), "%llu MB", static_cast<unsigned long long>((bytes + 999999) / 1000000));
  }
  return text;
}
