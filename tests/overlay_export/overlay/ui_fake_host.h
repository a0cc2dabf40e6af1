// The host side of events and button presses for in-process tests: the
// drawing and utility suites log what they are asked, any of them can be
// refused or made to hand out nothing, and a window maps layer pixels to
// window pixels through an offset (composition) and a zoom (view).
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "host_interface/host_event.h"
#include "host_interface/host_suites.h"
#include "overlay_export/overlay/chain_selection.h"
#include "render/analysis/chain_cache.h"
#include "tests/render/fake_host.h"

namespace ui_fake {

// State shared by every suite function below. `log` holds entries in call order. A name in
// `refused` makes Acquire fail for that suite. Each `no…` flag makes the matching creator hand
// back a null handle while still returning kHostErrorNone, so the code under test has to check the
// handle and not just the error. `acquired` counts successful Acquire calls; `released` counts
// every Release call.
struct Suites {
  std::vector<std::string> log;
  std::set<std::string> refused;  // suite names
  bool noDrawRef = false, noSupplier = false, noSurface = false, noPen = false, noPath = false;
  int32_t acquired = 0, released = 0;
};
// The suite functions get no refcon, so this pointer is their only way to reach state. Host's
// constructor sets it and its destructor clears it, so suites may only be called while a Host
// exists.
inline Suites* gSuites = nullptr;  // suites carry no context

// %g keeps log entries short and exact to compare: 2.0f prints as "2" and 0.5f as "0.5".
inline std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
  return text;
}
inline void Log(std::string entry) { gSuites->log.push_back(std::move(entry)); }

// Distinct dummy objects.
inline char gDrawRef, gSupplier, gSurface, gPen, gPath;

// Hands out the address of gDrawRef as the draw ref, or null when noDrawRef is set; both paths
// report success.
inline const HostCustomUISuite1 kCustomUI = {[](HostContextHandle, HostDrawRef* ref) {
  *ref = gSuites->noDrawRef ? nullptr : reinterpret_cast<HostDrawRef>(&gDrawRef);
  return kHostErrorNone;
}};
// The entries are positional: the first fills the supplier and the second the surface, each
// nullable through its own flag.
inline const HostDrawSuite1 kDraw = {
    [](HostDrawRef, HostDrawSupplier* supplier) {
      *supplier = gSuites->noSupplier ? nullptr : reinterpret_cast<HostDrawSupplier>(&gSupplier);
      return kHostErrorNone;
    },
    [](HostDrawRef, HostDrawSurface* surface) {
      *surface = gSuites->noSurface ? nullptr : reinterpret_cast<HostDrawSurface>(&gSurface);
      return kHostErrorNone;
    }};
// Only newPen, newPath and releaseObject are set; `suite{}` leaves every other entry null.
inline HostSupplierSuite1 MakeSupplier() {
  HostSupplierSuite1 suite{};
  suite.newPen = [](HostDrawSupplier, const HostColorRGBA* color, float size, HostDrawPen* pen) {
    // Logs "pen <size> <red> <green> <blue> <alpha>". For example, size 2 with colour (1, 0.5, 0,
    // 1) logs "pen 2 1 0.5 0 1".
    Log("pen " + Number(size) + " " + Number(color->red) + " " + Number(color->green) + " " + Number(color->blue) +
        " " + Number(color->alpha));
    *pen = gSuites->noPen ? nullptr : reinterpret_cast<HostDrawPen>(&gPen);
    return kHostErrorNone;
  };
  suite.newPath = [](HostDrawSupplier, HostDrawPath* path) {
    *path = gSuites->noPath ? nullptr : reinterpret_cast<HostDrawPath>(&gPath);
    return kHostErrorNone;
  };
  suite.releaseObject = [](HostDrawObject object) {
    // Identifies the object by address: gPen's address logs "release pen", and any other object
    // logs "release path".
    Log(reinterpret_cast<char*>(object) == &gPen ? "release pen" : "release path");
    return kHostErrorNone;
  };
  return suite;
}
inline const HostSupplierSuite1 kSupplier = MakeSupplier();
inline HostSurfaceSuite2 MakeSurface() {
  HostSurfaceSuite2 suite{};
  // Logs no arguments, so the log shows only how many strokes happen and where they fall among the
  // moves and lines.
  suite.strokePath = [](HostDrawSurface, HostDrawPen, HostDrawPath) {
    Log("stroke");
    return kHostErrorNone;
  };
  return suite;
}
inline const HostSurfaceSuite2 kSurface = MakeSurface();
// The first entry is the move and the second the line; each logs the coordinates exactly as
// passed.
inline const HostPathSuite1 kPath = {
    [](HostDrawPath, float x, float y) {
      Log("move " + Number(x) + " " + Number(y));
      return kHostErrorNone;
    },
    [](HostDrawPath, float x, float y) {
      Log("line " + Number(x) + " " + Number(y));
      return kHostErrorNone;
    }};
