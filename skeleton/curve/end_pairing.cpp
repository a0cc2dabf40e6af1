/*
 * Measures the four end-to-end gaps between two point runs, picks the smallest, and builds the
 * joined run by reversing whichever run is joined at its other end.
 */
#include "skeleton/curve/end_pairing.h"

namespace {

// The ends each pairing joins, a's first.
template <typename Measure>
std::array<float, 4> MeasureEnds(const std::vector<IntPoint>& a, const std::vector<IntPoint>& b, Measure measure) {
  // Listed in EndPairing order, so NearestPairing can cast the winning index straight to the enum.
  return {measure(a.back(), b.front()), measure(a.back(), b.back()), measure(a.front(), b.front()),
          measure(a.front(), b.back())};
}

}  // namespace

std::array<float, 4> EndDistances(const std::vector<IntPoint>& a, const std::vector<IntPoint>& b) {
  return MeasureEnds(a, b, [](IntPoint p, IntPoint q) { return Distance(p, q); });
}

std::array<float, 4> SquaredEndDistances(const std::vector<IntPoint>& a, const std::vector<IntPoint>& b) {
  return MeasureEnds(a, b, [](IntPoint p, IntPoint q) { return SquaredDistance(p, q); });
}

EndPairing NearestPairing(const std::array<float, 4>& distances) {
  int32_t nearest = 0;
  for (int32_t i = 1; i < 4; ++i) {
    // Strict less-than keeps the earlier pairing on ties: {4, 4, 1, 1} gives 2, kFirstToFirst.
    if (distances[i] < distances[nearest]) nearest = i;
  }
  return static_cast<EndPairing>(nearest);
}

std::vector<IntPoint> JoinAtEnds(const std::vector<IntPoint>& a, const std::vector<IntPoint>& b, EndPairing pairing) {
  std::vector<IntPoint> joined;
  joined.reserve(a.size() + b.size());
  // For kFirstToLast with a = [A1, A2] and b = [B1, B2], both runs are reversed into A2, A1, B2,
  // B1, so A1 meets B2.
  if (JoinsFirstOfA(pairing)) {
    joined.insert(joined.end(), a.rbegin(), a.rend());
  } else {
    joined.insert(joined.end(), a.begin(), a.end());
  }
  if (JoinsLastOfB(pairing)) {
    joined.insert(joined.end(), b.rbegin(), b.rend());
  } else {
    joined.insert(joined.end(), b.begin(), b.end());
  }
  return joined;
}
