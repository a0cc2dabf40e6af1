/*
 * Runs the analysis stages in a fixed order on one sampled mask: 3x3 closing, distance field with
 * thinning, skeleton clean-up, then chain extraction, ordering, saved edits and shaping.
 * RenderAnalysis carries each stage's result, and the sampled and closed masks are copied out only
 * when intermediates are kept.
 */
#include "render/analysis/analysis_stages.h"

#include <cstring>
#include <utility>

#include "render/analysis/chain_edits.h"
#include "render/analysis/chain_extraction.h"
#include "render/analysis/chain_ordering.h"
#include "render/analysis/chain_shaping.h"
#include "render/analysis/layer_sampling.h"
#include "skeleton/mask/mask_closing.h"

SkeletonCleanup SkeletonCleanupOf(const AnalysisSettings& settings) {
  return SkeletonCleanup{settings.minShapeArea, settings.spurPrune, settings.smoothIterations};
}

std::vector<ChainRecord> ExtractOrderAndShapeChains(const ByteMask& skeleton, const DistanceField& field,
                                                    const AnalysisSettings& settings, const DrawOrderBlob& drawOrder) {
  // Sorting comes before the slots, and merges before reverses, so each slot's chain number refers
  // to positions as they stand after the preceding step.
  std::vector<ChainRecord> chains = ExtractRenderChains(skeleton, settings);
  SortChainsByStartDistance(chains, settings.startX, settings.startY);
  ApplyMergeSlots(chains, settings.mergeSlots, settings.autoFlip);
  ApplyReverseSlots(chains, settings.reverseSlots);
  ApplyDrawOrderTable(chains, drawOrder);
  ShapeChains(chains, field, settings);
  return chains;
}

RenderAnalysis AnalyseToShapedChains(const AnalysisSettings& settings, ByteMask sampled,
                                     const DrawOrderBlob& drawOrder, bool keepIntermediates) {
  RenderAnalysis a;
  a.maskWidth = sampled.width;
  a.maskHeight = sampled.height;
  // Copied before the move below empties `sampled`.
  if (keepIntermediates) a.sampledMask = sampled;
  a.skeleton = std::move(sampled);

  CloseMask3x3(a.skeleton);
  // Taken before thinning rewrites the mask in place.
  if (keepIntermediates) a.closedMask = a.skeleton;
  ComputeFieldAndThin(a.skeleton, a.field);
  CleanSkeleton(a.skeleton, a.field, SkeletonCleanupOf(settings));

  a.chains = ExtractOrderAndShapeChains(a.skeleton, a.field, settings, drawOrder);
  a.labels = ChainLabels(a.chains.size());
  return a;
}

RenderAnalysis AnalyseLayer(const RenderSettings& settings, const HostFrame& layer, bool keepIntermediates) {
  DrawOrderBlob noTable;
  // A zeroed table has count 0, which ApplyDrawOrderTable treats as no table.
  std::memset(&noTable, 0, sizeof noTable);
  return AnalyseToShapedChains(settings.analysis,
                               SampleLayerMask(layer, settings.channel, settings.invertInput, settings.threshold),
                               noTable, keepIntermediates);
}
