// spindrel render: renders one PNG, or the frames of an animation, through
// the plug-in.
#include <algorithm>

#include "host/cli/cli_support.h"
#include "host/cli/effect_options.h"
#include "host/cli/file_system_room.h"
#include "host/cli/png_image.h"
#include "host/cli/progress_bar.h"
#include "host/cli/safe_output.h"
#include "host/cli/trace_count_beside.h"
#include "host/commands/animation_render.h"
#include "host/editing/project_file.h"
#include "host/text/host_error_text.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

namespace {

// The least width of the frame number in frame file names; FrameFileName pads to more when the
// count needs it.
constexpr int kMinFrameNumberDigits = 4;

// Everything the render command takes from its arguments; the effect's own options are kept apart
// in `effect`.
struct RenderOptions {
  EffectOptions effect;
  std::string outputPath;       // the image, or the directory of the frames
  std::string saveProjectPath;  // values saved after a successful render, with its outputs
  int32_t frameCount = 0;       // 0: one image
  int32_t threads = 0;          // 0: DefaultRenderThreads
  bool quiet = false;           // no summary, hint or progress
};

// Walks the arguments once: each option that carries a value takes it through TakeOptionValue,
// which moves `i` past it. Anything not named here is offered to TakeEffectOption and refused when
// that does not take it either. Then checks the options against each other: for example, "--frames
// 10" without --fps fails, and --threads without --frames fails.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  RenderOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--output") {
      options.outputPath = TakeOptionValue(args, i);
    } else if (arg == "--save-project") {
      options.saveProjectPath = TakeOptionValue(args, i);
    } else if (arg == "--frames") {
      options.frameCount = ParseIntOption(arg, TakeOptionValue(args, i));
      if (options.frameCount < 1) {
        FailCli(JoinText({"--frames must be 1 or more, got ", std::to_string(options.frameCount)}));
      }
    } else if (arg == "--threads") {
      options.threads = ParseIntOption(arg, TakeOptionValue(args, i));
      if (options.threads < 1) {
        FailCli(JoinText({"--threads must be 1 or more, got ", std::to_string(options.threads)}));
      }
    } else if (arg == "-q" || arg == "--quiet") {
      options.quiet = true;
    } else if (!TakeEffectOption(args, i, options.effect)) {
      FailCli(JoinText({"unknown option ", QuotedExcerpt(arg)}));
    }
  }
  if (options.effect.inputPath.empty()) FailCli("render needs an input PNG");
  const bool animation = options.frameCount > 0;
  if (options.outputPath.empty()) FailCli(animation ? "render needs -o OUTDIR/" : "render needs -o OUT.png");
  if (animation && options.effect.timeGiven) FailCli("--time renders one image; an animation starts at 0");
  if (animation && !options.effect.fpsGiven) FailCli("--frames needs --fps");
  if (!animation && options.threads > 0) FailCli("--threads needs --frames");
  int32_t lastTime = 0;
  // The start time of the last frame must lie within the host's time range. For example, many
  // frames at a low frame rate can push it past the end, and the run is refused before any work.
  if (animation && !FrameStartTime(options.frameCount - 1, options.effect.timing, lastTime)) {
    FailCli("--frames: the last frame lies beyond the host's time range at this frame rate");
  }
  return options;
}

// frame_0000.png ...: at least four digits, more when the count needs them.
std::string FrameFileName(int32_t frame, int32_t frameCount) {
  // The digit count comes from the highest frame number. With 10 frames it is max(4, 1) = 4, so
  // frame 7 is frame_0007.png. With 12345 frames it is 5 digits, giving frame_00007.png. Every
  // name of one run has the same length.
  const size_t digits = std::max<size_t>(kMinFrameNumberDigits, std::to_string(frameCount - 1).size());
  std::string number = std::to_string(frame);
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  return JoinText({"frame_", number, ".png"});
}


// Every frame is a file of at least one block of its own: frames that the
// output's file system cannot take, in free space or free files, are
// refused before anything is checked or made.
void CheckRoomForFrames(const RenderOptions& options, const EffectInputs& inputs) {
  FileSystemRoom room;
  // When the room cannot be measured, no limit is checked here.
  if (!MeasureFileSystemRoom(options.outputPath, room)) return;  // the directory checks will say why
  const auto frames = static_cast<uint64_t>(options.frameCount);
  // Each frame's smallest possible PNG is rounded up to whole blocks. For example, 200 bytes on
  // 4096-byte blocks counts as 4096, so 1000 frames need 4096000 bytes. Free files are compared
  // only when the file system counts them.
  const uint64_t frameBytes = (SmallestPngFileBytes(inputs.inputPixels) + room.blockBytes - 1) / room.blockBytes *
                              room.blockBytes;
  const uint64_t bytes = frames * frameBytes;
  if (bytes <= room.freeBytes && (!room.countsFiles || frames <= room.freeFiles)) return;
  const auto files = [&](uint64_t count) {
    return room.countsFiles ? JoinText({std::to_string(count), " files and "}) : std::string();
  };
  FailCli(JoinText({std::to_string(frames), " frames need ", files(frames), ByteCountText(bytes),
                    "; the file system of the output folder has ", files(room.freeFiles),
                    ByteCountText(room.freeBytes), " free"}));
}

