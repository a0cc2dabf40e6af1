// The settings the analysis reads, from the closing to the shaping: clean-up,
// extraction, orientation and sort, merge and reverse slots and shaping, and
// Auto-Flip for the pending selection merge. The analysis takes these and
// nothing else, so its reuse key (render/analysis/analysis_inputs.h) is
// simply their bytes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "model/param_ids.h"

struct MergeSlot {
  int32_t chainA = 0;  // 1-based chain numbers, 0 = off
  int32_t chainB = 0;
};

// No byte of the struct may be padding: the reuse key copies it whole, and a
// padding byte would hold whatever was there. The compiler refuses a layout
// that pads; a new member goes among those of its size.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wpadded"
struct AnalysisSettings {
  int32_t smoothIterations = 1;
  float gapClose = 20.0f;
  float minChainLength = 20.0f;
  int32_t minShapeArea = 0;
  int32_t spurPrune = 0;
  float fitTolerance = 2.5f;
  int32_t subdivide = 0;
  float junctionBias = 0.0f;
  float startX = 0.0f;
  float startY = 0.0f;
  MergeSlot mergeSlots[kMergeSlotCount] = {};
  int32_t reverseSlots[kMergeSlotCount] = {};

  bool useBezierFit = false;
  bool smartJunctionTracing = true;
  bool autoFlip = true;
  bool mergeByShape = false;
  bool directionalStart = false;
  uint8_t zeroTail[3] = {};  // fills the last word, so that no byte is padding
};
#pragma GCC diagnostic pop

static_assert(std::is_trivially_copyable_v<AnalysisSettings>);
