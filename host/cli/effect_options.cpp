/*
 * Parses the options render, analyse and session share, checks from the PNG headers alone that the
 * run fits in memory, and opens the effect with its values applied. CheckEffectInputs must run
 * before OpenEffectSession: its render count goes into the session and its pixel counts are passed
 * to the image reads. Values are applied in a fixed order, so later ones win: project, then each
 * --set, then each --key, with the Map Layer set last. Memory planning counts the input and map
 * pixels at the chosen depth, the outputs and, for a session, its held frames and windows.
 */
#include "host/cli/effect_options.h"

#include <algorithm>
#include <array>

#include "host/cli/memory_limit.h"
#include "host/editing/project_file.h"
#include "host/instance/param_key_text.h"
#include "host/instance/param_value_text.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"
#include "model/param_ids.h"

namespace {

// The merge and reverse slots: the chain-editing buttons write chain numbers
// into them unlimited, past the sliders' 99 for chains after the 99th, and
// a project keeps what they wrote.
constexpr std::array<int32_t, 3 * kMergeSlotCount> kChainNumberSliders = [] {
  // The slot ids are taken as consecutive from PARAM_SLOT1_CHAIN_A; the static_assert ties the
  // last one to PARAM_REV_SLOT5, so the build fails if the count or order stops matching.
  std::array<int32_t, 3 * kMergeSlotCount> ids{};
  for (int32_t i = 0; i < 3 * kMergeSlotCount; ++i) ids[static_cast<size_t>(i)] = PARAM_SLOT1_CHAIN_A + i;
  return ids;
}();
static_assert(kChainNumberSliders.back() == PARAM_REV_SLOT5);

// The pixel count checked from the header is passed to the reader with the path.
RgbaImage ReadImageOrFail(const std::string& path, uint64_t pixels) {
  RgbaImage image;
  std::string error;
  if (!ReadPngFile(path, image, error, pixels)) FailCli(error);
  return image;
}

// Both sides are widened before multiplying so a large image cannot overflow 32 bits.
uint64_t PixelsOf(const PngHeader& header) {
  return static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
}

PngHeader ReadHeaderOrFail(const std::string& path) {
  PngHeader header;
  std::string error;
  if (!ReadPngHeader(path, header, error)) FailCli(error);
  return header;
}

// Each side is rounded up: 1001 x 500 at downsample 2 gives 501 x 250 = 125250 pixels.
uint64_t ReducedPixels(const PngHeader& header, int32_t downsample) {
  const auto factor = static_cast<uint64_t>(downsample);
  const auto side = [&](int32_t length) { return (static_cast<uint64_t>(length) + factor - 1) / factor; };
  return side(header.width) * side(header.height);
}

// The frames a session keeps beside the render's and the larger of its windows.
void AddSessionWindows(RunMemoryPlan& plan, const PlannedWindows& windows, const PngHeader& input,
                       const PngHeader& map) {
  const uint64_t layer = ReducedPixels(input, windows.downsample);
  // Two reduced layers are held, the session's input copy and its last frame, plus the reduced Map
  // Layer when the plan has one.
  plan.heldFramePixels = 2 * layer + (plan.mapPixels > 0 ? ReducedPixels(map, windows.downsample) : 0);
  // A composition width of 0 means the layer's size; the window counted is the larger of
  // composition and full input.
  const uint64_t composition = windows.compWidth > 0 ? static_cast<uint64_t>(windows.compWidth) *
                                                           static_cast<uint64_t>(windows.compHeight)
                                                     : plan.inputPixels;
  plan.windowPixels = std::max(composition, plan.inputPixels);
}

// How many renders at once fit; fails with the figures when too few do.
int32_t CheckRunMemory(const EffectOptions& options, const RunMemoryPlan& plan, const PngHeader& input,
                       const PlannedRun& run) {
  const MemoryLimit limit = RunMemoryLimit();
  const int32_t fit = RendersThatFit(plan, limit.bytes);
  // Accepted when every planned render fits, or when fewer will do and at least one fits: 8
  // planned with 3 fitting gives 3 under fewerWillDo, and otherwise fails suggesting --threads 3.
  if (fit == plan.renders || (run.fewerWillDo && fit > 0)) return fit;
  const std::string renders =
      plan.renders == 1 ? std::string() : JoinText({" on ", std::to_string(plan.renders), " threads"});
  const bool wideComposition = run.windows && run.windows->compWidth > 0;
  const std::string composition =
      wideComposition ? JoinText({" with a ", std::to_string(run.windows->compWidth), " x ",
                                  std::to_string(run.windows->compHeight), " composition window"})
                      : std::string();
  // With none fitting, the hint points at smaller inputs, mentioning --comp-size only when a
  // composition size was given.
  std::string hint = fit > 0 ? JoinText({"--threads ", std::to_string(fit), " or less would fit"})
                             : JoinText({"a smaller ", wideComposition ? "--comp-size, a smaller " : "",
                                         "image or a lower --depth needs less"});
  FailCli(JoinText({run.windows ? "a session on " : "rendering ", QuotedPath(options.inputPath), " (",
                    std::to_string(input.width), " x ", std::to_string(input.height), " pixels) at ",
                    std::to_string(options.depth), " bits",
                    renders, composition, " needs about ", ByteCountText(EstimateRunBytes(plan)), ", more than the ",
                    ByteCountText(limit.bytes), " of ", limit.source, "; ", hint}));
}

}  // namespace

