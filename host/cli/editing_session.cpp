/*
 * Keeps one effect open across a session's actions, with a downsampled copy of the input, the last
 * rendered frame and the chains found for it. The frame is rendered lazily: MarkSessionChanged
 * clears frameCurrent and the next CurrentFrame runs the in-process analysis and then the render,
 * storing both results together. SelectionShown draws the overlay and maps each stroke back to a
 * chain number by comparing its points with those stored chains, so it reflects the last
 * CurrentFrame. WindowImage renders when needed, places the frame in the composition or layer
 * window, and strokes the overlay over it. OpenEditingSession must come first.
 */
#include "host/cli/editing_session.h"

#include <cmath>

#include "host/cli/in_process_analysis.h"
#include "host/frames/frame_resample.h"
#include "host/raster/window_raster.h"
#include "host/text/text_join.h"
#include "host_interface/host_fixed_point.h"

namespace {

// The chains the render at the current values and time will trace, found
// by the same stage functions in this process; any change the stages flag
// is dropped, so the render still sees the values as they are.
std::vector<std::vector<AnalysisPixel>> AnalyseChains(EditingSession& session) {
  // Intermediates are not kept; only each chain's points are taken from the result.
  InProcessAnalysis analysis = AnalyseInProcess(session.effect.host->instance, FrameView(session.layer),
                                                session.effect.time, false, {.changed = ChangedParams::kDrop});
  std::vector<std::vector<AnalysisPixel>> chains;
  for (AnalysedChain& chain : analysis.chains) chains.push_back(std::move(chain.points));
  return chains;
}

// A point the overlay drew, back in the pixels of the analysed layer.
bool CachePixel(const EditingSession& session, int32_t windowType, DrawPoint point, AnalysisPixel& pixel) {
  // A non-finite coordinate cannot become fixed point, so such a stroke matches no chain.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  // Rounding saturates, so very large coordinates clamp to the fixed-point range instead of
  // wrapping.
  HostFixedPoint fixed{RoundToFixedSaturated(point.x), RoundToFixedSaturated(point.y)};
  // Composition-window points are mapped back through the layer's placement; layer-window points
  // are already in layer pixels.
  if (windowType == kWindowComp) fixed = TransformBack(session.effect.host->windows.layout.layerInComp, fixed);
  // Chains are found in the reduced layer, so points are divided by the factor: x 101 at
  // downsample 2 is 50.5, which std::round takes to 51.
  const double x = std::round(FixedToDouble(fixed.x) / session.downsample);
  const double y = std::round(FixedToDouble(fixed.y) / session.downsample);
  pixel = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  return true;
}

// All points of every subpath, joined in order, must equal one chain's points exactly; the first
// such chain gives its 1-based number, and no match or a bad point gives 0.
int32_t ChainNumberOfStroke(const EditingSession& session, int32_t windowType, const DrawnStroke& stroke) {
  std::vector<AnalysisPixel> points;
  for (const std::vector<DrawPoint>& piece : stroke.subpaths) {
    for (const DrawPoint& point : piece) {
      AnalysisPixel pixel{};
      if (!CachePixel(session, windowType, point, pixel)) return 0;
      points.push_back(pixel);
    }
  }
  for (size_t i = 0; i < session.chains.size(); ++i) {
    const std::vector<AnalysisPixel>& chain = session.chains[i];
    const bool same = chain.size() == points.size() &&
                      std::equal(chain.begin(), chain.end(), points.begin(), [](AnalysisPixel a, AnalysisPixel b) {
                        return a.x == b.x && a.y == b.y;
                      });
    if (same) return static_cast<int32_t>(i + 1);
  }
  return 0;
}

DisplayList DrawWindowOverlay(EditingSession& session, int32_t windowType) {
  DisplayList strokes;
  // The draw event fills strokes; a plug-in error fails the command rather than showing an empty
  // overlay.
  const WindowEventReply reply = SendWindowDraw(session.effect.host->instance, session.effect.host->windows, windowType,
                                                 session.effect.time, strokes);
  if (reply.error != kHostErrorNone) {
    FailCli(JoinText({"the plug-in failed to draw the window (error ", std::to_string(reply.error), ")"}));
  }
  return strokes;
}

}  // namespace

