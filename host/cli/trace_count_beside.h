// The chains of the frame a render writes, counted in this process while the
// module renders it: the render's own analysis stays inside the module, so
// the host runs the same stages beside it, on another thread when memory
// allows, and a single render takes no longer for it.
#pragma once

#include <cstdint>
#include <future>
#include <optional>

#include "host/cli/trace_summary.h"
#include "host/reference_host.h"

struct PendingTraceCount {
  std::optional<TraceCount> done;  // counted already
  std::future<TraceCount> beside;  // or being counted
};

// Starts counting the frame at `time` of `input` and returns once the count
// holds the values as they stand, so that the render started next sees the
// same ones. Without `beside` it counts first and returns when done. What
// the stages flag as changed is dropped; a count that fails is "not counted".
PendingTraceCount StartTraceCount(HostEffectInstance& instance, const HostFrame& input, int32_t time, bool beside);
TraceCount FinishTraceCount(PendingTraceCount& pending);