inline HostUtilitySuite13 MakeUtility() {
  HostUtilitySuite13 suite{};
  // Each "begin <name>" should be matched by a later "end", so a test can check that the edits are
  // bracketed.
  suite.startUndoGroup = [](const char* name) {
    Log(std::string("begin ") + name);
    return kHostErrorNone;
  };
  suite.endUndoGroup = [] {
    Log("end");
    return kHostErrorNone;
  };
  return suite;
}
inline const HostUtilitySuite13 kUtility = MakeUtility();

// The version argument is ignored. `*suite` is cleared first, so a refused or unknown name leaves
// it null. Refusal is checked before the lookup, so even a known suite can be refused.
inline HostError Acquire(const char* name, int32_t, const void** suite) {
  const std::string wanted = name;
  *suite = nullptr;
  if (gSuites->refused.count(wanted) != 0) return kHostErrorMissingSuite;
  if (wanted == kCustomUISuiteName) *suite = &kCustomUI;
  if (wanted == kDrawSuiteName) *suite = &kDraw;
  if (wanted == kSupplierSuiteName) *suite = &kSupplier;
  if (wanted == kSurfaceSuiteName) *suite = &kSurface;
  if (wanted == kPathSuiteName) *suite = &kPath;
  if (wanted == kUtilitySuiteName) *suite = &kUtility;
  // Only lookups that succeed are counted, so `acquired` can be compared one for one with
  // `released`.
  if (*suite != nullptr) ++gSuites->acquired;
  return *suite != nullptr ? kHostErrorNone : kHostErrorMissingSuite;
}
// Counts every call whatever the name, including releases of suites that were refused.
inline HostError Release(const char*, int32_t) {
  ++gSuites->released;
  return kHostErrorNone;
}
inline const HostBasicSuite kBasicSuite = {Acquire, Release};

// Layer pixels to window pixels: plus `offset` into the composition (only in
// a composition window), then times `zoom`, all in 16.16.
struct Window {
  HostEventContext context{kWindowLayer};
  // HostEventRecord::context takes the address of this pointer. A copied Window would keep
  // pointing at the original's `context`, so each Window must stay in place while its events are
  // in use.
  HostEventContext* contextPointer = &context;
  // Whole pixels; the callbacks scale them by 65536 into 16.16.
  int32_t offsetX = 0, offsetY = 0;
  // An integer factor applied to the raw 16.16 values.
  int32_t zoom = 1;
  std::vector<std::string> conversions;  // callbacks called, with the time they got
};

inline Window& WindowOf(void* refcon) { return *static_cast<Window*>(refcon); }

