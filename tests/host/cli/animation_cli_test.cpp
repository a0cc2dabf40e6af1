// spindrel render --frames and spindrel analyse, run in-process.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "host/instance/param_key_text.h"
#include "host/instance/param_value_text.h"
#include "render/analysis/chain_cache.h"
#include "render/render_command.h"
#include "tests/host/cli/cli_run.h"
#include "tests/host/reference_host_fixture.h"
#include "tests/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

// Names of the entries directly in a folder, sorted because directory_iterator yields them in no
// set order.
std::vector<std::string> FileNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(AnimationCli, WritesOneNumberedImagePerFrameEndingOnTheSingleRenderAtThatTime) {
  const ScratchDirectory scratch("anim-frames");
  const std::string dir = scratch.Path();
  const std::string input = dir + "/in.png";
  std::string error;
  ASSERT_TRUE(WritePngFile(input, TextInkImage(96, 64, 3), error)) << error;
  const std::string frames = dir + "/frames/";
  // Reveal Progress goes from 0 at 0 s to 100 at 1 s; at 4 fps the five frames fall at 0, 0.25,
  // 0.5, 0.75 and 1 s.
  const std::string key = "Reveal Progress (%)=0@0,100@1";
  const CliRun run = RunCli({"render", input, "-o", frames, "--frames", "5", "--fps", "4", "--key", key});
  ASSERT_EQ(run.code, 0) << run.err;
  // No progress bar off a terminal: only what was written.
  EXPECT_EQ(run.out + run.err, "spindrel: wrote 5 frames, " + frames +
                                   "frame_0000.png to frame_0004.png (96x64, 8-bit RGBA); the last frame has 3 chains\n");
  EXPECT_EQ(FileNames(frames), (std::vector<std::string>{"frame_0000.png", "frame_0001.png", "frame_0002.png",
                                                         "frame_0003.png", "frame_0004.png"}));
  // A single render at 1 s with the same keyframes must match the last frame, since 4 / 4 = 1 s.
  ASSERT_EQ(RunCli({"render", input, "-o", dir + "/single.png", "--time", "1", "--fps", "4", "--key", key}).code, 0);
  EXPECT_EQ(ReadPng(frames + "frame_0004.png").pixels, ReadPng(dir + "/single.png").pixels);
  const RgbaImage first = ReadPng(frames + "frame_0000.png");
  // At 0 s progress is 0, so nothing is revealed and every byte, alpha included, is zero.
  EXPECT_EQ(first.pixels, std::vector<uint8_t>(first.pixels.size(), 0));
  // Frame 2 at 0.5 s lies partway through the reveal, so it must differ from the blank first
  // frame.
  EXPECT_NE(ReadPng(frames + "frame_0002.png").pixels, first.pixels);
}

// analyse and a render in this process share one chain cache, so the file can be compared with what was published.
TEST(AnimationCli, AnalyseWritesTheStagesAndTheChainsTheRenderPublishes) {
  const ScratchDirectory scratch("anim-analyse");
  const std::string dir = scratch.Path();
  const std::string out = dir + "/analysis";
  // Min Chain Length is keyed from 0 to 60 over one second, and --time 0.5 falls between the two
  // keys, so the analysed chains depend on the keyframes being applied.
  const std::string key = "Min Chain Length=0@0,60@1";
  const CliRun run = RunCli({"analyse", SamplePath(), "-o", out, "--set", "Use Bezier Fit=on", "--key", key,
                             "--time", "0.5", "--fps", "10"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(FileNames(out), (std::vector<std::string>{"chains.json", "closed_mask.png", "distance_field.pfm",
                                                      "sampled_mask.png", "skeleton.png"}));

  // Sets up a host as analyse did, with the same frame rate, --set, --key and input, so its render
  // publishes the chains of the same frame.
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  FrameTiming timing;
  std::string error;
  ASSERT_TRUE(ParseFrameRate("10", timing, error));
  ASSERT_TRUE(ApplyParamAssignment(host->instance, "Use Bezier Fit=on", error)) << error;
  ASSERT_TRUE(ApplyParamKeyframes(host->instance, key, timing, error)) << error;
  OwnedFrame frame = FrameFromImage(ReadPng(SamplePath()), 8);
  OwnedFrame output = MakeFrame(frame.width, frame.height, 8);
  HostFrame inputView = FrameView(frame);
  HostFrame outputView = FrameView(output);
  const auto render = [&](HostInData& in, HostParamDef* params[]) {
    HostOutData result{};
    return Render(&in, &result, params, &outputView, nullptr);
  };
  ASSERT_EQ(RunWithCommandParams(host->instance, &inputView, 500, render), kHostErrorNone);
  const ChainCache cache = SnapshotChainCache();

  const nlohmann::json chains = nlohmann::json::parse(ReadText(out + "/chains.json"));
  ASSERT_EQ(chains["chains"].size(), cache.chains.size());
  // More than three chains, so the comparison below cannot pass on an empty or tiny set.
  ASSERT_GT(cache.chains.size(), 3u);
  for (size_t i = 0; i < cache.chains.size(); ++i) {
    const nlohmann::json& chain = chains["chains"][i];
    // Labels in the file are 1-based and follow the cache order.
    EXPECT_EQ(chain["label"], i + 1);
    std::vector<std::pair<int32_t, int32_t>> published;
    for (const IntPoint& p : cache.chains[i]) published.emplace_back(p.x, p.y);
    EXPECT_EQ((chain["points"].get<std::vector<std::pair<int32_t, int32_t>>>()), published) << "chain " << i + 1;
  }

  // The field is non-zero exactly on the closed shapes; a PFM file runs from the bottom row up.
  const RgbaImage closed = ReadPng(out + "/closed_mask.png");
  std::istringstream pfm(ReadText(out + "/distance_field.pfm"));
  std::string magic;
  std::string scale;
  int32_t width = 0;
  int32_t height = 0;
  // Header fields are magic, width, height, then scale; get() consumes the single whitespace byte
  // after the scale so the binary rows start right after it.
  pfm >> magic >> width >> height >> scale;
  pfm.get();
  // Pf is a one-channel float map; a negative scale marks little-endian data.
  ASSERT_EQ(magic + " " + scale, "Pf -1.0");
  ASSERT_EQ(width, closed.width);
  ASSERT_EQ(height, closed.height);
  std::vector<float> row(static_cast<size_t>(width));
  size_t mismatches = 0;
  // Rows are read in file order, which starts at the image's bottom row, so y counts down.
  for (int32_t y = height - 1; y >= 0; --y) {
    pfm.read(reinterpret_cast<char*>(row.data()), 4 * width);
    for (int32_t x = 0; x < width; ++x) {
      // A mismatch is a pixel whose closed-mask red byte is 255 but whose field value is below 1,
      // or the other way round.
      mismatches += (closed.pixels[(static_cast<size_t>(y) * width + x) * 4] == 255) != (row[x] >= 1.0f);
    }
  }
  // good() rules out a short read of the last row, and peek() == EOF rules out trailing bytes.
  EXPECT_TRUE(pfm.good() && pfm.peek() == EOF);
  EXPECT_EQ(mismatches, 0u);
}
