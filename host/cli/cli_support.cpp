/*
 * Runs a command line and holds what its commands share. RunCommandLine takes every --module pair
 * out of the arguments, answers help requests, checks that analyse and session run with the
 * program's own module, and hands the rest to one command. A command stops through FailCli, which
 * throws a CliFailure that RunCommandLine catches, writes as one "spindrel: error:" line, and
 * turns into exit code 1.
 */
#include "host/cli/cli_support.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "host/text/host_error_text.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

// Throws instead of exiting, so the message reaches the catch in RunCommandLine; a command called
// some other way must catch CliFailure itself.
void FailCli(std::string message) { throw CliFailure{std::move(message)}; }

std::string DefaultModulePath(const std::string& programDirectory) {
  return JoinText({programDirectory, "/", PluginModuleFileName()});
}

// The error_code overload turns a missing or unreadable path into false instead of an exception;
// another name or a link for the same file counts as equal.
bool LoadsOwnModule(const CliEnvironment& environment) {
  std::error_code error;
  return std::filesystem::equivalent(environment.modulePath, DefaultModulePath(environment.programDirectory), error);
}

std::string TakeOptionValue(const std::vector<std::string>& args, size_t& index) {
  // With args {"-o"} and index 0, the test 1 >= 1 holds and the command fails with "-o needs a
  // value".
  if (index + 1 >= args.size()) FailCli(JoinText({args[index], " needs a value"}));
  index += 1;
  return args[index];
}

int32_t ParseIntOption(const std::string& option, const std::string& text) {
  int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits with an optional leading minus. "12x" stops early, "+5" and " 5"
  // do not parse, and "2147483648" is out of range, so each of these fails.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    FailCli(JoinText({option, ": ", QuotedExcerpt(text), " is not an integer"}));
  }
  return value;
}

bool TryWriteAnswer(std::ostream& out, std::string_view text, std::string& reason) {
  // errno is cleared first so a value left by an earlier call is not reported, and it is read
  // straight after the flush; the stream's state alone decides success.
  errno = 0;
  out << text;
  out.flush();
  const int error = errno;
  if (out) return true;
  // A failed stream that set no errno gives an empty reason, which WriteAnswer words without a
  // colon.
  reason = error != 0 ? std::generic_category().message(error) : std::string();
  return false;
}

void WriteAnswer(std::ostream& out, const std::string& text) {
  std::string reason;
  if (TryWriteAnswer(out, text, reason)) return;
  FailCli(reason.empty() ? std::string("cannot write to standard output")
                         : JoinText({"cannot write to standard output: ", reason}));
}

std::string ModuleLoadFailure(const CliEnvironment& environment, const std::string& reason) {
  return JoinText({"cannot load the plug-in ", QuotedPath(environment.modulePath), ": ", EscapedControlBytes(reason)});
}

std::unique_ptr<ReferenceHost> OpenEffect(const CliEnvironment& environment) {
  std::string error;
  std::unique_ptr<ReferenceHost> host = OpenReferenceHost(environment.modulePath, error);
  if (host == nullptr) FailCli(ModuleLoadFailure(environment, error));
  // Unlike about, which only loads the module, this also runs setup and fails on any error it
  // reports.
  const HostError result = SetUpEffect(host->instance, host->setup);
  if (result != kHostErrorNone) FailCli(JoinText({"the plug-in failed to set up (", DescribeHostError(result), ")"}));
  return host;
}

