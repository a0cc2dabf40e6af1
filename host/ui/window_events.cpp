/*
 * Sends click and draw events to the effect, each with a context that is registered with the
 * drawing services only while the event runs. OpenEvent fills the context, hands out coordinate
 * callbacks whose refcon is that context, and registers the drawing. Its destructor closes the
 * drawing, so the pens and paths the effect left are freed before the strokes are read.
 */
#include "host/ui/window_events.h"

#include "host/commands/effect_commands.h"

namespace {

WindowEventContext* ContextOf(void* refcon) { return static_cast<WindowEventContext*>(refcon); }

HostError LayerToComp(void* refcon, HostContextHandle, int32_t, uint32_t timeScale, HostFixedPoint* point) {
  // A null refcon or point, or a zero time scale, is refused without touching the point; the
  // context and the remaining argument are not used.
  if (refcon == nullptr || point == nullptr || timeScale == 0) return kHostErrorInvalidIndex;
  *point = TransformForward(ContextOf(refcon)->layerInComp, *point);
  return kHostErrorNone;
}

HostError CompToLayer(void* refcon, HostContextHandle, int32_t, uint32_t timeScale, HostFixedPoint* point) {
  if (refcon == nullptr || point == nullptr || timeScale == 0) return kHostErrorInvalidIndex;
  *point = TransformBack(ContextOf(refcon)->layerInComp, *point);
  return kHostErrorNone;
}

// The windows show their plane at 100% from its origin.
HostError SourceToFrame(void* refcon, HostContextHandle, HostFixedPoint* point) {
  // Since frame and source coincide, the point is left as is and only the arguments are checked.
  return refcon == nullptr || point == nullptr ? kHostErrorInvalidIndex : kHostErrorNone;
}

HostError FrameToSource(void* refcon, HostContextHandle, HostFixedPoint* point) {
  return refcon == nullptr || point == nullptr ? kHostErrorInvalidIndex : kHostErrorNone;
}

// Keeps the context and drawing registered for exactly one event.
struct OpenEvent {
  OpenEvent(HostWindows& target, int32_t windowType, WindowDrawing* recording) : windows(target), drawing(recording) {
    context.context.windowType = windowType;
    // The handle given to the effect and to the drawing services is &context.self, the address of
    // this pointer into the object itself, so an OpenEvent is neither copied nor moved.
    context.self = &context.context;
    // The layer window shows the layer unplaced.
    if (windowType == kWindowComp) context.layerInComp = windows.layout.layerInComp;
    // Registration comes after the context is filled, so the event sees a complete context.
    OpenEventDrawing(windows.drawing, &context.self, drawing);
  }
  ~OpenEvent() { CloseEventDrawing(windows.drawing, &context.self, drawing); }
  OpenEvent(const OpenEvent&) = delete;
  OpenEvent& operator=(const OpenEvent&) = delete;

  HostEventRecord Record(int32_t eventType) {
    HostEventRecord event{};
    event.context = &context.self;
    event.eventType = eventType;
    // The callbacks point at this object's context and hold only while it lives.
    event.callbacks = WindowEventCallbacks(context);
    return event;
  }

  HostWindows& windows;
  WindowDrawing* drawing;
  WindowEventContext context{};
};

}  // namespace

HostEventCallbacks WindowEventCallbacks(WindowEventContext& context) {
  return {&context, LayerToComp, CompToLayer, SourceToFrame, FrameToSource};
}

WindowEventReply SendWindowClick(HostEffectInstance& instance, HostWindows& windows, int32_t windowType,
                                 HostPoint32 windowPoint, int32_t modifiers, int32_t time) {
  // A click passes no drawing, so its context is registered as drawing nothing.
  OpenEvent open(windows, windowType, nullptr);
  HostEventRecord event = open.Record(kEventClick);
  event.click.windowPoint = windowPoint;
  event.click.modifiers = modifiers;
  WindowEventReply reply;
  reply.error = SendEvent(instance, event, time);
  reply.outFlags = event.outFlags;
  return reply;
}

WindowEventReply SendWindowDraw(HostEffectInstance& instance, HostWindows& windows, int32_t windowType, int32_t time,
                                DisplayList& strokes, int32_t inFlags) {
  WindowDrawing drawing;
  WindowEventReply reply;
  {
    OpenEvent open(windows, windowType, &drawing);
    HostEventRecord event = open.Record(kEventDraw);
    event.inFlags = inFlags;
    reply.error = SendEvent(instance, event, time);
    reply.outFlags = event.outFlags;
  }
  // Strokes are appended to the caller's list rather than replacing it.
  for (DrawnStroke& stroke : drawing.strokes) strokes.push_back(std::move(stroke));
  return reply;
}
