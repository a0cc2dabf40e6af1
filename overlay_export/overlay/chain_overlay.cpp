/*
 * Handles custom UI events in the composition and layer windows: HandleCustomUIEvent screens the
 * event and sends clicks to PickChainAtClick and draws to DrawSelectedChains. A click maps the
 * window point into cache pixels and finds the nearest chain under the cache lock. Only after that
 * lock is released does it update the shared selection under the selection lock. A draw copies the
 * selected ids first, then acquires the drawing suites and one pen, and strokes each selected
 * chain while holding the cache lock. Pens and paths are released through ScopedDrawObject.
 */
#include "overlay_export/overlay/chain_overlay.h"

#include <optional>

#include "model/param_ids.h"
#include "overlay_export/overlay/chain_overlay_coordinates.h"
#include "overlay_export/overlay/chain_overlay_hit_test.h"
#include "overlay_export/overlay/chain_selection.h"
#include "overlay_export/suite/suite_handler.h"
#include "render/analysis/chain_cache.h"
#include "skeleton/index_at.h"

namespace {

// What one draw event strokes with: the suites, the window's surface and the pen.
struct OverlayCanvas {
  const HostSupplierSuite1* supplierSuite = nullptr;
  const HostPathSuite1* pathSuite = nullptr;
  const HostSurfaceSuite2* surfaceSuite = nullptr;
  HostDrawSupplier supplier = nullptr;
  HostDrawSurface surface = nullptr;
  HostDrawPen pen = nullptr;
};

// A pen or path of the supplier suite, released when the scope ends.
struct ScopedDrawObject {
  // Keeps a reference to the suite, so the suite must outlive this object; copies are deleted, so
  // the object is released exactly once, in the destructor.
  ScopedDrawObject(const HostSupplierSuite1& supplier, HostDrawObject held) : suite(supplier), object(held) {}
  ~ScopedDrawObject() { suite.releaseObject(object); }
  ScopedDrawObject(const ScopedDrawObject&) = delete;
  ScopedDrawObject& operator=(const ScopedDrawObject&) = delete;

