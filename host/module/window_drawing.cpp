/*
 * Serves the custom-UI, draw, supplier, surface and path suites for an effect drawing during a UI
 * event. The addresses of each WindowDrawing's three parts are registered with a role and handed
 * out as opaque handles, so every call looks a handle up in the parts map or in the pen and path
 * maps before using it, and an unknown handle counts as a misuse. OpenEventDrawing binds an event
 * context to a drawing; CloseEventDrawing unbinds it and drops the pens and paths that drawing
 * still owns, counting them as leaked. A scratch drawing that keeps no strokes answers contexts
 * that were never opened. All state is guarded by the services' mutex.
 */
#include "host/module/window_drawing.h"

#include <string>
#include <utility>

#include "host/module/active_host.h"
#include "host/module/suite_services.h"

namespace {

void RegisterParts(DrawingServices& services, WindowDrawing* drawing) {
  // A part's handle is its member's address, so one lookup yields both the owning drawing and the
  // role.
  services.parts[&drawing->drawRef] = {drawing, DrawRole::kDrawRef};
  services.parts[&drawing->supplier] = {drawing, DrawRole::kSupplier};
  services.parts[&drawing->surface] = {drawing, DrawRole::kSurface};
}

void Log(std::string entry) {
  const CallbackServices* host = ActiveHost();
  if (host != nullptr) RecordSuiteCall(*host->suites, &SuiteServices::drawCalls, std::move(entry));
}

std::string PointText(float x, float y) {
  std::string text = std::to_string(x);
  text += ' ';
  return text += std::to_string(y);
}

DrawingServices* Services() {
  const CallbackServices* host = ActiveHost();
  return host != nullptr ? host->drawing : nullptr;
}

// The drawing `object` is a part of in the given role; null (and a misuse
// counted) when it is not one. Caller holds the lock.
WindowDrawing* PartOwner(DrawingServices& services, const void* object, DrawRole role) {
  const auto found = services.parts.find(object);
  // A handle of the wrong role, such as a supplier passed where a surface is expected, also counts
  // as a misuse.
  if (found == services.parts.end() || found->second.second != role) {
    ++services.stats.misuses;
    return nullptr;
  }
  return found->second.first;
}

template <typename Object>
Object* LiveObject(DrawingServices& services, std::unordered_map<const void*, std::unique_ptr<Object>>& objects,
                   const void* object) {
  const auto found = objects.find(object);
  if (found == objects.end()) {
    ++services.stats.misuses;
    return nullptr;
  }
  return found->second.get();
}

HostError GetDrawingReference(HostContextHandle context, HostDrawRef* drawRef) {
  if (drawRef == nullptr) return kHostErrorInvalidIndex;
  *drawRef = nullptr;
  DrawingServices* services = Services();
  if (services == nullptr) return kHostErrorInvalidIndex;
  std::lock_guard<std::mutex> lock(services->mutex);
  // A context that was never opened gets the scratch drawing; an opened one maps to its drawing or
  // to null.
  WindowDrawing* drawing = &services->scratch;
  const auto issued = services->contexts.find(context);
  if (issued != services->contexts.end()) drawing = issued->second;
  if (drawing == nullptr) return kHostErrorInvalidIndex;  // an event that does not draw
  *drawRef = reinterpret_cast<HostDrawRef>(&drawing->drawRef);
  return kHostErrorNone;
}

template <typename Handle>
HostError GetDrawPart(HostDrawRef drawRef, Handle* part, char WindowDrawing::*member) {
  if (part == nullptr) return kHostErrorInvalidIndex;
  *part = nullptr;
  DrawingServices* services = Services();
  if (services == nullptr) return kHostErrorInvalidIndex;
  std::lock_guard<std::mutex> lock(services->mutex);
  WindowDrawing* drawing = PartOwner(*services, drawRef, DrawRole::kDrawRef);
  if (drawing == nullptr) return kHostErrorInvalidIndex;
  *part = reinterpret_cast<Handle>(&(drawing->*member));
  return kHostErrorNone;
}

HostError GetSupplier(HostDrawRef drawRef, HostDrawSupplier* supplier) {
  return GetDrawPart(drawRef, supplier, &WindowDrawing::supplier);
}

HostError GetSurface(HostDrawRef drawRef, HostDrawSurface* surface) {
  return GetDrawPart(drawRef, surface, &WindowDrawing::surface);
}

HostError NewPen(HostDrawSupplier supplier, const HostColorRGBA* color, float size, HostDrawPen* pen) {
  // The call is logged with its size and colour channels before any argument is checked, so
  // failing calls appear in drawCalls too.
  std::string entry = "pen ";
  entry += std::to_string(size);
  if (color != nullptr) {
    for (float channel : {color->red, color->green, color->blue, color->alpha}) {
      entry += ' ';
      entry += std::to_string(channel);
    }
  }
  Log(std::move(entry));
  if (pen == nullptr) return kHostErrorInvalidIndex;
  *pen = nullptr;
  DrawingServices* services = Services();
  // A null colour is refused, since the pen copies it.
  if (services == nullptr || color == nullptr) return kHostErrorInvalidIndex;
  std::lock_guard<std::mutex> lock(services->mutex);
  WindowDrawing* drawing = PartOwner(*services, supplier, DrawRole::kSupplier);
  if (drawing == nullptr) return kHostErrorInvalidIndex;
  // The pen records its drawing as owner so CloseEventDrawing can drop it; the map owns the pen,
  // and its address is the handle.
  auto made = std::make_unique<DrawPen>(DrawPen{*color, size, drawing});
  *pen = reinterpret_cast<HostDrawPen>(made.get());
  services->pens.emplace(made.get(), std::move(made));
  ++services->stats.pens;
  return kHostErrorNone;
}

HostError NewPath(HostDrawSupplier supplier, HostDrawPath* path) {
  Log("path");
  if (path == nullptr) return kHostErrorInvalidIndex;
  *path = nullptr;
  DrawingServices* services = Services();
  if (services == nullptr) return kHostErrorInvalidIndex;
  std::lock_guard<std::mutex> lock(services->mutex);
  WindowDrawing* drawing = PartOwner(*services, supplier, DrawRole::kSupplier);
  if (drawing == nullptr) return kHostErrorInvalidIndex;
  auto made = std::make_unique<DrawPath>();
  made->owner = drawing;
  *path = reinterpret_cast<HostDrawPath>(made.get());
  services->paths.emplace(made.get(), std::move(made));
  ++services->stats.paths;
  return kHostErrorNone;
}

HostError ReleaseObject(HostDrawObject object) {
  DrawingServices* services = Services();
  if (services == nullptr) return kHostErrorInvalidIndex;
  const void* address = object;
  const char* entry = nullptr;
  {
    std::lock_guard<std::mutex> lock(services->mutex);
    // An address is tried first as a pen, then as a path; erasing from the map frees the object,
    // so the handle is dead afterwards.
    if (services->pens.erase(address) != 0) {
      entry = "release pen";
    } else if (services->paths.erase(address) != 0) {
      entry = "release path";
    }
    // Exactly one counter moves: released when something was erased, misuses otherwise.
    ++(entry != nullptr ? services->stats.released : services->stats.misuses);
  }
  // The entry is logged after the drawing lock is released, and an unknown object is still logged.
  Log(entry != nullptr ? entry : "release unknown object");
  return entry != nullptr ? kHostErrorNone : kHostErrorInvalidIndex;
}

HostError StrokePath(HostDrawSurface surface, HostDrawPen pen, HostDrawPath path) {
  Log("stroke");
  DrawingServices* services = Services();
  if (services == nullptr) return kHostErrorInvalidIndex;
  std::lock_guard<std::mutex> lock(services->mutex);
  WindowDrawing* drawing = PartOwner(*services, surface, DrawRole::kSurface);
  // All three lookups run before the check, so each bad handle adds its own misuse.
  const DrawPen* penObject = LiveObject(*services, services->pens, pen);
  const DrawPath* pathObject = LiveObject(*services, services->paths, path);
  if (drawing == nullptr || penObject == nullptr || pathObject == nullptr) return kHostErrorInvalidIndex;
  // The stroke copies the pen's colour and size and the path's points as they are now, so later
  // edits to the path do not change it; with keepStrokes off, as on the scratch drawing, the call
  // succeeds and nothing is kept.
  if (drawing->keepStrokes) drawing->strokes.push_back({penObject->color, penObject->size, pathObject->subpaths});
  return kHostErrorNone;
}

// A line-to without a current point starts a piece there, as a move-to would.
HostError AddPathPoint(HostDrawPath path, float x, float y, bool startsPiece) {
  DrawingServices* services = Services();
  if (services == nullptr) return kHostErrorInvalidIndex;
  std::lock_guard<std::mutex> lock(services->mutex);
  DrawPath* pathObject = LiveObject(*services, services->paths, path);
  if (pathObject == nullptr) return kHostErrorInvalidIndex;
  // Example: a fresh path given LineTo(3, 4) gets one piece [(3,4)]; a later MoveTo(0,0) and
  // LineTo(1,1) add a second piece [(0,0),(1,1)].
  if (startsPiece || pathObject->subpaths.empty()) pathObject->subpaths.emplace_back();
  pathObject->subpaths.back().push_back({x, y});
  return kHostErrorNone;
}

HostError MoveTo(HostDrawPath path, float x, float y) {
  std::string entry = "move ";
  // The point is logged even when the path handle then proves invalid.
  Log(entry += PointText(x, y));
  return AddPathPoint(path, x, y, true);
}

HostError LineTo(HostDrawPath path, float x, float y) {
  std::string entry = "line ";
  Log(entry += PointText(x, y));
  return AddPathPoint(path, x, y, false);
}

HostSupplierSuite1 MakeSupplierSuite() {
  HostSupplierSuite1 suite{};
  suite.newPen = NewPen;
  suite.newPath = NewPath;
  suite.releaseObject = ReleaseObject;
  return suite;
}

HostSurfaceSuite2 MakeSurfaceSuite() {
  HostSurfaceSuite2 suite{};
  suite.strokePath = StrokePath;
  return suite;
}

const HostCustomUISuite1 kCustomUISuite = {GetDrawingReference};
const HostDrawSuite1 kDrawSuite = {GetSupplier, GetSurface};
const HostSupplierSuite1 kSupplierSuite = MakeSupplierSuite();
const HostSurfaceSuite2 kSurfaceSuite = MakeSurfaceSuite();
const HostPathSuite1 kPathSuite = {MoveTo, LineTo};

}  // namespace

