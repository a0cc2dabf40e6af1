// The one door through which the reference host reaches the effect in its
// own process. Renders, buttons and windows go through the module's entry
// point; `spindrel analyse`, the session's chain numbers and the chain
// count after a render need what the analysis found, which the module
// keeps to itself, so the command line runs the same analysis stages here,
// on the parameter array the host builds for a render. It also hands on
// what the host's checks and messages must know of the effect's data: the
// largest chain number the saved Draw Order holds, and the words of the
// effect's dialogs, which the host's desktop stand-in accepts.
//
// The analysis comes as plain values of its own: the host sees nothing of
// the effect's types.
#pragma once

#include <cstdint>
#include <vector>

#include "host_interface/host_param_def.h"
#include "host_interface/host_records.h"
#include "model/dialog_texts.h"

// A pixel of the analysed layer, and a position between pixels.
struct AnalysisPixel {
  int32_t x = 0;
  int32_t y = 0;
};
struct AnalysisPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// Row-major cells, the cell of (x, y) at y * width + x; nonzero where set.
struct AnalysisMask {
  std::vector<uint8_t> cells;
  int32_t width = 0;
  int32_t height = 0;
};

struct AnalysedChain {
  std::vector<AnalysisPixel> points;   // in drawing order
  std::vector<AnalysisPoint> fpoints;  // sub-pixel positions, one per point; empty when it has none
  bool closed = false;
};

struct InProcessAnalysis {
  int32_t maskWidth = 0;  // the analysed layer's size; chain coordinates are its pixels
  int32_t maskHeight = 0;
  AnalysisMask sampledMask;  // the layer against the threshold; only when intermediates are kept
  AnalysisMask closedMask;   // after the 3x3 closing; only when intermediates are kept
  std::vector<float> distanceField;  // of the closed mask, row-major
  AnalysisMask skeleton;             // thinned and cleaned: the skeleton that was traced
  std::vector<AnalysedChain> chains;  // final order; position = chain number - 1
  std::vector<int32_t> labels;        // the chain numbers, one per chain
};

// Every analysis stage of a render of `params` (the input layer is
// parameter 0), computed anew: the Map Layer when one is chosen and has
// pixels sampled, analysed with the saved draw-order table, then the
// pending selection merge, numbered after it. Checkouts and the merge's
// change flag go through `in` and `params` as in a render.
InProcessAnalysis RunAnalysisStages(const HostInData& in, HostParamDef* params[], bool keepIntermediates);

// The largest chain number the saved Draw Order holds.
int32_t LargestDrawOrderChainNumber();