  const HostSupplierSuite1& suite;
  const HostDrawObject object;
};

// Strokes one chain of cache pixels; a chain with a point that has no window
// position is left out whole.
void StrokeChain(const OverlayCanvas& canvas, const std::vector<IntPoint>& points, FloatPoint factors,
                 int32_t windowType, const HostEventRecord& event, const HostInData& in) {
  HostDrawPath path = nullptr;
  canvas.supplierSuite->newPath(canvas.supplier, &path);
  // newPath may leave the path null; nothing is stroked then, and nothing is released.
  if (path == nullptr) return;
  // Made only after the null check, so releaseObject is never handed a null path; the path is
  // released on every return below.
  const ScopedDrawObject release(*canvas.supplierSuite, reinterpret_cast<HostDrawObject>(path));
  bool complete = true;
  // Stops at the first point that cannot be mapped; the partly built path is then released without
  // being stroked.
  for (size_t k = 0; k < points.size() && complete; ++k) {
    // Cache pixels are scaled to layer pixels first: point (10, 20) with factors (2, 2) becomes
    // (20, 40) before the window mapping.
    const std::optional<FloatPoint> mapped =
        LayerPointToFrame(windowType, event, in, static_cast<float>(points[k].x) * factors.x,
                          static_cast<float>(points[k].y) * factors.y);
    if (!mapped) {
      complete = false;
    } else if (k == 0) {
      canvas.pathSuite->moveTo(path, mapped->x, mapped->y);
    } else {
      canvas.pathSuite->lineTo(path, mapped->x, mapped->y);
    }
  }
  if (complete) canvas.surfaceSuite->strokePath(canvas.surface, canvas.pen, path);
}

HostError DrawSelectedChains(const HostInData& in, HostEventRecord& event, int32_t windowType) {
  // The host asked for no drawing, so the out-flags are left as they came.
  if ((event.inFlags & kEventInFlagDontDraw) != 0) return kHostErrorNone;
  // The ids are copied and the selection lock is released before the cache lock is taken below, so
  // the two are never held together.
  const std::vector<int32_t> ids = CopySelectedChainIds();
  if (ids.empty()) return kHostErrorNone;

  SuiteHandler suites(in.basicSuite);
  HostDrawRef drawRef = nullptr;
  AcquireCustomUISuite(suites)->getDrawingReference(event.context, &drawRef);
  // Without a drawing reference the event ends unhandled, still returning 0.
  if (drawRef == nullptr) return kHostErrorNone;
  OverlayCanvas canvas;
  const HostDrawSuite1* drawSuite = AcquireDrawSuite(suites);
  drawSuite->getSupplier(drawRef, &canvas.supplier);
  drawSuite->getSurface(drawRef, &canvas.surface);
  if (canvas.supplier == nullptr || canvas.surface == nullptr) return kHostErrorNone;
  // Every suite is in hand before the pen exists, so a missing one cannot strand it.
  canvas.supplierSuite = AcquireSupplierSuite(suites);
  canvas.pathSuite = AcquirePathSuite(suites);
  canvas.surfaceSuite = AcquireSurfaceSuite(suites);
  canvas.supplierSuite->newPen(canvas.supplier, &OverlayPenColor, OverlayPenSize, &canvas.pen);
  // Without a pen nothing can be stroked, and there is no pen to release.
  if (canvas.pen == nullptr) return kHostErrorNone;
  {
    const ScopedDrawObject release(*canvas.supplierSuite, reinterpret_cast<HostDrawObject>(canvas.pen));
    const FloatPoint factors = DrawFactors(in);
    // Held while stroking: the points are read in place.
    const LockedChainCache locked = LockChainCache();
    if (locked.cache.valid) {
      const auto& chains = locked.cache.chains;
      for (const int32_t id : ids) {
        // Ids are not checked against the cache when they are picked, so an id outside the current
        // chains is skipped.
        if (id < 0 || static_cast<size_t>(id) >= chains.size()) continue;
        const std::vector<IntPoint>& points = At(chains, id);
        // A chain of fewer than two points makes no line and is skipped.
        if (points.size() >= 2) StrokeChain(canvas, points, factors, windowType, event, in);
      }
    }
  }
  // Reached only once drawing was attempted; every early return leaves the flags untouched.
  event.outFlags = kEventOutFlagHandled;
  return kHostErrorNone;
}

HostError PickChainAtClick(const HostInData& in, HostParamDef* params[], HostEventRecord& event,
                           int32_t windowType) {
  // Mapped before any lock is taken, so the host callbacks run with no lock held.
  const FloatPoint click = ClickPointInCache(windowType, event, in);
  // The value stays -1 when the cache is not valid, and the click then empties the selection.
  int32_t hit = -1;
  {
    const LockedChainCache locked = LockChainCache();
    if (locked.cache.valid) hit = FindChainAtPoint(locked.cache.chains, click);
  }
  {
    const LockedChainSelection locked = LockChainSelection();
    ApplyClickToSelection(locked.selection, hit, (event.click.modifiers & kSelectAddModifier) != 0);
  }
  // Marks the selection parameter's value as changed; this is skipped when there is no parameter
  // array or no entry for it.
  if (params != nullptr && params[PARAM_CHAIN_SELECTION] != nullptr) {
    params[PARAM_CHAIN_SELECTION]->changeFlags |= kParamChangeFlagChangedValue;
  }
  // Set for every click, a miss included, so the window redraws with the new selection.
  event.outFlags = kEventOutFlagHandled | kEventOutFlagRedrawNow;
  return kHostErrorNone;
}

}  // namespace

HostError HandleCustomUIEvent(HostInData* in, HostOutData*, HostParamDef* params[], HostFrame*,
                              HostEventRecord* event) {
  // Any missing record ends the event unhandled, still returning 0.
  if (in == nullptr || event == nullptr || event->context == nullptr || *event->context == nullptr) {
    return kHostErrorNone;
  }
  const int32_t windowType = (*event->context)->windowType;
  // Events from any other window are ignored.
  if (windowType != kWindowComp && windowType != kWindowLayer) return kHostErrorNone;
  switch (event->eventType) {
    case kEventClick:
      return PickChainAtClick(*in, params, *event, windowType);
    case kEventDraw:
      return DrawSelectedChains(*in, *event, windowType);
    default:
      return kHostErrorNone;
  }
}