DrawingServices::DrawingServices() {
  // The scratch drawing's parts are registered like any other, but nothing stroked on it is kept.
  scratch.keepStrokes = false;
  RegisterParts(*this, &scratch);
}

void OpenEventDrawing(DrawingServices& services, HostContextHandle context, WindowDrawing* drawing) {
  std::lock_guard<std::mutex> lock(services.mutex);
  // Storing a null drawing makes GetDrawingReference refuse that context instead of falling back
  // to the scratch drawing.
  services.contexts[context] = drawing;
  if (drawing != nullptr) RegisterParts(services, drawing);
}

void CloseEventDrawing(DrawingServices& services, HostContextHandle context, WindowDrawing* drawing) {
  std::lock_guard<std::mutex> lock(services.mutex);
  services.contexts.erase(context);
  if (drawing == nullptr) return;
  // Once the parts are unregistered, any handle the effect still holds fails lookup and counts as
  // a misuse.
  services.parts.erase(&drawing->drawRef);
  services.parts.erase(&drawing->supplier);
  services.parts.erase(&drawing->surface);
  // Pens and paths the effect did not release before the event closed are freed here and counted
  // as leaked.
  const auto dropOwned = [&](auto& objects) {
    for (auto it = objects.begin(); it != objects.end();) {
      if (it->second->owner == drawing) {
        ++services.stats.leaked;
        it = objects.erase(it);
      } else {
        ++it;
      }
    }
  };
  dropOwned(services.pens);
  dropOwned(services.paths);
}

DrawingStats ReadDrawingStats(const DrawingServices& services) {
  std::lock_guard<std::mutex> lock(services.mutex);
  return services.stats;
}

const HostCustomUISuite1& ReferenceCustomUISuite() { return kCustomUISuite; }
const HostDrawSuite1& ReferenceDrawSuite() { return kDrawSuite; }
const HostSupplierSuite1& ReferenceSupplierSuite() { return kSupplierSuite; }
const HostSurfaceSuite2& ReferenceSurfaceSuite() { return kSurfaceSuite; }
const HostPathSuite1& ReferencePathSuite() { return kPathSuite; }