bool TakeEffectOption(const std::vector<std::string>& args, size_t& index, EffectOptions& options) {
  const std::string& arg = args[index];
  std::string error;
  // Each branch with a value takes it through TakeOptionValue, which advances index past it.
  if (arg == "--depth") {
    options.depth = ParseIntOption(arg, TakeOptionValue(args, index));
    if (!IsFrameDepth(options.depth)) {
      FailCli(JoinText({"--depth must be 8, 16 or 32, got ", std::to_string(options.depth)}));
    }
  } else if (arg == "--set") {
    options.assignments.push_back(TakeOptionValue(args, index));
  } else if (arg == "--key") {
    options.keys.push_back(TakeOptionValue(args, index));
  } else if (arg == "--project") {
    options.projectPath = TakeOptionValue(args, index);
  } else if (arg == "--map") {
    options.mapPath = TakeOptionValue(args, index);
  } else if (arg == "--fps") {
    // The frame rate is parsed into timing; fpsGiven records that it came from the command line.
    if (!ParseFrameRate(TakeOptionValue(args, index), options.timing, error)) FailCli(JoinText({"--fps: ", error}));
    options.fpsGiven = true;
  } else if (arg == "--time") {
    const std::string& text = TakeOptionValue(args, index);
    if (!ParseDouble(text, options.timeSeconds)) {
      FailCli(JoinText({"--time: ", QuotedExcerpt(text), " is not a time in seconds"}));
    }
    options.timeGiven = true;
  } else if (arg.empty() || arg[0] != '-') {
    if (!options.inputPath.empty()) FailCli(JoinText({"unexpected argument ", QuotedExcerpt(arg)}));
    options.inputPath = arg;
  } else {
    // Unknown options are left to the caller's own parsing.
    return false;
  }
  return true;
}

std::vector<GuardedInput> GuardedEffectInputs(const EffectOptions& options) {
  std::vector<GuardedInput> inputs;
  AddGuardedInput(inputs, "the input image", options.inputPath);
  AddGuardedInput(inputs, "the --map image", options.mapPath);
  // The project is marked so that a project save may still write over it; SameFileAmong skips it
  // only then.
  AddGuardedInput(inputs, "the --project file", options.projectPath, true);
  return inputs;
}

RunMemoryPlan PlanRunMemory(const PngHeader& input, const PngHeader& map, int32_t depth, const PlannedRun& run) {
  RunMemoryPlan plan{PixelsOf(input), PixelsOf(map), depth, run.renders, run.outputFiles};
  plan.outputPathBytes = run.outputPathBytes;
  // The in-process count is planned only when the run asks for it beside the renders.
  plan.analyses = run.countBeside ? 1 : 0;
  // Held frames and window pixels are added only for a session.
  if (run.windows) AddSessionWindows(plan, *run.windows, input, map);
  return plan;
}

EffectInputs CheckEffectInputs(const EffectOptions& options, const PlannedRun& run) {
  const PngHeader input = ReadHeaderOrFail(options.inputPath);
  const PngHeader map = options.mapPath.empty() ? PngHeader{} : ReadHeaderOrFail(options.mapPath);
  RunMemoryPlan plan = PlanRunMemory(input, map, options.depth, run);
  // The count beside the renders is no reason to refuse a run: without room
  // for it, it runs before them.
  RunMemoryPlan alone = plan;
  // The count is left out of this copy, so it can never lower the render count or refuse the run.
  alone.analyses = 0;
  EffectInputs inputs{CheckRunMemory(options, alone, input, run), plan.inputPixels, plan.mapPixels};
  // With the render count now fixed, the count runs beside only if adding it still lets the same
  // number of renders fit.
  plan.renders = inputs.renders;
  inputs.countBeside = plan.analyses > 0 && RendersThatFit(plan, RunMemoryLimit().bytes) == inputs.renders;
  return inputs;
}

EffectSession OpenEffectSession(const CliEnvironment& environment, const EffectOptions& options,
                                const EffectInputs& inputs) {
  EffectSession session;
  // The time is converted first, so a bad --time fails before any image is read.
  if (!SecondsToTime(options.timeSeconds, options.timing, session.time)) {
    FailCli("--time lies beyond the host's time range");
  }
  session.renders = inputs.renders;
  session.input = FrameFromImage(ReadImageOrFail(options.inputPath, inputs.inputPixels), options.depth);
  if (!options.mapPath.empty()) {
    session.map = FrameFromImage(ReadImageOrFail(options.mapPath, inputs.mapPixels), options.depth);
  }

  session.host = OpenEffect(environment);
  ReferenceHost& host = *session.host;
  // The time scale and step are set before the project and keys, whose times depend on them.
  host.instance.timeScale = options.timing.timeScale;
  host.instance.timeStep = options.timing.timeStep;
  // Points given in percent are of the layer's size.
  SetLayerSize(host.instance, session.input.width, session.input.height);
  std::string error;
  // The project is loaded first, with the chain-number slots, so --set and --key override what it
  // holds.
  if (!options.projectPath.empty() && !LoadProject(host.instance, options.projectPath, error, kChainNumberSliders)) {
    FailCli(error);
  }
  for (const std::string& assignment : options.assignments) {
    if (!ApplyParamAssignment(host.instance, assignment, error)) FailCli(JoinText({"--set: ", error}));
  }
  for (const std::string& keys : options.keys) {
    if (!ApplyParamKeyframes(host.instance, keys, options.timing, error)) FailCli(JoinText({"--key: ", error}));
  }
  // The Map Layer is handed over after the values, as a view of the frame the session keeps.
  if (!options.mapPath.empty()) {
    const HostFrame mapView = FrameView(session.map);
    SetMapLayer(host.instance, &mapView);
  }
  return session;
}
