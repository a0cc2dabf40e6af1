// The stroke drawing written the plain way: the base pixel by pixel, a layer
// of five full-frame planes, every capsule evaluated over its whole box and
// a composite over every pixel. The reference that the fast drawing must
// match byte for byte.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/drawing/chain_preview.h"
#include "render/drawing/dash_pattern.h"
#include "render/drawing/draw_primitives.h"
#include "render/drawing/offset_outline.h"
#include "render/drawing/pixel_access.h"
#include "render/drawing/stroke_drawing.h"
#include "render/drawing/stroke_geometry.h"
#include "render/drawing/stroke_pieces.h"
#include "render/drawing/value_noise.h"

namespace plain {

// The stroke layer as five full-frame planes of width × height floats, indexed y * width + x.
// coverage holds the highest coverage any capsule gave the pixel, and the four colour planes hold
// the colour of that capsule.
struct Layer {
  int32_t width = 0;
  std::vector<float> coverage, red, green, blue, alpha;
};

inline void DrawCapsule(const HostFrame& destination, const HostFrame& source, const Capsule& capsule, Layer& layer) {
  const float x0 = capsule.from.x, y0 = capsule.from.y, x1 = capsule.to.x, y1 = capsule.to.y;
  const float r0 = capsule.fromRadius, r1 = capsule.toRadius;
  const HostPixel8 colour = capsule.colour;
  const bool useSource = capsule.useSource;
  const float fade = capsule.fade, roughAmount = capsule.roughAmount, roughScale = capsule.roughScale;
  constexpr float kInv255 = 0.003921569f;
  // Keeps the bounds within ±1e15 before converting to int64, since a float outside the integer
  // range has no defined conversion. NaN fails the comparison and goes to the low bound.
  const auto edge = [](float e) {
    if (!(e > -1e15f)) return static_cast<int64_t>(-1e15f);
    return static_cast<int64_t>(std::min(e, 1e15f));
  };
  // The box reaches half a pixel past the larger radius, plus one more pixel on each side on the
  // next lines. It is then clamped to the frame.
  const float margin = std::max(r0, r1) + 0.5f;
  const int64_t left = std::max<int64_t>(edge(std::floor(std::min(x0, x1) - margin)) - 1, 0);
  const int64_t right = std::min<int64_t>(edge(std::ceil(std::max(x0, x1) + margin)) + 1, destination.width - 1);
  const int64_t top = std::max<int64_t>(edge(std::floor(std::min(y0, y1) - margin)) - 1, 0);
  const int64_t bottom = std::min<int64_t>(edge(std::ceil(std::max(y0, y1) + margin)) + 1, destination.height - 1);
  const float dx = x1 - x0, dy = y1 - y0, q = dx * dx + dy * dy;
  // A segment of length zero gets inverse 0, so t is always 0 and the capsule is a disc around its
  // start.
  const float inverse = q > 1e-9f ? 1.0f / q : 0.0f;
  const float length = std::sqrt(q);
  for (int64_t y = top; y <= bottom; ++y) {
    for (int64_t x = left; x <= right; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // t is the pixel centre projected onto the segment, clamped to its ends.
      const float t = std::clamp(((px - x0) * dx + (py - y0) * dy) * inverse, 0.0f, 1.0f);
      const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
      const float dist = std::sqrt(ex * ex + ey * ey);
      float radius = r0 + (r1 - r0) * t;
      if (roughAmount > 0.0f) {
        // Roughness moves the radius by noise sampled at the scaled pixel centre. The radius never
        // drops below zero.
        radius = std::max(0.0f, radius + ValueNoise2D(px * roughScale, py * roughScale) * roughAmount);
      }
      // For example, radius 2 at distance 2.2 gives c = 0.3. At distance 1 it gives 1.5, which is
      // capped to 1.
      float c = radius + 0.5f - dist;
      // The negated comparison also skips a NaN coverage.
      if (!(c > 0.0f)) continue;
      c = std::min(c, 1.0f);
      // Within fade of the far end, coverage falls linearly with the remaining length. With length
      // 10, fade 4 and t 0.9, the rest is 1 and c is scaled by 0.25.
      if (fade > 0.0f && length > 0.0f) {
        const float rest = (1.0f - t) * length;
        if (rest < fade) {
          c = c * rest / fade;
          if (!(c > 0.0f)) continue;
        }
      }
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(layer.width) + static_cast<size_t>(x);
      const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
      // In source mode the coverage is the source alpha times c. Stored alpha is 1 because the
      // source alpha is already inside coverage.
      if (useSource) {
        const RgbaFloat s = GetSourcePixelFloat(source, ix, iy);
        const float a = s.alpha * c;
        if (a > layer.coverage[i]) {
          layer.coverage[i] = a, layer.red[i] = s.red, layer.green[i] = s.green, layer.blue[i] = s.blue;
          layer.alpha[i] = 1.0f;
        }
      } else if (c > layer.coverage[i]) {
        layer.coverage[i] = c, layer.red[i] = colour.red * kInv255, layer.green[i] = colour.green * kInv255;
        layer.blue[i] = colour.blue * kInv255, layer.alpha[i] = colour.alpha * kInv255;
      }
    }
  }
}

// Replaces every output pixel: a copy of the source when compositing on the original, otherwise
// transparent black. A missing source is passed as an empty frame.
inline void DrawOutputBase(const RenderSettings& settings, const RenderFrameState& state) {
  const HostFrame& output = *state.output;
  const HostFrame source = state.source != nullptr ? *state.source : HostFrame{};
  for (int32_t y = 0; y < output.height; ++y) {
    for (int32_t x = 0; x < output.width; ++x) {
      if (settings.compositeOnOriginal) {
        CopyPixel(output, source, x, y);
      } else {
        SetPixelFloat(output, x, y, 0.0f, 0.0f, 0.0f, 0.0f);
      }
    }
  }
}

// Draws every revealed window of every drawable chain as capsules into a fresh layer, then blends
// the layer once over the output.
inline void DrawStroke(const RenderSettings& s, const RenderFrameState& state) {
  const HostFrame& output = *state.output;
  const HostFrame source = state.source != nullptr ? *state.source : HostFrame{};
  const std::vector<ChainRecord>& chains = *state.chains;
  const StrokeGeometry geometry = ComputeStrokeGeometry(s, chains, *state.field);
  const size_t n = static_cast<size_t>(std::max(output.width, 0)) * static_cast<size_t>(std::max(output.height, 0));
  Layer layer{output.width, std::vector<float>(n), std::vector<float>(n), std::vector<float>(n),
              std::vector<float>(n), std::vector<float>(n)};
  const auto capsule = [&](FloatPoint a, FloatPoint b, float ra, float rb, HostPixel8 colour, float fade) {
    DrawCapsule(output, source, Capsule{a, b, ra, rb, colour, s.revealOriginal, fade, s.roughnessAmount, s.roughnessScale},
                layer);
  };
  const auto lerp = [](FloatPoint a, FloatPoint b, float f) {
    return FloatPoint{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
  };
  const RingShape ring = RingShapeFor(s);
  std::vector<StrokePiece> pieces;
  std::vector<DashSpan> dashes;
  float runningArc = 0.0f;
  for (size_t i = 0; i < chains.size(); ++i) {
    const ChainStrokeGeometry& g = geometry.chains[i];
    if (!g.drawable) continue;
    // A chain with nothing to draw still moves runningArc by its full length, or by its revealed
    // part. That keeps the dashes of later chains in phase.
    if (g.revealed <= 0.0f || (!g.windowA.present && !g.windowB.present)) {
      runningArc += g.revealed <= 0.0f ? g.length : g.revealed;
      continue;
    }
    for (const ArcWindow& window : {g.windowA, g.windowB}) {
      if (!window.present) continue;
      CutWindowIntoPieces(chains[i], g, window, s.taper, pieces);
      for (const StrokePiece& piece : pieces) {
        const HostPixel8 colour = PieceColor(s, piece.a0, piece.a1);
        const float pieceLength = piece.u1 - piece.u0;
        if (s.dashesEnabled) {
          if (pieceLength > 0.0f && !s.outlineOnly) {
            // Dash spans are laid out from the running arc over this piece. Each span becomes a
            // sub-capsule with its ends and radii interpolated. For example, a dash from 2 to 8 on
            // a piece of length 10 gives f0 0.2 and f1 0.8.
            CollectDashSpans(DashPattern{s.dashLength, s.dashPeriod, s.dashOffset}, runningArc, pieceLength, dashes);
            for (const DashSpan& dash : dashes) {
              const float f0 = dash.from / pieceLength, f1 = dash.to / pieceLength;
              capsule(lerp(piece.q0, piece.q1, f0), lerp(piece.q0, piece.q1, f1), piece.r0 + f0 * (piece.r1 - piece.r0),
                      piece.r0 + f1 * (piece.r1 - piece.r0), colour,
                      (dash.to >= pieceLength && piece.frac < 1.0f) ? kHeadFade : 0.0f);
            }
          }
        } else if (!s.outlineOnly) {
          capsule(piece.q0, piece.q1, piece.r0, piece.r1, colour, piece.fade);
          // An end disc goes at q1 unless the piece fades, and it is always added with round caps.
          // The first piece of a chain, at segment 1 from u0 0, also gets a disc at its start.
          if (piece.fade == 0.0f || s.roundCap) {
            capsule(piece.q1, piece.q1, piece.r1, piece.r1, colour, 0.0f);
            if (piece.segment == 1 && piece.u0 == 0.0f) capsule(piece.q0, piece.q0, piece.r0, piece.r0, colour, 0.0f);
          }
        }
        // The arc moves by the piece's segment length, not by its drawn length.
        runningArc += piece.segmentLength;
      }
    }
    // Rings are drawn straight onto the output before the layer is composited, so the stroke layer
    // lands over them.
    if (s.multiStroke) {
      for (const ArcWindow& window : {g.windowA, g.windowB}) {
        if (window.present) {
          DrawOffsetOutline(ExtractSubPath(chains[i], window.t0, window.t1), ring.offset, output, ring.radius,
                            s.ringColor, s.roundCap);
        }
      }
    }
  }
  for (int32_t y = 0; y < output.height; ++y) {
    for (int32_t x = 0; x < output.width; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(output.width) + static_cast<size_t>(x);
      // Only pixels above the minimum coverage are blended. Their alpha is coverage, capped at 1,
      // times the layer alpha.
      if (layer.coverage[i] > kLayerCoverageMin) {
        BlendPixel(output, x, y, layer.red[i], layer.green[i], layer.blue[i],
                   std::min(1.0f, layer.coverage[i]) * layer.alpha[i]);
      }
    }
  }
}

// Base first, then one of three paths. No chains draws the skeleton. The chain preview is used
// when it is enabled and reports that it drew. Otherwise the plain stroke is drawn.
inline void DrawRenderOutput(const RenderSettings& settings, const RenderFrameState& state) {
  plain::DrawOutputBase(settings, state);
  if (state.chains->empty()) {
    DrawSkeletonWithoutChains(settings, state);
  } else if (!settings.previewChains || !DrawChainPreview(settings, state)) {
    plain::DrawStroke(settings, state);
  }
}

}  // namespace plain
