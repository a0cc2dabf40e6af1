/*
 * Counts a frame's chains with the in-process analysis, either on a worker thread beside the
 * render or, when no thread can start, at once. StartTraceCount returns only after the analysis
 * has taken the values (its prepared callback), so the render can start next. FinishTraceCount
 * then collects the count, waiting on the thread if needed. A failed count is an empty TraceCount.
 */
#include "host/cli/trace_count_beside.h"

#include <memory>
#include <system_error>

#include "host/cli/in_process_analysis.h"

namespace {

TraceCount CountNow(HostEffectInstance& instance, const HostFrame& input, int32_t time,
                    const std::function<void()>& prepared) {
  try {
    return CountTrace(AnalyseInProcess(instance, input, time, false, {.changed = ChangedParams::kDrop}, prepared));
  } catch (...) {
    return TraceCount{};  // the render's result stands; only its summary lacks the count
  }
}

}  // namespace

PendingTraceCount StartTraceCount(HostEffectInstance& instance, const HostFrame& input, int32_t time, bool beside) {
  PendingTraceCount pending;
  if (beside) {
    auto valuesTaken = std::make_shared<std::promise<void>>();
    std::future<void> taken = valuesTaken->get_future();
    try {
      pending.beside = std::async(std::launch::async, [&instance, input, time, valuesTaken] {
        bool signalled = false;
        const TraceCount count = CountNow(instance, input, time, [&] {
          signalled = true;
          valuesTaken->set_value();
        });
        // A count that threw before calling prepared still releases the caller waiting on `taken`.
        if (!signalled) valuesTaken->set_value();
        return count;
      });
      taken.wait();
      return pending;
    } catch (const std::system_error&) {
      // No thread to spare: count first.
    }
  }
  pending.done = CountNow(instance, input, time, nullptr);
  return pending;
}

TraceCount FinishTraceCount(PendingTraceCount& pending) {
  if (pending.done) return *pending.done;
  return pending.beside.valid() ? pending.beside.get() : TraceCount{};
}
