/*
 * Handles one render: it samples the analysed layer and keys the analysis on the mask, the
 * settings, the draw order and the downsample factors, so ReuseOrAnalyse can hand back a shared,
 * read-only result. It applies any pending selection merge to a private copy of the chains,
 * publishes them and raises the UI refresh flag, then draws when there is a frame to fill. The
 * sampling, draw-order and merge helpers are also called by the in-process analysis.
 */
#include "render/render_command.h"

#include <cstring>
#include <memory>
#include <utility>

#include "host_interface/host_commands.h"
#include "host_interface/host_scopes.h"
#include "model/param_ids.h"
#include "model/read_render_settings.h"
#include "render/analysis/analysis_inputs.h"
#include "render/analysis/analysis_reuse.h"
#include "render/analysis/chain_cache.h"
#include "render/analysis/chain_edits.h"
#include "render/analysis/chain_ordering.h"
#include "render/analysis/layer_sampling.h"
#include "render/drawing/particles.h"
#include "render/drawing/stroke_drawing.h"

HostError Render(HostInData* in, HostOutData* out, HostParamDef* params[], HostFrame* output,
                 const HostFrame* source) {
  const RenderSettings settings = ReadRenderSettings(params);
  // The layer drawn over or revealed stays the input layer even when a Map Layer is analysed.
  const HostFrame& input = source != nullptr ? *source : params[PARAM_INPUT]->u.layer;

  ByteMask sampled = SampleAnalysedLayer(*in, input, settings);
  const DrawOrderBlob drawOrder = ReadSavedDrawOrder(*in, params);
  // A change in any part of the key, including the downsample factors, makes the analysis run
  // again.
  const AnalysisKey key =
      MakeAnalysisKey(sampled, settings.analysis, drawOrder, in->downsampleX, in->downsampleY);
  // The lambda runs only when no matching analysis is stored; it moves `sampled`, so the mask must
  // not be read after this call.
  const std::shared_ptr<const RenderAnalysis> analysis = ReuseOrAnalyse(key, [&] {
    RenderAnalysis shaped = AnalyseToShapedChains(settings.analysis, std::move(sampled), drawOrder, false);
    // The skeleton is drawn only when there are no chains (a merge never empties the list).
    if (!shaped.chains.empty()) shaped.skeleton = ByteMask{};
    return shaped;
  });

  // The pending selection merge works on this render's own copy of the chains.
  std::vector<ChainRecord> merged;
  bool mergedHere = false;
  // The shared analysis is const, so the lambda copies its chains into `merged` only when a merge
  // is pending, and mergedHere records which list is current.
  ApplySavedSelectionMerge(
      *in, params,
      [&]() -> std::vector<ChainRecord>& {
        merged = analysis->chains;
        mergedHere = true;
        return merged;
      },
      settings.analysis.autoFlip);
  const std::vector<ChainRecord>& chains = mergedHere ? merged : analysis->chains;
  // A merge changes the chain count, so the merged list gets fresh labels; otherwise the
  // analysis's own labels are used through MakeFrameState.
  const std::vector<int32_t> mergedLabels = mergedHere ? ChainLabels(merged.size()) : std::vector<int32_t>{};

  const HostPixel8& line = settings.lineColor;
  PublishChainCache(chains, analysis->maskWidth, analysis->maskHeight, settings.lineWidth,
                    {line.red, line.green, line.blue});
  out->outFlags |= kOutFlagRefreshUI;

  // Returns only after publishing, so the overlay and buttons get the chains even when there is no
  // frame to draw.
  if (output == nullptr || output->pixels == nullptr) return kHostErrorNone;
  RenderFrameState frame = MakeFrameState(*analysis, input, *output);
  // `merged` and `mergedLabels` live until Render returns, so these pointers stay valid through
  // drawing.
  if (mergedHere) {
    frame.chains = &merged;
    frame.labels = &mergedLabels;
  }
  DrawRenderOutput(settings, frame);
  if (settings.particlesEnabled) DrawParticles(settings, frame);
  return kHostErrorNone;
}

ByteMask SampleAnalysedLayer(const HostInData& in, const HostFrame& input, const RenderSettings& settings) {
  const ScopedParamCheckout mapLayer(in, PARAM_MAP_LAYER);
  // Falls back to the input layer when the Map Layer was not checked out or has no pixels.
  const HostFrame& analysed = mapLayer.checkedOut && mapLayer.param.u.layer.pixels != nullptr ? mapLayer.param.u.layer : input;
  return SampleLayerMask(analysed, settings.channel, settings.invertInput, settings.threshold);
}

RenderFrameState MakeFrameState(const RenderAnalysis& analysis, const HostFrame& source, HostFrame& output) {
  RenderFrameState frame;
  frame.source = &source;
  frame.output = &output;
  frame.chains = &analysis.chains;
  frame.labels = &analysis.labels;
  frame.field = &analysis.field;
  frame.skeleton = &analysis.skeleton;
  frame.maskWidth = analysis.maskWidth;
  frame.maskHeight = analysis.maskHeight;
  return frame;
}

DrawOrderBlob ReadSavedDrawOrder(const HostInData& in, HostParamDef* params[]) {
  DrawOrderBlob table;
  // Zeroing first is what gives the count of 0 when the handle, the utilities or the locked data
  // is missing.
  std::memset(&table, 0, sizeof table);
  const HostHandle handle = params[PARAM_DRAW_ORDER]->u.arbitrary.valueHandle;
  if (handle == nullptr || in.utils == nullptr) return table;
  const ScopedHandleLock block(*in.utils, handle);
  if (block.data != nullptr) std::memcpy(&table, block.data, sizeof table);
  return table;
}

void ApplySavedSelectionMerge(const HostInData& in, HostParamDef* params[],
                              const std::function<std::vector<ChainRecord>&()>& chains, bool autoFlip) {
  const ScopedParamCheckout record(in, PARAM_CHAIN_SELECTION);
  if (!record.checkedOut) return;
  const HostHandle handle = record.param.u.arbitrary.valueHandle;
  if (handle == nullptr) return;
  const ScopedHandleLock block(*in.utils, handle);
  if (block.data == nullptr) return;
  ChainSelectionBlob selection;
  std::memcpy(&selection, block.data, sizeof selection);
  // With no pending request the callback is never called, so Render makes no copy of the chains.
  if (selection.mergePending == 0) return;
  // The change flag is set only when the merge reports it changed something.
  if (ApplyPendingSelectionMerge(chains(), autoFlip, selection)) {
    params[PARAM_CHAIN_SELECTION]->changeFlags = kParamChangeFlagChangedValue;
  }
  // The record is written back whatever the merge returned, so any change it made to `selection`
  // is stored in the block.
  std::memcpy(block.data, &selection, sizeof selection);
}

void ApplySavedSelectionMerge(const HostInData& in, HostParamDef* params[], std::vector<ChainRecord>& chains,
                              bool autoFlip) {
  // Wraps the list in a callback that always hands it over.
  ApplySavedSelectionMerge(in, params, [&]() -> std::vector<ChainRecord>& { return chains; }, autoFlip);
}
