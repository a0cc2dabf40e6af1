/*
 * Builds the unit step of each of the eight neighbours once, and hands the step ring to the shared
 * turn predictor with its steps copied out oldest first.
 */
#include "skeleton/trace/trace_walk.h"

#include "skeleton/trace/turn_prediction.h"

namespace trace_walk {

const UnitSteps kUnitSteps = [] {
  UnitSteps steps;
  for (int32_t k = 0; k < 8; ++k) steps.step[k] = UnitStep(IntPoint{0, 0}, IntPoint{kNeighbourDx[k], kNeighbourDy[k]});
  return steps;
}();

FloatPoint PredictTurn(FloatPoint heading, const StepRing& ring) {
  // Adding kRingSize keeps the index non-negative; a full ring with writeIndex 2 gives (2 - 5 + 5)
  // % 5 = 2, the slot written next.
  const int32_t oldest = (ring.writeIndex - ring.count + kRingSize) % kRingSize;
  FloatPoint steps[kRingSize];
  for (int32_t i = 0; i < ring.count; ++i) steps[i] = ring.steps[(oldest + i) % kRingSize];
  return ::PredictTurn(heading, steps, ring.count);
}

}  // namespace trace_walk