// The lambdas capture nothing, so they can convert to function pointers; they find their Window
// again through `refcon`.
inline HostEventCallbacks WindowCallbacks(Window& window) {
  HostEventCallbacks callbacks{};
  callbacks.refcon = &window;
  // Shifts by the offset. With offsetX 10, a point at 5 px (327680) becomes 15 px (983040). The
  // time and scale are logged as given, for example "layerToComp 7/30".
  callbacks.layerToComp = [](void* refcon, HostContextHandle, int32_t time, uint32_t scale, HostFixedPoint* p) {
    Window& w = WindowOf(refcon);
    w.conversions.push_back("layerToComp " + std::to_string(time) + "/" + std::to_string(scale));
    p->x += w.offsetX * 65536;
    p->y += w.offsetY * 65536;
    return kHostErrorNone;
  };
  // The exact inverse of layerToComp.
  callbacks.compToLayer = [](void* refcon, HostContextHandle, int32_t time, uint32_t scale, HostFixedPoint* p) {
    Window& w = WindowOf(refcon);
    w.conversions.push_back("compToLayer " + std::to_string(time) + "/" + std::to_string(scale));
    p->x -= w.offsetX * 65536;
    p->y -= w.offsetY * 65536;
    return kHostErrorNone;
  };
  callbacks.sourceToFrame = [](void* refcon, HostContextHandle, HostFixedPoint* p) {
    Window& w = WindowOf(refcon);
    w.conversions.push_back("sourceToFrame");
    // Multiplies the raw 16.16 value, so with zoom 2 a point at 3 px (196608) becomes 6 px
    // (393216).
    p->x *= w.zoom;
    p->y *= w.zoom;
    return kHostErrorNone;
  };
  callbacks.frameToSource = [](void* refcon, HostContextHandle, HostFixedPoint* p) {
    Window& w = WindowOf(refcon);
    w.conversions.push_back("frameToSource");
    // Integer division on raw values truncates toward zero, so a round trip is exact only when the
    // raw value is a multiple of `zoom`.
    p->x /= w.zoom;
    p->y /= w.zoom;
    return kHostErrorNone;
  };
  return callbacks;
}

inline HostEventRecord DrawEvent(Window& window) {
  HostEventRecord event{};
  // Both `context` and the callbacks' refcon point into `window`, so the window must outlive the
  // event.
  event.context = &window.contextPointer;
  event.eventType = kEventDraw;
  event.callbacks = WindowCallbacks(window);
  return event;
}

inline HostEventRecord ClickEvent(Window& window, int32_t x, int32_t y, int32_t modifiers = 0) {
  // Reuses DrawEvent's context and callbacks, then changes only the type and adds the click point
  // and modifiers.
  HostEventRecord event = DrawEvent(window);
  event.eventType = kEventClick;
  event.click = {{x, y}, modifiers};
  return event;
}

// fake_host::Host plus the suites; time 7 at 30 units per second, no downsampling.
struct Host : fake_host::Host {
  Suites suites;
  Host() {
    // Only one Host should be alive at a time: a second one would redirect gSuites, and the first
    // one's destructor would null it.
    gSuites = &suites;
    in.basicSuite = &kBasicSuite;
    in.currentTime = 7;
    in.timeScale = 30;
    in.downsampleX = {1, 1};
    in.downsampleY = {1, 1};
  }
  ~Host() { gSuites = nullptr; }
};

// The process-wide caches of the in-process core, set as a render or clicks would.
inline void SetCachedChains(std::vector<std::vector<IntPoint>> chains, bool valid = true) {
  const LockedChainCache locked = LockChainCache();
  // The whole cache is reset under the lock, so no field from an earlier test survives; `valid` is
  // stored as 1 or 0.
  locked.cache = ChainCache{};
  locked.cache.chains = std::move(chains);
  locked.cache.valid = valid ? 1 : 0;
}

inline void SetSelection(const std::vector<int32_t>& ids) {
  const LockedChainSelection locked = LockChainSelection();
  // Resets the selection, then appends the ids in order, with `count` ending at ids.size().
  locked.selection = ChainSelection{};
  for (int32_t id : ids) locked.selection.chainIds[locked.selection.count++] = id;
}

}  // namespace ui_fake
