// Animations rendered by the built module through the reference host.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "host/commands/animation_render.h"
#include "host/commands/arb_data_calls.h"
#include "host/instance/param_key_text.h"
#include "host/instance/param_value_text.h"
#include "model/chain_blobs.h"
#include "model/param_ids.h"
#include "tests/host/reference_host_fixture.h"

namespace {

// At ten frames a second, eleven frames put the first at 0 s and the last at 1 s.
constexpr int32_t kFrames = 11;

// Frame bytes by index and how often each frame arrived; the first failure's reason.
struct Animation {
  // Both vectors are indexed by frame number. deliveries counts each sink call, so a frame
  // delivered twice or never is caught, not only one with wrong bytes.
  std::vector<std::vector<uint8_t>> frames = std::vector<std::vector<uint8_t>>(kFrames);
  std::vector<int32_t> deliveries = std::vector<int32_t>(kFrames, 0);
  std::string error;
};

// Runs RenderAnimation over kFrames frames on the given thread count and keeps a copy of each
// delivered frame. failAtFrame makes the sink refuse that one frame; with -1 it refuses none.
Animation Animate(ReferenceHost& host, OwnedFrame input, const FrameTiming& timing, int32_t threads,
                  int32_t failAtFrame = -1) {
  Animation animation;
  std::mutex mutex;
  const HostFrame view = FrameView(input);
  const auto sink = [&](int32_t frame, const HostFrame& output, std::string& error) {
    // The comma expression stores the reason and returns false, which is how this sink reports a
    // failure.
    if (frame == failAtFrame) return error = "sink refused", false;
    const auto* bytes = static_cast<const uint8_t*>(output.pixels);
    // The sink can be called from several threads at once, so the shared vectors are written only
    // under the lock.
    std::lock_guard<std::mutex> lock(mutex);
    animation.frames[static_cast<size_t>(frame)].assign(bytes, bytes + output.rowBytes * output.height);
    ++animation.deliveries[static_cast<size_t>(frame)];
    return true;
  };
  const AnimationJob job{&view, input.depth, timing, kFrames, threads};
  const bool ok = RenderAnimation(host.instance, job, sink, animation.error);
  // A run must report success exactly when it left no error text.
  EXPECT_EQ(ok, animation.error.empty());
  return animation;
}

// Ten frames a second: the eleven frames span one second.
FrameTiming TenFramesASecond() {
  FrameTiming timing;
  std::string error;
  EXPECT_TRUE(ParseFrameRate("10", timing, error)) << error;
  return timing;
}

}  // namespace

TEST(AnimationThreads, WriteOnFramesMatchSingleRendersOnAnyNumberOfThreads) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  const FrameTiming timing = TenFramesASecond();
  std::string error;
  for (const char* assignment : {"Composite on Original=on", "Line Color=#FF2000", "Line Width=3"}) {
    ASSERT_TRUE(ApplyParamAssignment(host->instance, assignment, error)) << error;
  }
  ASSERT_TRUE(ApplyParamKeyframes(host->instance, "Reveal Progress (%)=0@0,100@1", timing, error)) << error;
  // Each bit depth is checked on its own, with the same values and keyframes.
  for (int32_t depth : {8, 16, 32}) {
    SCOPED_TRACE(depth);
    OwnedFrame input = FrameFromImage(TextInkImage(120, 72, 5), depth);
    const Animation oneByOne = Animate(*host, input, timing, 1);
    const Animation atOnce = Animate(*host, input, timing, 8);
    ASSERT_EQ(oneByOne.error + atOnce.error, "");
    EXPECT_EQ(oneByOne.deliveries, std::vector<int32_t>(kFrames, 1));
    EXPECT_EQ(atOnce.deliveries, std::vector<int32_t>(kFrames, 1));
    // Whatever the thread count, every frame must match byte for byte.
    for (int32_t i = 0; i < kFrames; ++i) EXPECT_TRUE(atOnce.frames[i] == oneByOne.frames[i]) << "frame " << i;

    // Progress 0 shows the original alone, the last frame is the host's single render at its time.
    EXPECT_TRUE(oneByOne.frames.front() == input.storage);
    // The last frame lies at (kFrames - 1) * timeStep, the keyframe where Reveal Progress reaches
    // 100.
    OwnedFrame last = MakeFrame(input.width, input.height, depth);
    ASSERT_EQ(RenderFrame(host->instance, FrameView(input), FrameView(last), (kFrames - 1) * timing.timeStep),
              kHostErrorNone);
    EXPECT_TRUE(oneByOne.frames.back() == last.storage);
    // The middle frame differs from both ends, which shows the reveal really animates between
    // them.
    EXPECT_FALSE(oneByOne.frames[kFrames / 2] == oneByOne.frames.front());
    EXPECT_FALSE(oneByOne.frames[kFrames / 2] == oneByOne.frames.back());
  }
  // Checked once after all three depths: 4 live handles, every lock paired with an unlock, and no
  // misuse recorded.
  const HandleStats stats = ReadHandleStats(host->handles);
  EXPECT_EQ(stats.live, 4);
  EXPECT_EQ(stats.locks, stats.unlocks);
  EXPECT_EQ(stats.misuses, 0);
}

