// The mask stages written the plain way, pixel by pixel through the
// bounds-checked accessors: the reference that the fast closing and clean-up
// of skeleton/ must match byte for byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "skeleton/byte_mask.h"
#include "skeleton/mask/distance_field.h"
#include "skeleton/points.h"
#include "skeleton/mask/spur_removal.h"

namespace plain {

// Closes the mask with a 3x3 square: a dilation followed by an erosion, each computed only on
// interior pixels. Outer-ring cells of each pass are never written. An all-set mask therefore
// keeps only the cells at least two pixels inside the border.
inline void CloseMask3x3(ByteMask& mask) {
  const auto filter = [](const ByteMask& from, bool dilate) {
    ByteMask to = EmptyMask(from.width, from.height);
    for (int32_t y = 1; y < from.height - 1; ++y) {
      for (int32_t x = 1; x < from.width - 1; ++x) {
        int32_t set = 0;
        for (int32_t dy = -1; dy <= 1; ++dy) {
          // The window never leaves the frame because x and y stay one pixel inside it; any
          // non-zero value counts as set.
          for (int32_t dx = -1; dx <= 1; ++dx) set += MaskGet(from, x + dx, y + dy) != 0;
        }
        // Dilation sets a cell when any of the nine is set, erosion only when all nine are, so
        // every output value is 0 or 1.
        to.cells[GridIndex(from.width, x, y)] = dilate ? set > 0 : set == 9;
      }
    }
    return to;
  };
  // The erosion reads the dilated copy; only the cells are replaced, and width and height stay as
  // they were.
  mask.cells = filter(filter(mask, true), false).cells;
}

// Works in place and in scan order, so a pixel cleared earlier changes the rings of pixels visited
// later. In a 3x3 block, the right neighbour of the centre goes, and the pixel below the centre
// then sees a second transition.
inline void ClearBlockCorners(ByteMask& mask) {
  for (int32_t y = 1; y < mask.height - 1; ++y) {
    for (int32_t x = 1; x < mask.width - 1; ++x) {
      if (!MaskGet(mask, x, y) || !MaskGet(mask, x - 1, y) || !MaskGet(mask, x, y - 1) ||
          !MaskGet(mask, x - 1, y - 1)) {
        continue;
      }
      uint8_t ring[8];
      // Transitions below compare ring values with 1, so a neighbour holding 2 or more does not
      // count as a set pixel there.
      for (int32_t k = 0; k < 8; ++k) ring[k] = MaskGet(mask, x + kNeighbourDx[k], y + kNeighbourDy[k]);
      int32_t transitions = 0;
      for (int32_t k = 0; k < 8; ++k) transitions += ring[k] == 0 && ring[(k + 1) % 8] == 1;
      // Only the lower-right pixel of a fully set 2x2 block can go, and only when its ring has
      // exactly one 0-to-1 step; a lone 2x2 block loses that pixel.
      if (transitions == 1) MaskSet(mask, x, y, 0);
    }
  }
}

// Labels four-connected pieces breadth-first, then clears every piece with fewer than minShapeArea
// pixels. An area of 1 removes nothing, since each piece has at least one pixel.
inline void RemoveSmallShapes(ByteMask& mask, int32_t minShapeArea) {
  if (minShapeArea <= 0) return;
  const int32_t w = mask.width, h = mask.height;
  std::vector<int32_t> labels(mask.cells.size(), -1);
  std::vector<int32_t> sizes;
  std::vector<IntPoint> queue;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (!MaskGet(mask, x, y) || labels[GridIndex(w, x, y)] >= 0) continue;
      const int32_t component = static_cast<int32_t>(sizes.size());
      sizes.push_back(0);
      // The queue is reused per piece and read through head rather than popped, so the visit order
      // is breadth-first.
      queue.assign(1, IntPoint{x, y});
      // Pixels are labelled when queued, so none is queued twice.
      labels[GridIndex(w, x, y)] = component;
      for (size_t head = 0; head < queue.size(); ++head) {
        const IntPoint p = queue[head];
        ++sizes[component];
        for (IntPoint n : {IntPoint{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}}) {
          // Short-circuit order matters: labels is indexed only after MaskGet reports the
          // neighbour set.
          if (!MaskGet(mask, n.x, n.y) || labels[GridIndex(w, n.x, n.y)] >= 0) continue;
          labels[GridIndex(w, n.x, n.y)] = component;
          queue.push_back(n);
        }
      }
    }
  }
  // With an area of 3, a diagonal run of single pixels and a two-pixel pair all go, while a
  // three-pixel row stays.
  for (size_t i = 0; i < mask.cells.size(); ++i) {
    if (labels[i] >= 0 && sizes[labels[i]] < minShapeArea) mask.cells[i] = 0;
  }
}

// One walk from the end pixel `start`; clears the branch and returns true when
// it reaches a junction within the allowed length.
inline bool RemoveSpurFrom(ByteMask& mask, const DistanceField& field, int32_t spurPrune, int32_t cap,
                           IntPoint start) {
  std::vector<IntPoint> path{start};
  IntPoint previous{-1, -1};
  IntPoint current = start;
  float length = 0.0f;
  // The walk gives up once the path holds more than cap pixels.
  while (path.size() <= static_cast<size_t>(cap)) {
    bool found = false;
    IntPoint next{};
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const IntPoint c{current.x + dx, current.y + dy};
        // When several unvisited neighbours are set, the last in row-major scan order wins.
        if ((dx == 0 && dy == 0) || MaskGet(mask, c.x, c.y) == 0 || PointsEqual(c, previous)) continue;
        next = c;
        found = true;
      }
    }
    if (!found) return false;
    // Neighbour sums count cells above 1 with their value, so such a cell can look like a
    // junction.
    const int32_t degree = NeighbourSum(mask, next.x, next.y);
    if (degree >= 3) {
      // A field whose size differs from the mask, such as an empty one, gives radius 0, leaving
      // spurPrune as the only limit.
      const float atJunction = field.width == mask.width && field.height == mask.height ? field.At(next.x, next.y) : 0.0f;
      // Length is measured up to the pixel before the junction. A straight run of five pixels has
      // length 4: it is kept when the limit is 3.6 and cleared when the limit is 4.
      if (length > std::max(kSpurRadiusFactor * atJunction, static_cast<float>(spurPrune))) return false;
      // The junction pixel is not in the path, so it stays.
      for (IntPoint p : path) MaskSet(mask, p.x, p.y, 0);
      return true;
    }
    length += (next.x != current.x && next.y != current.y) ? 1.4142135f : 1.0f;
    path.push_back(next);
    // Reaching another end means an isolated segment, which is never a spur.
    if (degree == 1) return false;
    previous = current;
    current = next;
  }
  return false;
}

inline void RemoveSpurs(ByteMask& mask, const DistanceField& field, int32_t spurPrune) {
  // Repeats full sweeps until one removes nothing. Only interior pixels with a neighbour sum of
  // exactly 1 start a walk.
  const int32_t cap = std::max(spurPrune, kSpurLengthCap);
  for (bool removed = true; removed;) {
    removed = false;
    for (int32_t y = 1; y < mask.height - 1; ++y) {
      for (int32_t x = 1; x < mask.width - 1; ++x) {
        if (!MaskGet(mask, x, y) || NeighbourSum(mask, x, y) != 1) continue;
        if (RemoveSpurFrom(mask, field, spurPrune, cap, IntPoint{x, y})) removed = true;
      }
    }
  }
}

}  // namespace plain
