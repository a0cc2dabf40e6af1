/*
 * Converts between cache pixels and window pixels using the downsample ratios and the host's 16.16
 * fixed-point callbacks. The draw path scales by den/num and then maps layer to window. The click
 * path maps window to layer and then scales by num/den, undoing the draw path step by step.
 */
#include "overlay_export/overlay/chain_overlay_coordinates.h"

#include "host_interface/host_fixed_point.h"

FloatPoint DrawFactors(const HostInData& in) {
  const auto factor = [](HostRatio ratio) {
    // With a downsample of 1/2, cache pixel 10 is layer pixel 20; a zero or negative numerator
    // leaves the axis unscaled.
    return ratio.num > 0 ? static_cast<float>(ratio.den) / static_cast<float>(ratio.num) : 1.0f;
  };
  return {factor(in.downsampleX), factor(in.downsampleY)};
}

std::optional<FloatPoint> LayerPointToFrame(int32_t windowType, const HostEventRecord& event, const HostInData& in,
                                            float x, float y) {
  const std::optional<int32_t> fixedX = RoundFiniteToFixedSaturated(x);
  const std::optional<int32_t> fixedY = RoundFiniteToFixedSaturated(y);
  // A NaN or infinite coordinate gives nullopt, which makes StrokeChain drop the whole chain.
  if (!fixedX || !fixedY) return std::nullopt;
  HostFixedPoint point{*fixedX, *fixedY};
  const HostEventCallbacks& callbacks = event.callbacks;
  if (windowType == kWindowComp && callbacks.layerToComp != nullptr) {
    // Only the composition window needs the layer-to-composition step; a missing callback leaves
    // the point unchanged.
    callbacks.layerToComp(callbacks.refcon, event.context, in.currentTime, in.timeScale, &point);
  }
  if (callbacks.sourceToFrame != nullptr) callbacks.sourceToFrame(callbacks.refcon, event.context, &point);
  return FloatPoint{static_cast<float>(FixedToDouble(point.x)), static_cast<float>(FixedToDouble(point.y))};
}

FloatPoint ClickPointInCache(int32_t windowType, const HostEventRecord& event, const HostInData& in) {
  HostFixedPoint point{WholeToFixedSaturated(event.click.windowPoint.x),
                       WholeToFixedSaturated(event.click.windowPoint.y)};
  const HostEventCallbacks& callbacks = event.callbacks;
  if (callbacks.frameToSource != nullptr) callbacks.frameToSource(callbacks.refcon, event.context, &point);
  if (windowType == kWindowComp && callbacks.compToLayer != nullptr) {
    callbacks.compToLayer(callbacks.refcon, event.context, in.currentTime, in.timeScale, &point);
  }
  const auto factor = [](HostRatio ratio) {
    // The inverse of DrawFactors, in double: layer pixel 20 with a downsample of 1/2 becomes cache
    // pixel 10.
    return ratio.num > 0 ? static_cast<double>(ratio.num) / static_cast<double>(ratio.den) : 1.0;
  };
  return {static_cast<float>(FixedToDouble(point.x) * factor(in.downsampleX)),
          static_cast<float>(FixedToDouble(point.y) * factor(in.downsampleY))};
}
