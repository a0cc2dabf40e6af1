// What render and analyse say on standard error once they succeeded: one
// line on what was written and how many chains the last frame had, and one
// hint line when that frame likely went wrong (nothing traced, or the
// background traced instead of the shapes), naming what to try.
#pragma once

#include <cstdint>
#include <string>

#include "render/in_process_analysis.h"

struct TraceCount {
  bool counted = false;
  std::string notCounted;    // why, when not counted: "the module is another program's"
  uint64_t chains = 0;
  uint64_t shapePixels = 0;  // of the closed mask the skeleton is traced from
  uint64_t layerPixels = 0;  // of the analysed layer
};

TraceCount CountTrace(const InProcessAnalysis& analysis);

// "spindrel: wrote WHAT; FRAME has N chains" (`frameName`: "the frame", "the
// last frame"), then the hint line when one is due; each ends in a newline.
std::string TraceSummaryText(const std::string& written, const std::string& frameName, const TraceCount& count);