namespace {

// Printed to standard output with exit 0 when asked for, and to standard error with exit 2 when no
// command is given.
constexpr char kUsage[] =
    "usage: spindrel [--module PLUGIN] COMMAND [ARGS]\n"
    "  about                         show the effect's about text\n"
    "  params                        list every parameter: id, label, kind, range, default\n"
    "  render IN.png -o OUT.png [--depth 8|16|32] [--set \"LABEL=VALUE\"]...\n"
    "         [--key \"LABEL=V0@T0,V1@T1,...\"]... [--time T] [--fps F]\n"
    "         [--project FILE] [--save-project FILE] [--map MAP.png] [-q]\n"
    "  render IN.png -o OUTDIR/ --frames N --fps F [--threads K] [other render options]\n"
    "                                frame i at i/F seconds into OUTDIR/frame_0000.png ...\n"
    "  analyse IN.png -o DIR/ [--depth 8|16|32] [--set ...]... [--key ...]... [--time T]\n"
    "         [--fps F] [--project FILE] [--map MAP.png] [-q]\n"
    "                                what the render's analysis stages produced\n"
    "  session IN.png [--actions FILE] [--project FILE] [--save-project FILE] [--map MAP.png]\n"
    "         [--downsample N] [--comp-size WxH] [--layer-offset X,Y] [--layer-scale S]\n"
    "         [--depth 8|16|32] [--set ...]... [--key ...]... [--time T] [--fps F]\n"
    "                                edit in one process: actions one per line from standard\n"
    "                                input or FILE (session help lists them)\n"
    "  help [COMMAND]                this, or a command's options and an example\n"
    "                                (also COMMAND --help)\n";

// analyse and session trace chains with the effect code built into this
// program: with another module they would set up one effect and trace with
// another. The program's own module under any name is fine.
void CheckModuleFits(const std::string& command, const CliEnvironment& environment) {
  // Only these two commands depend on the built-in effect code; the others run with any module.
  if (command != "analyse" && command != "session") return;
  if (LoadsOwnModule(environment)) return;
  FailCli(JoinText({"--module: ", command, " traces chains with the effect code built into spindrel, so it runs only "
                    "with spindrel's own module ", QuotedPath(DefaultModulePath(environment.programDirectory))}));
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, const std::string& programDirectory,
                   const CliStreams& streams) {
  CliEnvironment environment;
  environment.modulePath = DefaultModulePath(programDirectory);
  environment.programDirectory = programDirectory;
  environment.streams = streams;
  std::ostream& out = *streams.out;
  std::ostream& err = *streams.err;
  try {
    std::vector<std::string> rest;
    bool moduleGiven = false;
    // --module is taken at any position, before or after the command, and removed before the
    // command is chosen; when it is given twice, the last path wins.
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--module") {
        environment.modulePath = TakeOptionValue(args, i);
        moduleGiven = true;
      } else {
        rest.push_back(args[i]);
      }
    }
    if (rest.empty()) {
      err << kUsage;
      return 2;
    }
    if (rest[0] == "--help" || rest[0] == "-h" || (rest[0] == "help" && rest.size() == 1)) {
      WriteAnswer(out, kUsage);
      return 0;
    }
    std::string command = rest[0];
    const std::vector<std::string> commandArgs(rest.begin() + 1, rest.end());
    // Help asked for in the command's own arguments wins over "help COMMAND": for "help render
    // --help" the command stays "help", and the help for help is shown.
    const bool asksForHelp = AsksForHelp(commandArgs);
    if (command == "help" && !asksForHelp) {
      // "help render extra" fails quoting extra, while "help render" goes on with command render.
      if (rest.size() > 2) FailCli(JoinText({"help takes one command, got ", QuotedExcerpt(rest[2])}));
      command = rest[1];
    }
    if (rest[0] == "help" || asksForHelp) {
      const std::string help = CommandHelp(command);
      if (help.empty()) FailCli(JoinText({"unknown command ", QuotedExcerpt(command), " (try spindrel --help)"}));
      WriteAnswer(out, help);
      return 0;
    }
    // Checked only for an explicit --module, since the default path is the program's own module.
    if (moduleGiven) CheckModuleFits(command, environment);
    if (command == "about") return AboutCommand(commandArgs, environment);
    if (command == "params") return ParamsCommand(commandArgs, environment);
    if (command == "render") return RenderCommand(commandArgs, environment);
    if (command == "analyse") return AnalyseCommand(commandArgs, environment);
    if (command == "session") return SessionCommand(commandArgs, environment);
    FailCli(JoinText({"unknown command ", QuotedExcerpt(command), " (try spindrel --help)"}));
  } catch (const CliFailure& failure) {
    err << "spindrel: error: " << failure.message << "\n";
  } catch (const std::exception& exception) {
    err << "spindrel: error: " << exception.what() << "\n";
  }
  // Reached only from a catch, since each path in the try either returns or throws.
  return 1;
}