// Added before the first frame, so that a target that cannot be written
// stops the run before any work; written after the last frame, which may
// have changed values.
void AddProjectOutput(OutputBatch& batch, const RenderOptions& options, size_t& index) {
  // The project target is registered only when --save-project was given; a refusal names the
  // option.
  std::string error;
  if (!options.saveProjectPath.empty() && !AddOutput(batch, options.saveProjectPath, index, error, true)) {
    FailCli(JoinText({"--save-project: ", error}));
  }
}

// Saves the instance's values as project text into the slot reserved by AddProjectOutput. Nothing
// reaches its place until CommitOutputs.
void WriteProjectOutput(OutputBatch& batch, EffectSession& session, const RenderOptions& options, size_t index) {
  std::string error;
  if (!options.saveProjectPath.empty() && !WriteOutput(batch, index, ProjectText(session.host->instance), error)) {
    FailCli(error);
  }
}

// Encodes in memory so that an encoding failure stops the run with the target's name before
// anything is written.
std::string EncodeFrame(const HostFrame& frame, const std::string& path) {
  std::string bytes;
  std::string error;
  if (!EncodeFramePng(frame, bytes, error)) FailCli(JoinText({"cannot write ", QuotedPath(path), ": ", error}));
  return bytes;
}

// The chains of the last frame are counted for the summary when this
// program's own module renders it: another module's chains are not ours to count.
bool CountsChains(const RenderOptions& options, const CliEnvironment& environment) {
  return !options.quiet && LoadsOwnModule(environment);
}

// Returns an empty pending count when nothing is to be counted. Otherwise the count starts on the
// same input and time as the render.
PendingTraceCount StartCountingChains(const RenderOptions& options, const CliEnvironment& environment,
                                      EffectSession& session, const EffectInputs& inputs, int32_t time) {
  if (!CountsChains(options, environment)) return {};
  return StartTraceCount(session.host->instance, FrameView(session.input), time, inputs.countBeside);
}

// Quiet runs print nothing. Otherwise the count is finished here, and a foreign module's count is
// marked as not counted with the reason.
void PrintSummary(const RenderOptions& options, const CliEnvironment& environment, PendingTraceCount& pending,
                  const std::string& written, const std::string& frameName) {
  if (options.quiet) return;
  TraceCount count = FinishTraceCount(pending);
  if (!LoadsOwnModule(environment)) count.notCounted = "--module is not this program's own";
  *environment.streams.err << TraceSummaryText(written, frameName, count) << std::flush;
}

// " (720x220, 16-bit RGBA)": what the PNG files hold.
std::string PngFormatText(const OwnedFrame& input, int32_t depth) {
  return JoinText({" (", std::to_string(input.width), "x", std::to_string(input.height), ", ",
                   depth > 8 ? "16" : "8", "-bit RGBA)"});
}

// Inputs are checked for one output file, or two with a project. Both targets are registered and
// the name is checked before the effect is opened, so a refused target costs no render. The image
// and project are staged, and CommitOutputs puts them in place together.
void RenderOneImage(const RenderOptions& options, const CliEnvironment& environment) {
  const EffectInputs inputs = CheckEffectInputs(
      options.effect,
      {.outputFiles = options.saveProjectPath.empty() ? 1u : 2u, .countBeside = CountsChains(options, environment)});
  OutputBatch batch;
  batch.inputs = GuardedEffectInputs(options.effect);
  std::string error;
  size_t imageIndex = 0;
  size_t projectIndex = 0;
  if (!AddOutput(batch, options.outputPath, imageIndex, error)) FailCli(error);
  // The extension check comes after AddOutput, so a target that AddOutput refuses is reported
  // first.
  error = PngNameRefusal(options.outputPath);
  if (!error.empty()) FailCli(error);
  AddProjectOutput(batch, options, projectIndex);
  EffectSession session = OpenEffectSession(environment, options.effect, inputs);
  OwnedFrame output = MakeFrame(session.input.width, session.input.height, options.effect.depth);
  PendingTraceCount count = StartCountingChains(options, environment, session, inputs, session.time);
  const HostError result =
      RenderFrame(session.host->instance, FrameView(session.input), FrameView(output), session.time);
  if (result != kHostErrorNone) FailCli(DescribeRenderFailure(result, "the image"));
  if (!WriteOutput(batch, imageIndex, EncodeFrame(FrameView(output), options.outputPath), error)) FailCli(error);
  WriteProjectOutput(batch, session, options, projectIndex);
  if (!CommitOutputs(batch, error)) FailCli(error);
  PrintSummary(options, environment, count, options.outputPath + PngFormatText(session.input, options.effect.depth),
               "the frame");
}

