/*
 * Drives the session command through RunSessionCli, which takes the arguments and the action text,
 * and checks its exit code, standard output, standard error and the files it leaves. The first
 * test passes options that must fail before any action runs, so the one render action never makes
 * its file. The second passes a script that mixes good and bad lines and matches each error to its
 * line number, while the good lines still take effect and reach the saved project. The third
 * checks that a half-size render is scaled back up in both windows and placed at the layer offset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/cli/action_lines.h"
#include "model/param_ids.h"
#include "tests/host/cli/cli_run.h"
#include "tests/scratch_directory.h"

namespace fs = std::filesystem;

// Each case must exit non-zero with one error line no longer than kMaxErrorLineBytes and free of
// control bytes, print nothing on standard output and leave never.png unwritten.
TEST(SessionCli, BadOptionsFailWithOneLineBeforeAnyAction) {
  const std::string in = SamplePath();
  const ScratchDirectory scratch("session-options");
  const std::string output = scratch.File("never.png");
  const std::string actions = "render " + output + "\n";
  // Escape, bell and vertical-tab bytes plus a newline, so an echoed value cannot reach the
  // terminal raw or split the error into two lines.
  const std::string hostile = "\x1b[2J\a\v\n2";
  // A hundred thousand leading zeros make each value very long, yet the error must still fit the
  // line cap.
  const std::string zeros(100000, '0');
  // The empty argument list names no input image at all.
  const std::vector<std::vector<std::string>> failing = {
      {},
      {in, "--downsample", "0"},
      {in, "--downsample", "65"},
      {in, "--layer-scale", "0"},
      {in, "--layer-scale", "2,x"},
      {in, "--layer-offset", "5"},
      {in, "--comp-size", "0x5"},
      {in, "--comp-size", "640"},
      {in, "--comp-size", "30001x5"},  // past the host's largest frame
      {in, "--actions", scratch.File("no_such_actions.txt")},
      {in, "--set", "Nope=1"},
      {in, "--frames", "3"},
      {in, "--downsample", zeros + "65"},
      {in, "--layer-scale", hostile + zeros},
      {in, "--layer-offset", hostile + zeros},
      {in, "--comp-size", hostile + zeros},
      {in, "--comp-size", "30001x" + zeros + "5"},
      {in, "--actions", scratch.File(hostile + ".txt")},
  };
  for (const std::vector<std::string>& args : failing) {
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    SCOPED_TRACE(shown);
    // Had any option been accepted, the render action would create never.png, which the last check
    // rules out.
    const CliRun run = RunSessionCli(args, actions);
    EXPECT_NE(run.code, 0);
    EXPECT_TRUE(IsOneErrorLine(run.err)) << run.err.substr(0, 300);
    EXPECT_LE(run.err.size(), kMaxErrorLineBytes) << run.err.substr(0, 300);
    EXPECT_FALSE(HoldsControlBytes(run.err)) << run.err.substr(0, 300);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(output));
  }
}

// Each failing line is named on standard error in one short line without
// control bytes, changes nothing and writes nothing; the session goes on
// and exits with 1.
TEST(SessionCli, BadLinesAreNamedAndTheSessionGoesOn) {
  const ScratchDirectory scratch("session-lines");
  const std::string hostile = "\x1b]0;title\a\x1b[2J\v";
  const std::string big(1000000, '7');
  const std::string directory = scratch.File("dir");
  const std::string image = scratch.File("ok.png");
  const std::string project = scratch.File("project.json");
  const std::string missing = scratch.File("no_such_dir/out.png");
  fs::create_directories(directory);
  const std::string actions = "set Line Width=7\n"
                              "clik 3 4\n"
                              "set Nope=1\n"
                              "press Line Width\n"
                              "click 1\n"
                              "time soon\n"
                              "undo extra\n"
                              "render " + missing + "\n"
                              "window " + directory + "\n"
                              "# a comment, then a blank line\n"
                              "\n"
                              "  undo  \r\n"
                              "undo\n"
                              "render " + image + "\n" +
                              // A line past the cap is skipped unread; one at the cap is read.
                              std::string(kMaxActionLineBytes + 1, 'x') + "\n" +
                              "#" + std::string(kMaxActionLineBytes - 1, ' ') + "\n"
                              "time 1\n"
                              "time 0.0001\n" +  // the time moved to, in the host's units
                              hostile + "\n"
                              "click " + hostile + "\n"
                              "click 3 " + hostile + "\n"
                              "time " + hostile + "\n"
                              "undo " + hostile + "\n" +
                              big + " 1\n"
                              "click " + big + "\n"
                              "click 1 " + big + "\n"
                              "time " + big + "\n"
                              "undo " + big + "\n"
                              "render " + scratch.File("frame.jpg") + "\n"
                              "layer-window " + scratch.File("layer") + "\n"
                              "window " + scratch.File("window.PNG") + "\n";
  const CliRun run = RunSessionCli({SamplePath(), "--save-project", project}, actions);
  EXPECT_EQ(run.code, 1);
  // Only the successful actions print, in order. The trimmed undo restores Line Width to 2, time
  // 0.0001 prints as 0 s, and the window path ending in .PNG is accepted.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"set: Line Width = 7", "undo: \"Line Width\": Line Width = 2",
                                                       "render: " + image + ", 720x220 at 0 s", "time: 1 s",
                                                       "time: 0 s",
                                                       "window: " + scratch.File("window.PNG") + ", 720x220 at 0 s"}));
  const std::vector<std::string> errors = Lines(run.err);
  ASSERT_EQ(errors.size(), 22u) << run.err.substr(0, 2000);
  EXPECT_EQ(errors[9], "spindrel: line 15: longer than " + std::to_string(kMaxActionLineBytes) +
                          " bytes, the most an action line may hold; skipped");
  const int failedLines[] = {2, 3, 4, 5, 6, 7, 8, 9, 13, 15, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].rfind("spindrel: line " + std::to_string(failedLines[i]) + ": ", 0), 0u) << errors[i];
    EXPECT_LE(errors[i].size(), kMaxErrorLineBytes) << errors[i].substr(0, 300);
  }
  EXPECT_FALSE(HoldsControlBytes(run.err)) << run.err.substr(0, 2000);
  EXPECT_NE(errors[0].find("unknown action \"clik\""), std::string::npos);
  EXPECT_NE(errors[2].find("not a button"), std::string::npos);
  EXPECT_NE(errors[8].find("nothing to undo"), std::string::npos);
  EXPECT_NE(errors[20].find("render: ...\""), std::string::npos) << errors[20];
  EXPECT_NE(errors[20].find("/frame.jpg\" ("), std::string::npos) << errors[20];
  EXPECT_NE(errors[21].find(" does not end in .png"), std::string::npos) << errors[21];
  EXPECT_FALSE(fs::exists(scratch.File("frame.jpg")));
  EXPECT_FALSE(fs::exists(scratch.File("layer")));
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(fs::is_directory(directory));
  EXPECT_TRUE(fs::is_empty(directory));
  EXPECT_EQ(ReadPng(image).width, 720);
  // The project holds what the session left: Line Width back at 2.
  const nlohmann::json saved = nlohmann::json::parse(ReadText(project));
  for (const nlohmann::json& entry : saved.at("parameters")) {
    if (entry.at("id") == PARAM_LINE_WIDTH) {
      EXPECT_EQ(entry.at("value"), 2);
    }
  }
}

// At 1/2 the render is half the size and the windows show it scaled back up,
// placed in a composition of their own size.
TEST(SessionCli, DraftFramesAreHalfSizeAndWindowsShowThemPlaced) {
  const ScratchDirectory scratch("session-draft");
  const std::string render = scratch.File("half.png");
  const std::string window = scratch.File("half_window.png");
  const std::string layerWindow = scratch.File("half_layer.png");
  const std::string actions = "set Preview Chains=1\nrender " + render + "\nwindow " + window + "\nlayer-window " +
                              layerWindow + "\n";
  // Downsample 2 turns the 720 x 220 sample into a 360 x 110 render, shown in an 800 x 300
  // composition with the layer placed at 40,30.
  const CliRun run =
      RunSessionCli({SamplePath(), "--downsample", "2", "--comp-size", "800x300", "--layer-offset", "40,30"}, actions);
  ASSERT_EQ(run.code, 0) << run.err;
  const RgbaImage frame = ReadPng(render);
  const RgbaImage comp = ReadPng(window);
  const RgbaImage layer = ReadPng(layerWindow);
  ASSERT_EQ(frame.width, 360);
  ASSERT_EQ(frame.height, 110);
  ASSERT_EQ(comp.width, 800);
  ASSERT_EQ(comp.height, 300);
  ASSERT_EQ(layer.width, 720);
  ASSERT_EQ(layer.height, 220);
  size_t differing = 0;
  // Each full-size pixel must equal the render pixel at half its coordinates, both in the layer
  // window and shifted by 40,30 in the composition. For example, layer (5,3) and composition
  // (45,33) must both match render (2,1).
  for (int32_t y = 0; y < 220; ++y) {
    for (int32_t x = 0; x < 720; ++x) {
      const auto pixel = [](const RgbaImage& image, int32_t px, int32_t py) {
        const auto at = image.pixels.begin() + (static_cast<std::ptrdiff_t>(py) * image.width + px) * 4;
        return std::vector<uint8_t>(at, at + 4);
      };
      const std::vector<uint8_t> shown = pixel(frame, x / 2, y / 2);
      differing += pixel(layer, x, y) != shown;
      differing += pixel(comp, x + 40, y + 30) != shown;
    }
  }
  EXPECT_EQ(differing, 0u);
  // Byte 3 is the alpha of composition pixel (0,0). That pixel lies left of and above the layer
  // offset, so its alpha stays 0.
  EXPECT_EQ(comp.pixels[3], 0);  // outside the layer the composition is empty
}
