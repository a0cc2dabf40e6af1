// One traced stroke of the skeleton.
#pragma once

#include <cstdint>
#include <vector>

#include "skeleton/points.h"

struct ChainRecord {
  std::vector<IntPoint> points;   // pixels in drawing order
  // The Bezier handles of a fitted chain, one per point and relative to it:
  // inT the handle the curve arrives along, outT the one it leaves along.
  // Empty when the chain carries no fitted curve; see ChainHasHandles.
  std::vector<FloatPoint> inT;
  std::vector<FloatPoint> outT;
  std::vector<FloatPoint> fpoints;  // sub-pixel positions; see ChainHasFloatPoints
  bool closed = false;
};

// Whether `fpoints` holds the chain's positions: only when sized like
// `points`. A stage that moves the integer points without the float ones
// leaves them stale, and this is how every reader tells.
inline bool ChainHasFloatPoints(const ChainRecord& chain) { return chain.fpoints.size() == chain.points.size(); }

// Whether `inT` and `outT` are the chain's fitted handles: likewise only when
// both are sized like `points`.
inline bool ChainHasHandles(const ChainRecord& chain) {
  return chain.inT.size() == chain.points.size() && chain.outT.size() == chain.points.size();
}