// Frames render on up to `threads` threads. The memory check may settle for fewer only when
// --threads was not given.
void RenderFrames(const RenderOptions& options, const CliEnvironment& environment) {
  // Without --threads, as many threads as the memory holds.
  const int32_t threads = options.threads > 0 ? options.threads : DefaultRenderThreads(options.frameCount);
  // All frame names have the same length, so frame 0's path times the count is the total path
  // bytes the frames need.
  const uint64_t framePathBytes = OutputFilePath(options.outputPath, FrameFileName(0, options.frameCount)).size();
  const EffectInputs inputs = CheckEffectInputs(
      options.effect, {.renders = std::min(threads, options.frameCount),
                       .fewerWillDo = options.threads == 0,
                       .outputFiles = static_cast<uint64_t>(options.frameCount) + 1,
                       .outputPathBytes = static_cast<uint64_t>(options.frameCount) * framePathBytes,
                       .countBeside = CountsChains(options, environment)});
  // Runs before the output directory is prepared, so a lack of room is reported before anything is
  // made.
  CheckRoomForFrames(options, inputs);
  OutputBatch batch;
  batch.inputs = GuardedEffectInputs(options.effect);
  std::string error;
  if (!PrepareOutputDirectory(batch, options.outputPath, error)) FailCli(error);
  // Frames are added in order 0 to count - 1. The frame sink passes the frame number itself as the
  // batch index, which relies on these being added first and in this order.
  for (int32_t frame = 0; frame < options.frameCount; ++frame) {
    size_t index = 0;
    const std::string path = OutputFilePath(options.outputPath, FrameFileName(frame, options.frameCount));
    if (!AddOutput(batch, path, index, error)) FailCli(error);
  }
  size_t projectIndex = 0;
  // The project slot comes after every frame's slot, so its index never collides with a frame
  // number.
  AddProjectOutput(batch, options, projectIndex);
  EffectSession session = OpenEffectSession(environment, options.effect, inputs);

  // Every frame sees the values as the run began, and so does the count.
  int32_t lastTime = 0;
  // The return value was already checked in ParseRenderOptions, so it holds here.
  FrameStartTime(options.frameCount - 1, options.effect.timing, lastTime);
  // The summary counts chains at the last frame's time.
  PendingTraceCount count = StartCountingChains(options, environment, session, inputs, lastTime);
  ProgressBar progress;
  const bool showProgress = environment.streams.showProgress && !options.quiet;
  // A null stream starts the bar without showing it, for quiet runs or a stderr that is not a
  // terminal.
  StartProgress(progress, showProgress ? environment.streams.err : nullptr, options.frameCount);
  const HostFrame input = FrameView(session.input);
  AnimationJob job;
  job.input = &input;
  job.depth = options.effect.depth;
  job.timing = options.effect.timing;
  job.frameCount = options.frameCount;
  // Uses the session's render count, which CheckEffectInputs may have lowered from the requested
  // threads.
  job.threads = session.renders;
  // Frames are written as temporaries; they replace the previous run's only
  // once every frame is done.
  const AnimationFrameSink writeFrame = [&](int32_t frame, const HostFrame& output, std::string& reason) {
    std::string bytes;
    if (!EncodeFramePng(output, bytes, reason) ||
        !WriteOutput(batch, static_cast<size_t>(frame), bytes, reason)) {
      return false;
    }
    AdvanceProgress(progress);
    return true;
  };
  const bool rendered = RenderAnimation(session.host->instance, job, writeFrame, error);
  // The bar is finished before any failure message, so the message does not share a line with it.
  FinishProgress(progress);
  if (!rendered) FailCli(error);
  // The project is written only after every frame rendered, with the values as they stand then.
  WriteProjectOutput(batch, session, options, projectIndex);
  if (!CommitOutputs(batch, error)) FailCli(error);
  const int32_t frames = options.frameCount;
  // For 3 frames the summary reads like "3 frames, OUT/frame_0000.png to frame_0002.png (720x220,
  // 8-bit RGBA)"; a single frame drops the " to" part.
  const std::string last = frames == 1 ? "" : JoinText({" to ", FrameFileName(frames - 1, frames)});
  PrintSummary(options, environment, count,
               JoinText({std::to_string(frames), frames == 1 ? " frame, " : " frames, ",
                         OutputFilePath(options.outputPath, FrameFileName(0, frames)), last,
                         PngFormatText(session.input, options.effect.depth)}),
               "the last frame");
}

}  // namespace

// A positive --frames count renders an animation into a directory; otherwise one image is
// rendered. Failures leave through FailCli, so a return always gives 0.
int RenderCommand(const std::vector<std::string>& args, const CliEnvironment& environment) {
  const RenderOptions options = ParseRenderOptions(args);
  if (options.frameCount > 0) {
    RenderFrames(options, environment);
  } else {
    RenderOneImage(options, environment);
  }
  return 0;
}
