/*
 * Sets where each chain starts and in what order chains come, measured from a start point.
 * OrientChains uses ChainOrderKey for open and closed chains, while PointOpenChainsAtStart and
 * SortChainsByStartDistance use the plain squared distance to the start.
 */
#include "render/analysis/chain_ordering.h"

#include <algorithm>
#include <cstddef>

#include "skeleton/curve/chain_operations.h"

namespace {

float SquaredDistance(IntPoint p, float x, float y) { return SquaredDistance(ToFloatPoint(p), FloatPoint{x, y}); }

void OrientClosedChain(ChainRecord& chain, FloatPoint start) {
  std::vector<IntPoint>& points = chain.points;
  // A closed chain repeats its first point at the end; that copy is dropped for the rotation and
  // added back afterwards.
  if (PointsEqual(points.front(), points.back())) points.pop_back();
  if (points.size() < 3) return;
  size_t best = 0;
  float bestKey = 1.0e30f;
  for (size_t i = 0; i < points.size(); ++i) {
    const float key = ChainOrderKey(start, kOrderKeyYWeight, points[i]);
    if (key < bestKey) {
      bestKey = key;
      best = i;
    }
  }
  std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(best), points.end());
  // The walk must not head right from the start. Example: square (0,0),(1,0),(1,1),(0,1) with
  // (0,0) of least key becomes (0,0),(0,1),(1,1),(1,0),(0,0).
  if (points[1].x > points[0].x) std::reverse(points.begin() + 1, points.end());
  points.push_back(points.front());
}

}  // namespace

void OrientChains(std::vector<ChainRecord>& chains, float startX, float startY) {
  const FloatPoint start{startX, startY};
  for (ChainRecord& chain : chains) {
    if (chain.points.size() < 2) continue;
    if (chain.closed) {
      OrientClosedChain(chain, start);
    } else if (ChainOrderKey(start, kOrderKeyYWeight, chain.points.front()) >
               ChainOrderKey(start, kOrderKeyYWeight, chain.points.back())) {
      // Reversed only when the end has the strictly smaller key, so ties keep the traced
      // direction.
      std::reverse(chain.points.begin(), chain.points.end());
    }
  }
}

void PointOpenChainsAtStart(std::vector<ChainRecord>& chains, float startX, float startY) {
  for (ChainRecord& chain : chains) {
    if (chain.closed || chain.points.size() < 2) continue;
    if (SquaredDistance(chain.points.front(), startX, startY) > SquaredDistance(chain.points.back(), startX, startY)) {
      std::reverse(chain.points.begin(), chain.points.end());
    }
  }
}

void SortChainsByStartDistance(std::vector<ChainRecord>& chains, float startX, float startY) {
  // Stable, so equal distances come out the same on every platform.
  std::stable_sort(chains.begin(), chains.end(), [startX, startY](const ChainRecord& a, const ChainRecord& b) {
    // Empty chains sort after every non-empty one and compare equal among themselves.
    if (a.points.empty() || b.points.empty()) return !a.points.empty() && b.points.empty();
    return SquaredDistance(a.points.front(), startX, startY) < SquaredDistance(b.points.front(), startX, startY);
  });
}

std::vector<int32_t> ChainLabels(size_t chainCount) {
  std::vector<int32_t> labels(chainCount);
  for (size_t i = 0; i < chainCount; ++i) labels[i] = static_cast<int32_t>(i + 1);
  return labels;
}
