/*
 * Holds one process-wide chain cache behind one mutex, created on first use. PublishChainCache
 * replaces it whole, while SnapshotChainCache copies it and ChainEndGap measures it in place; each
 * of them goes through LockChainCache.
 */
#include "render/analysis/chain_cache.h"

#include <algorithm>
#include <utility>

#include "skeleton/curve/end_pairing.h"
#include "skeleton/index_at.h"

namespace {

struct SharedChainCache {
  std::mutex mutex;
  ChainCache cache;
};

SharedChainCache& Shared() {
  static SharedChainCache shared;
  return shared;
}

}  // namespace

LockedChainCache LockChainCache() {
  SharedChainCache& shared = Shared();
  return LockedChainCache{std::unique_lock<std::mutex>(shared.mutex), shared.cache};
}

std::mutex& ChainCacheMutex() { return Shared().mutex; }

void PublishChainCache(const std::vector<ChainRecord>& chains, int32_t width, int32_t height, int32_t strokeWidth,
                       std::array<uint8_t, 3> strokeColor) {
  // Copied before locking: a failed allocation leaves the previous frame
  // whole, and readers wait only for the swap.
  std::vector<std::vector<IntPoint>> points;
  points.reserve(chains.size());
  for (const ChainRecord& chain : chains) points.push_back(chain.points);

  // `locked` is destroyed before `points`, so the lock is released before the previous frame's
  // chains, now held in `points`, are freed.
  const LockedChainCache locked = LockChainCache();
  ChainCache& cache = locked.cache;
  cache.chains.swap(points);
  cache.width = width;
  cache.height = height;
  cache.strokeWidth = strokeWidth;
  cache.strokeColor = strokeColor;
  cache.valid = true;
}

ChainCache SnapshotChainCache() {
  // The temporary lock lives until the copy is complete.
  return LockChainCache().cache;
}

float ChainEndGap(int32_t a, int32_t b) {
  constexpr float kNoGap = 1e30f;
  const LockedChainCache locked = LockChainCache();
  const ChainCache& cache = locked.cache;
  // The size is compared as a signed 64-bit value, so negative indices and sizes compare without
  // conversion.
  const auto count = static_cast<int64_t>(cache.chains.size());
  if (!cache.valid || a < 0 || b < 0 || a >= count || b >= count) return kNoGap;
  const std::vector<IntPoint>& first = At(cache.chains, a);
  const std::vector<IntPoint>& second = At(cache.chains, b);
  if (first.empty() || second.empty()) return kNoGap;
  const std::array<float, 4> gaps = SquaredEndDistances(first, second);
  return *std::min_element(gaps.begin(), gaps.end());
}