void OpenEditingSession(EditingSession& session, const CliEnvironment& environment, const EffectOptions& options,
                        int32_t downsample, const WindowLayout& layout) {
  session.environment = &environment;
  session.options = options;
  session.downsample = downsample;
  // The frames the session keeps and the windows it draws count with the render.
  const PlannedRun run{.windows = PlannedWindows{downsample, layout.compWidth, layout.compHeight}};
  session.effect = OpenEffectSession(environment, options, CheckEffectInputs(options, run));
  ReferenceHost& host = *session.effect.host;
  WindowLayout& windows = host.windows.layout;
  windows = layout;
  // A composition size of zero or less falls back to the input's full size.
  if (windows.compWidth <= 0 || windows.compHeight <= 0) {
    windows.compWidth = session.effect.input.width;
    windows.compHeight = session.effect.input.height;
  }
  // Renders run at 1/downsample in both directions, while the layer size stays the full input's,
  // which percent points are measured against.
  host.instance.downsampleX = {1, static_cast<uint32_t>(downsample)};
  host.instance.downsampleY = {1, static_cast<uint32_t>(downsample)};
  SetLayerSize(host.instance, session.effect.input.width, session.effect.input.height);
  // Renders get this reduced copy; the Map Layer is reduced and handed to the instance only when
  // --map was given.
  session.layer = DownsampleFrame(session.effect.input, downsample);
  if (!options.mapPath.empty()) {
    session.mapLayer = DownsampleFrame(session.effect.map, downsample);
    const HostFrame mapView = FrameView(session.mapLayer);
    SetMapLayer(host.instance, &mapView);
  }
}

// Nothing renders here; the next CurrentFrame does.
void MarkSessionChanged(EditingSession& session) { session.frameCurrent = false; }

const OwnedFrame& CurrentFrame(EditingSession& session) {
  if (session.frameCurrent) return session.frame;
  // The analysis runs before the render at the same values and time, and frame and chains are
  // stored only after the render succeeds, so the two always belong to one render.
  std::vector<std::vector<AnalysisPixel>> chains = AnalyseChains(session);
  OwnedFrame frame = MakeFrame(session.layer.width, session.layer.height, session.layer.depth);
  const HostError result =
      RenderFrame(session.effect.host->instance, FrameView(session.layer), FrameView(frame), session.effect.time);
  if (result != kHostErrorNone) {
    FailCli(JoinText({"the plug-in failed to render (error ", std::to_string(result), ")"}));
  }
  session.frame = std::move(frame);
  session.chains = std::move(chains);
  session.frameCurrent = true;
  return session.frame;
}

// Draws the overlay fresh but renders nothing, so strokes are matched against the chains of the
// last CurrentFrame.
std::vector<int32_t> SelectionShown(EditingSession& session, int32_t windowType) {
  std::vector<int32_t> numbers;
  for (const DrawnStroke& stroke : DrawWindowOverlay(session, windowType)) {
    numbers.push_back(ChainNumberOfStroke(session, windowType, stroke));
  }
  return numbers;
}

RgbaImage WindowImage(EditingSession& session, int32_t windowType) {
  // Called for its rendering; the frame is then read from session.frame.
  CurrentFrame(session);
  const RgbaImage frame = ImageFromFrame(FrameView(session.frame));
  const WindowLayout& windows = session.effect.host->windows.layout;
  // The composition window places the frame at the layer's placement within the composition size;
  // the layer window uses an identity placement at the input's full size, so at 1/N both are
  // scaled back up by N.
  RgbaImage window = windowType == kWindowComp
                         ? PlaceLayerImage(frame, session.downsample, windows.layerInComp, windows.compWidth,
                                           windows.compHeight)
                         : PlaceLayerImage(frame, session.downsample, PlaneTransform{}, session.effect.input.width,
                                           session.effect.input.height);
  // A new draw event is sent, so the strokes match the plug-in's state now.
  StrokeDisplayList(window, DrawWindowOverlay(session, windowType));
  return window;
}
