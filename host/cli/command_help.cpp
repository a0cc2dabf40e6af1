// What `spindrel help COMMAND` and `spindrel COMMAND --help` print.
#include "host/cli/cli_support.h"
#include "host/cli/session_actions.h"
#include "host/text/text_join.h"

namespace {

// The options render, analyse and session share (effect_options.h).
constexpr char kEffectOptions[] =
    "  --set \"LABEL=VALUE\"      a parameter's value (LABEL as params lists it, or its id)\n"
    "  --key \"LABEL=V0@T0,...\"  keys a parameter: values at times in seconds\n"
    "  --project FILE           start from the values of a project file\n"
    "  --map MAP.png            the image Map Layer reads\n"
    "  --depth 8|16|32          bits per channel the host renders at (default 8)\n"
    "  --time T                 the frame at T seconds (default 0)\n"
    "  --fps F                  frames per second: 30, 29.97 or 30000/1001 (default 30)\n";

// One command's help. effectOptions appends the shared option block after the command's own
// options, and the example comes last.
struct CommandHelpText {
  std::string_view command;
  std::string_view usageAndPurpose;
  std::string_view options;  // empty: none
  bool effectOptions;
  std::string_view example;
};

// Looked up by exact name, using the first match; a command missing here gets empty help, which
// RunCommandLine reports as unknown.
constexpr CommandHelpText kHelp[] = {
    {"about", "usage: spindrel about\nShows the effect's about text.\n", "", false, "spindrel about"},
    {"params",
     "usage: spindrel params\n"
     "Lists every parameter, one a line: id, label, kind, valid range and default,\n"
     "separated by tabs. --set and --key take the labels (or the ids), and every\n"
     "default as shown.\n",
     "", false, "spindrel params | grep -i width"},
    {"render",
     "usage: spindrel render IN.png -o OUT.png [options]\n"
     "       spindrel render IN.png -o OUTDIR/ --frames N --fps F [options]\n"
     "Renders the effect over IN.png into one PNG, or frames 0 to N-1 (frame i at\n"
     "i/F seconds) into OUTDIR/frame_0000.png ...; 16-bit PNGs at --depth 16 or 32.\n"
     "Then says on standard error what it wrote and how many chains the last frame\n"
     "had, with a hint when that frame traced nothing or most of the layer.\n",
     "  -o, --output PATH        the image, or the frames' directory (made if missing)\n"
     "  --frames N               an animation of N frames (needs --fps)\n"
     "  --threads K              frames rendered at once (default: as many as fit)\n"
     "  --save-project FILE      save the values the render left as a project file\n"
     "  -q, --quiet              print nothing but errors\n",
     true,
     "spindrel render title.png -o frames/ --frames 49 --fps 24 \\\n"
     "      --key \"Reveal Progress (%)=0@0,100@2\""},
    {"analyse",
     "usage: spindrel analyse IN.png -o DIR/ [options]\n"
     "Writes what the render's analysis makes of IN.png into DIR/: sampled_mask.png\n"
     "(the pixels that count as the shape), closed_mask.png, skeleton.png,\n"
     "distance_field.pfm and chains.json; then says how many chains it found, as\n"
     "render does.\n",
     "  -o, --output DIR/        the directory (made if missing)\n"
     "  -q, --quiet              print nothing but errors\n",
     true,
     "spindrel analyse title.png -o analysis/ --set \"Invert Input=on\""},
    {"session",
     "usage: spindrel session IN.png [options]\n"
     "Keeps one effect open for a whole editing session: actions come one a line\n"
     "from standard input (or --actions FILE), and each prints one line of result.\n",
     "  --actions FILE           read the actions from FILE\n"
     "  --save-project FILE      save the values the session left as a project file\n"
     "  --downsample N           render at 1/N, as the host's draft previews do\n"
     "  --comp-size WxH          the composition window's size (default: the layer's)\n"
     "  --layer-offset X,Y       where the layer sits in the composition, in pixels\n"
     "  --layer-scale S|SX,SY    the layer's scale in the composition\n",
     true, "printf 'set Preview Chains=on\\nrender chains.png\\n' | spindrel session title.png"},
    {"help",
     "usage: spindrel help [COMMAND]\n"
     "Lists the commands, or shows one command's usage, options and an example,\n"
     "as spindrel COMMAND --help does.\n",
     "", false, "spindrel help render"},
};

// The space between name and usage is left out when an action takes no arguments, so no line ends
// in a space. Actions appear in the order SessionActions returns them.
std::string SessionActionsText() {
  std::string text = "\nactions, one a line:\n";
  for (const SessionAction& action : SessionActions()) {
    text += JoinText({"  ", action.name, action.usage.empty() ? "" : " ", action.usage, "\n"});
  }
  return text;
}

}  // namespace

// The text is built in this order: usage and purpose, an options line, the command's own options,
// the shared options, the session actions for session, then the example.
std::string CommandHelp(std::string_view command) {
  for (const CommandHelpText& help : kHelp) {
    if (help.command != command) continue;
    std::string text(help.usageAndPurpose);
    text += "\noptions:";
    // " none" is added only when there are neither own nor shared options, so about gets "options:
    // none" while render gets "options:" followed by both blocks.
    if (help.options.empty() && !help.effectOptions) text += " none";
    text += "\n";
    text += help.options;
    if (help.effectOptions) text += kEffectOptions;
    // Chosen by name rather than by a field of the table, so only session lists actions.
    if (command == "session") text += SessionActionsText();
    // The leading newline leaves one blank line between the options, which end in a newline, and
    // "example:"; the example is indented by two spaces.
    return JoinText({text, "\nexample:\n  ", help.example, "\n"});
  }
  // An empty result marks an unknown command, which RunCommandLine turns into an error.
  return "";
}

// Matches exact spellings only, anywhere among the arguments, so a "-h" given as an option's value
// also asks for help.
bool AsksForHelp(const std::vector<std::string>& commandArgs) {
  for (const std::string& arg : commandArgs) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}
