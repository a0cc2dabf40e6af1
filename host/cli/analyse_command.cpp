// spindrel analyse: what the render's analysis stages made of one input, as
// files (see analysis_files.h), to see why a letter traced the way it did.
// The stages run here, in this process, with the parameter array the host
// builds for a render at the chosen time: the same functions as the render.
#include <iterator>

#include "host/cli/analysis_files.h"
#include "host/cli/cli_support.h"
#include "host/cli/effect_options.h"
#include "host/cli/in_process_analysis.h"
#include "host/cli/png_image.h"
#include "host/cli/safe_output.h"
#include "host/cli/trace_summary.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

namespace {

struct AnalyseOptions {
  EffectOptions effect;
  std::string outputPath;  // the directory
  bool quiet = false;      // no summary or hint
};

AnalyseOptions ParseAnalyseOptions(const std::vector<std::string>& args) {
  AnalyseOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--output") {
      options.outputPath = TakeOptionValue(args, i);
    } else if (arg == "-q" || arg == "--quiet") {
      options.quiet = true;
    } else if (!TakeEffectOption(args, i, options.effect)) {
      FailCli(JoinText({"unknown option ", QuotedExcerpt(arg)}));
    }
  }
  if (options.effect.inputPath.empty()) FailCli("analyse needs an input PNG");
  if (options.outputPath.empty()) FailCli("analyse needs -o DIR/");
  return options;
}

// The files in the order written; each is added to the batch before the
// analysis runs, so a refused name stops the command before any work.
constexpr const char* kAnalysisFileNames[] = {"sampled_mask.png", "closed_mask.png", "skeleton.png",
                                              "distance_field.pfm", "chains.json"};

std::string AnalysisFileBytes(size_t file, const InProcessAnalysis& analysis) {
  std::string bytes;
  std::string error;
  const AnalysisMask* masks[] = {&analysis.sampledMask, &analysis.closedMask, &analysis.skeleton};
  if (file < 3) {
    if (!EncodePng(MaskImage(*masks[file]), bytes, error)) FailCli(JoinText({"cannot make ", kAnalysisFileNames[file], ": ", error}));
  } else if (file == 3) {
    if (!FloatImagePfm(analysis.maskWidth, analysis.maskHeight, analysis.distanceField, bytes)) {
      FailCli("the analysis made no distance field to write");
    }
  } else {
    bytes = ChainsJsonText(analysis);
  }
  return bytes;
}

}  // namespace

int AnalyseCommand(const std::vector<std::string>& args, const CliEnvironment& environment) {
  const AnalyseOptions options = ParseAnalyseOptions(args);
  const EffectInputs inputs = CheckEffectInputs(options.effect, {.outputFiles = std::size(kAnalysisFileNames)});
  OutputBatch batch;
  batch.inputs = GuardedEffectInputs(options.effect);
  std::string error;
  if (!PrepareOutputDirectory(batch, options.outputPath, error)) FailCli(error);
  for (const char* name : kAnalysisFileNames) {
    size_t index = 0;
    if (!AddOutput(batch, OutputFilePath(options.outputPath, name), index, error)) FailCli(error);
  }
  EffectSession session = OpenEffectSession(environment, options.effect, inputs);
  const InProcessAnalysis analysis =
      AnalyseInProcess(session.host->instance, FrameView(session.input), session.time, true, {});
  for (size_t file = 0; file < std::size(kAnalysisFileNames); ++file) {
    if (!WriteOutput(batch, file, AnalysisFileBytes(file, analysis), error)) FailCli(error);
  }
  if (!CommitOutputs(batch, error)) FailCli(error);
  if (!options.quiet) {
    const std::string written =
        JoinText({std::to_string(std::size(kAnalysisFileNames)), " files to ", options.outputPath});
    *environment.streams.err << TraceSummaryText(written, "the frame", CountTrace(analysis)) << std::flush;
  }
  return 0;
}
