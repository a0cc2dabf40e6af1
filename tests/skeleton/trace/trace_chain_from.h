// Test support: the walk of the simple extraction (skeleton/trace/trace_walk.h)
// over a byte mask and a visited grid of one byte per cell, the plain form
// of the bit rows the extraction itself walks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "skeleton/byte_mask.h"
#include "skeleton/chain_record.h"
#include "skeleton/trace/trace_walk.h"
#include "skeleton/trace/turn_prediction.h"

namespace trace_chain_from {

// Skeleton cells of the mask and the caller's visited bytes, both row-major
// with the mask's width.
struct VisitedGrid {
  const uint8_t* cells;
  uint8_t* visited;
  ptrdiff_t stride;

  bool Free(ptrdiff_t index) const { return cells[index] != 0 && visited[index] == 0; }
  void Take(ptrdiff_t index) { visited[index] = 1; }
};

}  // namespace trace_chain_from

// Walks from (x0, y0), always to the free skeleton neighbour that best keeps
// the smoothed heading (with smart on, blended by bias with the direction the
// recent turns predict), until no free neighbour is left. Every pixel put into
// the chain is marked in visited. A start outside the mask, or a visited grid
// smaller than the mask, gives an empty chain and marks nothing.
inline ChainRecord TraceChainFrom(const ByteMask& mask, int32_t x0, int32_t y0, std::vector<uint8_t>& visited,
                                  JunctionTracing tracing) {
  const int32_t width = mask.width;
  const int32_t height = mask.height;
  if (x0 < 0 || y0 < 0 || x0 >= width || y0 >= height ||
      visited.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return {};
  }
  trace_chain_from::VisitedGrid grid{mask.cells.data(), visited.data(), static_cast<ptrdiff_t>(width)};
  return trace_walk::Walk(grid, width, height, x0, y0, tracing);
}