TEST(AnimationRender, StopsAtTheFirstFailureWithItsReason) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  // Frame 3 is refused on one thread. Frames 0 to 2 each arrive once, and nothing arrives after
  // the refusal.
  const Animation animation = Animate(*host, FrameFromImage(TextInkImage(48, 32, 2), 8), FrameTiming{}, 1, 3);
  EXPECT_EQ(animation.error, "sink refused");
  EXPECT_EQ(animation.deliveries, (std::vector<int32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A saved selection with a pending merge: the first render carries it out and
// clears it. Every frame of a run sees the values of the run's start, so all
// frames merge on one thread as on eight, and the cleared data is taken over
// once the run is done.
TEST(AnimationThreads, PendingMergeActsOnEveryFrameWhateverTheThreadCount) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  const FrameTiming timing = TenFramesASecond();
  std::string error;
  ASSERT_TRUE(ApplyParamKeyframes(host->instance, "Reveal Progress (%)=20@0,100@1", timing, error)) << error;
  ASSERT_TRUE(ApplyParamAssignment(host->instance, "Preview Chains=on", error)) << error;  // a colour per chain
  // The blob is value-initialised, so every field not set here, chainIds[0] included, is zero.
  ChainSelectionBlob pending{};
  pending.version = 1;
  pending.count = 2;
  pending.chainIds[1] = 1;  // the two chains of the ink
  pending.mergePending = 1;
  // The blob's raw bytes are handed to the parameter as its flat data.
  std::vector<uint8_t> pendingBytes(sizeof pending);
  std::memcpy(pendingBytes.data(), &pending, sizeof pending);
  ChainSelectionBlob cleared{};
  cleared.version = 1;
  std::vector<uint8_t> clearedBytes(sizeof cleared);
  std::memcpy(clearedBytes.data(), &cleared, sizeof cleared);

  OwnedFrame input = FrameFromImage(TextInkImage(120, 72, 5), 8);
  const int32_t lastTime = (kFrames - 1) * timing.timeStep;
  // Replaces the selection, then renders the last frame on its own. Comparing pending with cleared
  // data shows what the merge changes.
  const auto single = [&](const std::vector<uint8_t>& selection) {
    EXPECT_EQ(ReplaceCurrentData(host->instance, PARAM_CHAIN_SELECTION, selection), kHostErrorNone);
    OwnedFrame output = MakeFrame(input.width, input.height, 8);
    EXPECT_EQ(RenderFrame(host->instance, FrameView(input), FrameView(output), lastTime), kHostErrorNone);
    return output.storage;
  };
  const std::vector<uint8_t> merged = single(pendingBytes);
  // The merge must visibly change the frame, otherwise the checks below would prove nothing.
  ASSERT_FALSE(merged == single(clearedBytes));

  std::vector<Animation> runs;
  for (int32_t threads : {1, 8}) {
    // Reset before each run, because a completed run leaves the selection cleared.
    ASSERT_EQ(ReplaceCurrentData(host->instance, PARAM_CHAIN_SELECTION, pendingBytes), kHostErrorNone);
    runs.push_back(Animate(*host, input, timing, threads));
    ASSERT_EQ(runs.back().error, "");
    std::vector<uint8_t> after;
    ASSERT_EQ(FlattenCurrentData(host->instance, PARAM_CHAIN_SELECTION, after), kHostErrorNone);
    // Read after the run finishes: the cleared data has been taken over only now that the run is
    // done.
    EXPECT_EQ(after, clearedBytes) << threads << " threads";
  }
  for (int32_t i = 0; i < kFrames; ++i) EXPECT_TRUE(runs[0].frames[i] == runs[1].frames[i]) << "frame " << i;
  // The run's last frame equals the single render made with the merge pending.
  EXPECT_TRUE(runs[0].frames.back() == merged);

  // A failed run takes over nothing.
  ASSERT_EQ(ReplaceCurrentData(host->instance, PARAM_CHAIN_SELECTION, pendingBytes), kHostErrorNone);
  // Refusing frame 5 on four threads fails the run, so the selection must still hold the pending
  // merge.
  EXPECT_EQ(Animate(*host, input, timing, 4, 5).error, "sink refused");
  std::vector<uint8_t> after;
  ASSERT_EQ(FlattenCurrentData(host->instance, PARAM_CHAIN_SELECTION, after), kHostErrorNone);
  EXPECT_EQ(after, pendingBytes);
  const HandleStats stats = ReadHandleStats(host->handles);
  EXPECT_EQ(stats.live, 4);
  EXPECT_EQ(stats.misuses, 0);
}
