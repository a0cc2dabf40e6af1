/*
 * Renders an animation's frames on several threads that share one instance, one input and one
 * sink. Each thread claims frame indices from an atomic counter, renders into its own cleared
 * output buffer and hands each frame to the sink. The first failure, whether from timing,
 * rendering, the sink or an exception, is recorded once and stops every thread at its next loop
 * check. Parameter changes written during the frames collect in the run and are settled only after
 * every thread has joined.
 */
#include "host/commands/animation_render.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "host/commands/command_params.h"
#include "host/commands/effect_commands.h"
#include "host/frames/frame_buffer.h"
#include "host/text/host_error_text.h"
#include "host/text/text_join.h"

namespace {

struct AnimationRun {
  std::atomic<int32_t> nextFrame{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  // Written only by the RecordFailure call that flips failed, and read only after all threads have
  // joined.
  std::string error;  // the first failure's reason
  HeldParamChanges changes;  // per parameter, the value written by the latest frame that wrote it
};

void RecordFailure(AnimationRun& run, std::string reason) {
  std::lock_guard<std::mutex> lock(run.errorMutex);
  // The exchange lets exactly one caller win, so later failures keep the first reason.
  if (!run.failed.exchange(true)) run.error = std::move(reason);
}

void RenderFramesOfRun(HostEffectInstance& instance, const AnimationJob& job, const AnimationFrameSink& sink,
                       AnimationRun& run) {
  try {
    // One output buffer serves every frame this thread renders, which is why the sink must be done
    // with a frame before it returns.
    OwnedFrame output = MakeFrame(job.input->width, job.input->height, job.depth);
    const HostFrame view = FrameView(output);
    while (!run.failed.load()) {
      // fetch_add hands each index to exactly one thread; an index at or past frameCount just ends
      // that thread.
      const int32_t frame = run.nextFrame.fetch_add(1);
      if (frame >= job.frameCount) return;
      int32_t time = 0;
      if (!FrameStartTime(frame, job.timing, time)) {
        RecordFailure(run, JoinText({"frame ", std::to_string(frame), " lies beyond the host's time range"}));
        return;
      }
      // Cleared before every frame, so a frame never shows pixels left over from this thread's
      // previous frame.
      std::fill(output.storage.begin(), output.storage.end(), uint8_t{0});
      const HostError result = RenderFrame(instance, *job.input, view, time, &run.changes);
      if (result != kHostErrorNone) {
        RecordFailure(run, DescribeRenderFailure(result, JoinText({"frame ", std::to_string(frame)})));
        return;
      }
      std::string reason;
      if (!sink(frame, view, reason)) {
        RecordFailure(run, std::move(reason));
        return;
      }
    }
  } catch (const std::exception& exception) {
    RecordFailure(run, exception.what());
  }
}

}  // namespace

bool RenderAnimation(HostEffectInstance& instance, const AnimationJob& job, const AnimationFrameSink& sink,
                     std::string& error) {
  if (job.input == nullptr || job.frameCount <= 0) return true;
  // Written only when they change: a command of the host's own may already
  // be reading them on another thread (the count of the run's summary).
  if (instance.timeScale != job.timing.timeScale) instance.timeScale = job.timing.timeScale;
  if (instance.timeStep != job.timing.timeStep) instance.timeStep = job.timing.timeStep;
  AnimationRun run;
  // Clamped to at least one thread and at most one per frame: asking for 8 threads for 3 frames
  // gives 3, the calling thread plus 2 helpers.
  const int32_t threads = std::clamp(job.threads, 1, job.frameCount);
  std::vector<std::thread> helpers;
  try {
    for (int32_t t = 1; t < threads; ++t) {
      helpers.emplace_back([&] { RenderFramesOfRun(instance, job, sink, run); });
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for still render every frame.
  }
  // The calling thread renders too, so a run with one thread starts no helper.
  RenderFramesOfRun(instance, job, sink, run);
  for (std::thread& helper : helpers) helper.join();
  // Read only after the joins, so every thread's writes to error and changes are visible here.
  if (!run.failed.load()) {
    TakeOverHeldChanges(instance, run.changes);
    return true;
  }
  DropHeldChanges(instance, run.changes);
  error = run.error;
  return false;
}

int32_t DefaultRenderThreads(int32_t frameCount) {
  // hardware_concurrency returns 0 when the count is unknown; taking the max with 1 turns that
  // into one thread.
  const auto hardware = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min(hardware, frameCount));
}
