/*
 * Runs the same analysis stages a render runs and converts the result into the plain structs of
 * the header, so the caller sees none of the effect's types. RunAnalysisStages reads the settings
 * and the saved draw order, samples the analysed layer, shapes the chains, applies the pending
 * selection merge and only then numbers the chains. The Handed helpers then move the masks and the
 * distance field out of the analysis and copy each chain's points field by field.
 */
#include "render/in_process_analysis.h"

#include <utility>

#include "model/chain_blobs.h"
#include "model/param_ids.h"
#include "model/read_render_settings.h"
#include "render/analysis/analysis_stages.h"
#include "render/analysis/chain_ordering.h"
#include "render/render_command.h"

namespace {

// The cells are moved, so the source mask is left without its cells; width and height are copied.
AnalysisMask HandedMask(ByteMask&& mask) { return {std::move(mask.cells), mask.width, mask.height}; }

AnalysedChain HandedChain(const ChainRecord& chain) {
  AnalysedChain handed;
  handed.points.reserve(chain.points.size());
  for (const IntPoint& p : chain.points) handed.points.push_back({p.x, p.y});
  // Sub-pixel positions are handed on only when sized like the points, so a chain of 5 points with
  // 3 stale fpoints arrives with none; the Bezier handles are never handed on.
  if (ChainHasFloatPoints(chain)) {
    handed.fpoints.reserve(chain.fpoints.size());
    for (const FloatPoint& p : chain.fpoints) handed.fpoints.push_back({p.x, p.y});
  }
  handed.closed = chain.closed;
  return handed;
}

// Consumes the analysis: its masks and field values are moved out, while its chains are copied
// through HandedChain.
InProcessAnalysis Handed(RenderAnalysis&& analysis) {
  InProcessAnalysis handed;
  handed.maskWidth = analysis.maskWidth;
  handed.maskHeight = analysis.maskHeight;
  handed.sampledMask = HandedMask(std::move(analysis.sampledMask));
  handed.closedMask = HandedMask(std::move(analysis.closedMask));
  handed.distanceField = std::move(analysis.field.values);
  handed.skeleton = HandedMask(std::move(analysis.skeleton));
  handed.chains.reserve(analysis.chains.size());
  for (const ChainRecord& chain : analysis.chains) handed.chains.push_back(HandedChain(chain));
  handed.labels = std::move(analysis.labels);
  return handed;
}

}  // namespace

InProcessAnalysis RunAnalysisStages(const HostInData& in, HostParamDef* params[], bool keepIntermediates) {
  const RenderSettings settings = ReadRenderSettings(params);
  const DrawOrderBlob drawOrder = ReadSavedDrawOrder(in, params);
  // keepIntermediates is passed straight through, and unlike Render the skeleton is not cleared
  // when chains exist.
  RenderAnalysis analysis =
      AnalyseToShapedChains(settings.analysis, SampleAnalysedLayer(in, params[PARAM_INPUT]->u.layer, settings),
                            drawOrder, keepIntermediates);
  // The merge works directly on this call's own analysis, since nothing here is shared with a
  // cache.
  ApplySavedSelectionMerge(in, params, analysis.chains, settings.analysis.autoFlip);
  // Numbered after the pending merge, so there is exactly one label per chain.
  analysis.labels = ChainLabels(analysis.chains.size());
  return Handed(std::move(analysis));
}

int32_t LargestDrawOrderChainNumber() { return kMaxDrawOrderNumber; }
