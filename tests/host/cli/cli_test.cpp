/*
 * Drives the spindrel command line in this process through RunCli, and in two tests the built
 * program through a shell, checking what it prints, what it writes and what it leaves alone. The
 * error test runs a long table of bad command lines. For each one it checks for a single short,
 * escaped error line, no standard output and no output files. Other tests cover the about and
 * params listings, project round trips, 16-bit PNG input, lookup of the module and desktop tool
 * beside the program, help and label suggestions, and the summary and hint lines after a
 * successful run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/host/cli/cli_run.h"
#include "tests/host/reference_host_fixture.h"
#include "tests/scratch_directory.h"

namespace fs = std::filesystem;

TEST(Cli, AboutAndParamsListWhatTheHostReceived) {
  const CliRun about = RunCli({"about"});
  EXPECT_EQ(about.code, 0);
  EXPECT_EQ(about.out,
            "Spindrel v1.0.4\nExtracts the spindrel skeleton of any layer.\n"
            "Use with Layer > Auto-trace for Trim Path animation.\n");
  // Every parameter as the host received it: id, label, kind, range, default,
  // against the effect's published table, which saved projects rely on.
  const CliRun params = RunCli({"params"});
  EXPECT_EQ(params.code, 0);
  // The expected listing is read from a checked-in table and compared byte for byte.
  std::ifstream table(std::string(SPINDREL_SOURCE_DIR) + "/tests/host/cli/effect_params.tsv");
  const std::string expected((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
  // A missing table reads as an empty string; this check stops it from matching an empty listing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(params.out, expected);
}

// Every error is one short line that shows no control byte, whatever the
// arguments hold: user text is cut and escaped.
TEST(Cli, ErrorsGiveOneLineAndWriteNothing) {
  const ScratchDirectory scratch("cli-errors");
  const std::string output = scratch.File("error.png");
  const std::string frames = scratch.File("error_frames");
  const std::string jpg = scratch.File("error.jpg");
  const std::string notPng = scratch.File("not_png.png");
  // A text file with a .png name: it must fail as input and, when given as a frames folder, must
  // survive unchanged.
  std::ofstream(notPng) << "plain text, not an image";
  const std::string in = SamplePath();
  // An escape sequence, bell, vertical tab and newline: all must come out escaped, never raw, in
  // the error line.
  const std::string hostile = "\x1b[2J\a\v\n2";
  // 100000-digit numbers: parsing must refuse them, and the message must cut them down.
  const std::string digits(100000, '7');
  const std::string zeros(100000, '0');
  // A module that loads, but is not the one whose code traces chains here.
  const std::string otherModule = scratch.File("other_module.so");
  fs::copy_file(SPINDREL_MODULE_PATH, otherModule);
  const std::string noActions = scratch.File("no_actions.txt");
  // An empty actions file for the session case.
  std::ofstream{noActions};
  const std::vector<std::vector<std::string>> failing = {
      {"render", in, "-o", output, "--set", "Opacity (%)=5"},
      {"render", in, "-o", output, "--depth", "12"},
      {"render", in, "-o", jpg},  // an image's name says it is a PNG
      {"render", in, "-o", scratch.File("error")},
      {"render", in, "-o", output, "--project", scratch.File("missing_project.json")},
      {"render", scratch.File("missing_input.png"), "-o", output},
      {"render", notPng, "-o", output},
      {"render", in},
      {"render", in, "-o"},
      {"render", in, "-o", output, "--bogus"},
      {"render", in, "-o", output, "--module", "/nonexistent/Spindrel.so"},
      {"render", in, "-o", output, "--threads", "2"},
      {"render", in, "-o", notPng, "--frames", "3", "--fps", "24"},
      {"render", in, "--frames", "3", "--fps", "24"},
      {"render", in, "-o", frames, "--frames", "0", "--fps", "24"},
      {"render", in, "-o", frames, "--frames", "3"},
      {"render", in, "-o", frames, "--frames", "3", "--fps", "24", "--threads", "0"},
      {"render", in, "-o", frames, "--frames", "3", "--fps", "24", "--time", "1"},
      {"render", in, "-o", frames, "--frames", "100000000", "--fps", "1"},
      {"render", in, "-o", frames, "--frames", "3", "--fps", "24", "--key", "Threshold=1@0,2@0"},
      // The project is saved after the render: the image or frames written go again.
      {"render", in, "-o", output, "--save-project", scratch.File("no_such_directory/project.json")},
      {"render", in, "-o", frames, "--frames", "2", "--fps", "10", "--save-project", scratch.File("no/project.json")},
      {"analyse", in},
      {"analyse", in, "-o", frames, "--time", "soon"},
      {"analyse", in, "-o", frames, "--frames", "3"},
      {"frobnicate"},
      {"about", "extra"},
      {"render", in, "-o", output, "--time", hostile},
      {"render", in, "-o", output, "--time", digits},
      {"render", in, "-o", output, "--depth", hostile},
      {"render", in, "-o", output, "--depth", zeros + "12"},
      {"render", in, "-o", frames, "--frames", "-" + zeros + "1", "--fps", "24"},
      {"render", in, "-o", frames, "--frames", digits, "--fps", "24"},
      {"render", in, "-o", frames, "--frames", "3", "--fps", "24", "--threads", "-" + zeros + "1"},
      {"render", in, "-o", output, "--fps", hostile + digits},
      // Both parts past int64: they must not saturate into a rate of 1.
      {"render", in, "-o", output, "--fps", "20000000000000000000/10000000000000000000"},
      {"render", in, "-o", output, hostile + digits},
      {"render", in, "-o", output, "--" + hostile + digits},
      {hostile + digits},
      {"params", hostile + digits},
      {"render", scratch.File(hostile + digits.substr(0, 200) + ".png"), "-o", output},
      {"render", in, "-o", output, "--project", scratch.File(hostile + ".json")},
      {"render", in, "-o", output, "--map", scratch.File(hostile + ".png")},
      {"--module", otherModule, "analyse", in, "-o", frames},
      {"--module", otherModule, "session", in, "--actions", noActions},
  };
  for (const std::vector<std::string>& args : failing) {
    // Removed before each case so the check below sees only what this run wrote; the
    // --save-project cases render before they fail, and the written image must not remain.
    fs::remove(output);
    const CliRun run = RunCli(args);
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    // Names the failing command line in every failure reported below.
    SCOPED_TRACE(shown);
    EXPECT_NE(run.code, 0);
    // Messages are cut to 300 bytes because a failing err may hold a 100000-digit argument.
    EXPECT_TRUE(IsOneErrorLine(run.err)) << run.err.substr(0, 300);
    EXPECT_LE(run.err.size(), kMaxErrorLineBytes) << run.err.substr(0, 300);
    EXPECT_FALSE(HoldsControlBytes(run.err)) << run.err.substr(0, 300);
    EXPECT_TRUE(run.out.empty());
    // No case may leave any output behind: not the image, the frames folder, the .jpg or the name
    // without an extension.
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(frames));
    EXPECT_FALSE(fs::exists(jpg));
    EXPECT_FALSE(fs::exists(scratch.File("error")));
    // The decoy input keeps its content, even in the case that points the --frames output at it.
    EXPECT_EQ(ReadText(notPng), "plain text, not an image");
  }
  // The built program exits non-zero too.
  const std::string errors = scratch.File("exe.err");
  // The same check through the built executable and a shell, with standard error redirected to a
  // file; the double quotes keep each path one word.
  const std::string command = std::string("\"") + SPINDREL_CLI_PATH + "\" render \"" + SamplePath() + "\" -o \"" +
                              output + "\" --set \"Threshold=abc\" 2> \"" + errors + "\"";
  // std::system returns the shell's status, which is non-zero when the program exits with a
  // failure code.
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(fs::exists(output));
  // The exact text: the error names both the option and the parameter, and quotes the value.
  EXPECT_EQ(ReadText(errors), "spindrel: error: --set: Threshold: \"abc\" is not an integer\n");
}

TEST(Cli, ProjectSavedByOneRenderIsLoadedByTheNext) {
  const ScratchDirectory scratch("cli-project");
  const std::string project = scratch.File("project.json");
  const std::string again = scratch.File("project_again.json");
  const std::string output = scratch.File("project.png");
  // -q silences the summary, so an empty err means the run printed nothing at all.
  ASSERT_EQ(RunCli({"render", SamplePath(), "-o", output, "--depth", "16", "--set", "Line Width=7", "--set",
                    "Start Point=10,20", "--save-project", project, "-q"}).err, "");
  // The second run loads the saved project, asks for another depth, and saves again.
  ASSERT_EQ(RunCli({"render", SamplePath(), "-o", output, "--depth", "32", "--project", project, "--save-project",
                    again, "--quiet"}).err, "");
  // Both saves match byte for byte, so what was loaded is saved again unchanged, whatever depth
  // each run asked for.
  EXPECT_EQ(ReadText(project), ReadText(again));
  // The Line Width of 7 set in the first run is in the saved text.
  EXPECT_NE(ReadText(project).find("\"value\": 7"), std::string::npos);
}

// A 16-bit PNG without colour information holds sRGB values like an 8-bit one.
TEST(Cli, SixteenBitPngReadsAsTheSameValuesScaled) {
  // 2 x 1 RGBA at 16 bits, no gAMA, sRGB or iCCP chunk: (25700, 51400, 12850, 65535), (32896, 32896, 32896, 32896).
  static const char kPng[] =
      "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x10\x06"
      "\x00\x00\x00\xA4\xB2\xA3\xC9\x00\x00\x00\x14\x49\x44\x41\x54\x78\xDA\x63\x48\x49\x39\x71\xC2\xC8\xE8\xFF"
      "\xFF\x06\x28\x00\x00\x4A\xB0\x08\xBB\x41\x88\x99\xEE\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";
  const ScratchDirectory scratch("cli-16bit");
  const std::string path = scratch.File("16bit.png");
  // sizeof - 1 leaves out the literal's terminating zero byte.
  std::ofstream(path, std::ios::binary).write(kPng, sizeof(kPng) - 1);
  // Each 16-bit value divided by 257 gives the 8-bit one: 25700 / 257 = 100, 51400 / 257 = 200,
  // 12850 / 257 = 50, 65535 / 257 = 255, 32896 / 257 = 128.
  EXPECT_EQ(ReadPng(path).pixels, (std::vector<uint8_t>{100, 200, 50, 255, 128, 128, 128, 128}));
}

// Run by name from PATH in a folder that holds a module and a desktop tool
// of its own, the program still takes both from its own folder.
TEST(Cli, RunByNameUsesOnlyTheFilesBesideTheProgram) {
  const ScratchDirectory scratch("cli-decoys");
  const std::string dir = scratch.Path();
  // A decoy module in the folder the command runs in: a text file, not a loadable module.
  std::ofstream(dir + "/Spindrel.so") << "a decoy module";
  fs::create_directories(dir + "/desktop");
  // A decoy dialog tool that leaves decoy-ran behind and answers with a decoy path if it is ever
  // run.
  std::ofstream(dir + "/desktop/zenity") << "#!/bin/sh\ntouch '" << dir << "/decoy-ran'\necho " << dir
                                         << "/decoy.json\n";
  // owner_all makes the script executable, so only the lookup order keeps it from running.
  fs::permissions(dir + "/desktop/zenity", fs::perms::owner_all);
  // Session actions: render a frame, answer the next save prompt, then press Export JSON.
  std::ofstream(dir + "/actions.txt") << "render " << dir << "/frame.png\nanswer " << dir
                                      << "/chains.json\npress Export JSON\n";
  const std::string module = SPINDREL_MODULE_PATH;
  struct Case {
    std::string arguments;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"about", {"Spindrel v1.0.4"}},
      // The module given explicitly: only the desktop stand-in is looked up.
      {"--module '" + module + "' session '" + SamplePath() + "' --actions actions.txt",
       {"render: " + dir + "/frame.png, 720x220 at 0 s", "answer: next save prompt -> " + dir + "/chains.json",
        "press: prompt \"Save Spindrel JSON\" -> " + dir +
            "/chains.json; alert \"Spindrel\": \"JSON Exported Successfully!\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Changes into the decoy folder and puts the built program's folder first on PATH, so the
    // shell finds spindrel by name.
    const std::string command = "cd '" + dir + "' && PATH='" + BuiltProgramDirectory() + "':\"$PATH\" spindrel " +
                                c.arguments + " > out.txt 2> err.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(dir + "/err.txt");
    const std::vector<std::string> lines = Lines(ReadText(dir + "/out.txt"));
    // Only the leading lines are compared; the run may print more.
    ASSERT_GE(lines.size(), c.lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.lines.size()), c.lines);
    // decoy-ran never appears, so the dialog tool came from beside the program.
    EXPECT_FALSE(fs::exists(dir + "/decoy-ran"));
  }
}

// Every command answers --help and help COMMAND with its own usage, options
// and an example; a label that matches nothing names the closest ones; and
// a point's default as params shows it is a value --set takes.
TEST(Cli, HelpAndLabelsAnswerWhereAUserLooks) {
  // Each command is asked for help in three ways: --help, help COMMAND and -h.
  for (const char* command : {"about", "params", "render", "analyse", "session", "help"}) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {command, "--help"}, {"help", command}, {command, "-h"}}) {
      SCOPED_TRACE(args[0] + " " + args[1]);
      const CliRun run = RunCli(args);
      EXPECT_EQ(run.code, 0);
      EXPECT_EQ(run.err, "");
      // rfind(..., 0) == 0 is a prefix check: the usage line comes first.
      EXPECT_EQ(run.out.rfind("usage: spindrel " + std::string(command), 0), 0u) << run.out;
      EXPECT_NE(run.out.find("\noptions:"), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("\nexample:\n  "), std::string::npos) << run.out;
    }
  }
  const ScratchDirectory scratch("cli-labels");
  const std::string output = scratch.File("out.png");
  const std::string in = SamplePath();
  // Each misspelled or unknown label with its exact message; a near label gets one or two
  // suggestions, a far one points to params.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"help", "frobnicate"}, "unknown command \"frobnicate\" (try spindrel --help)"},
      {{"render", in, "-o", output, "--set", "Reveal Progress=50"},
       "--set: unknown parameter \"Reveal Progress\" (did you mean \"Reveal Progress (%)\"?)"},
      {{"render", in, "-o", output, "--key", "opacity=0@0,100@1"},
       "--key: unknown parameter \"opacity\" (did you mean \"Output Style/Opacity (%)\" or \"Particles/Opacity (%)\"?)"},
      {{"analyse", in, "-o", scratch.File("analysis"), "--set", "Treshold=100"},
       "--set: unknown parameter \"Treshold\" (did you mean \"Threshold\"?)"},
      {{"render", in, "-o", output, "--set", "Bogus=1"}, "--set: unknown parameter \"Bogus\" (spindrel params lists them)"},
  };
  for (const auto& [args, message] : refused) {
    const CliRun run = RunCli(args);
    // Refused arguments exit with exactly 1.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "spindrel: error: " + message + "\n");
  }
  // Every value set to the default params shows renders the default frame
  // (half written, so that where the writing starts shows).
  std::vector<std::string> defaults;
  // Each parameter row of the params listing (five tab-separated fields, header row skipped)
  // becomes --set with its first and fifth fields, the default as printed.
  for (const std::string& line : Lines(RunCli({"params"}).out)) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    if (fields.size() == 5 && fields[0] != "id") defaults.insert(defaults.end(), {"--set", fields[0] + "=" + fields[4]});
  }
  // Renders quietly with the given settings plus Reveal Progress at 40 %, and returns the written
  // pixels.
  const auto halfWritten = [&](const std::vector<std::string>& values) {
    std::vector<std::string> args = {"render", in, "-o", output, "-q"};
    args.insert(args.end(), values.begin(), values.end());
    args.insert(args.end(), {"--set", "Reveal Progress (%)=40"});
    EXPECT_EQ(RunCli(args).err, "");
    return ReadPng(output).pixels;
  };
  const std::vector<uint8_t> byDefault = halfWritten({});
  // Setting every default explicitly must give the same pixels as setting nothing.
  EXPECT_EQ(halfWritten(defaults), byDefault);
  // A non-default Start Point must change the frame, showing that the comparison above can tell a
  // difference.
  EXPECT_NE(halfWritten({"--set", "Start Point=700,200"}), byDefault);
}

// After success render and analyse say what they wrote and how many chains
// the frame had, with a hint naming what to try when it traced nothing or
// the background: dark ink on white paper traces the paper, a dark logo on
// transparency at the default Channel traces nothing.
TEST(Cli, ARunSaysWhatItWroteAndHintsWhenTheFrameLooksWrong) {
  const ScratchDirectory scratch("cli-summary");
  const RgbaImage ink = TextInkImage(160, 96, 5);
  RgbaImage page = ink;
  RgbaImage logo = ink;
  // page is opaque, with ink at 20 on paper at 250; logo is the ink colour where inked and fully
  // transparent elsewhere.
  for (size_t i = 0; i < ink.pixels.size(); i += 4) {
    const bool inked = ink.pixels[i + 3] != 0;
    for (size_t c = 0; c < 3; ++c) page.pixels[i + c] = inked ? 20 : 250;
    page.pixels[i + 3] = 255;
    const uint8_t logoColour[4] = {40, 30, 120, 255};
    for (size_t c = 0; c < 4; ++c) logo.pixels[i + c] = inked ? logoColour[c] : 0;
  }
  std::string error;
  const std::string pagePath = scratch.File("page.png");
  const std::string logoPath = scratch.File("logo.png");
  ASSERT_TRUE(WritePngFile(pagePath, page, error)) << error;
  ASSERT_TRUE(WritePngFile(logoPath, logo, error)) << error;
  const std::string output = scratch.File("out.png");
  const std::string otherModule = scratch.File("Other.so");
  fs::copy_file(SPINDREL_MODULE_PATH, otherModule);
  // The first line of a render summary, up to the chain count.
  const std::string wrote = "spindrel: wrote " + output + " (160x96, 8-bit RGBA); ";
  const std::string paperHint = "% of the layer, likely its background; for dark ink on light paper try --set "
                                "\"Invert Input=on\", or another Channel or Threshold";
  const std::string blankHint = "spindrel: hint: nothing was traced; for dark ink try --set \"Invert Input=on\", "
                                "for a logo on transparency --set \"Channel=Alpha\", or another --set \"Threshold=N\" "
                                "(0 to 255)";
  struct Case {
    std::vector<std::string> args;
    std::string summary;  // the first line, up to the chain count
    std::string hint;     // in the second line; empty: none
  };
  // Traced paper gets the paper hint, and Invert Input removes it; the logo at the default Channel
  // traces nothing and gets the blank hint; Channel=Alpha traces it; -q prints nothing; a copied
  // module gets no chain count.
  const Case cases[] = {
      {{"render", pagePath, "-o", output}, wrote + "the frame has ", paperHint},
      {{"render", pagePath, "-o", output, "--set", "Invert Input=on"}, wrote + "the frame has ", ""},
      {{"analyse", pagePath, "-o", scratch.File("analysis")},
       "spindrel: wrote 5 files to " + scratch.File("analysis") + "; the frame has ", paperHint},
      {{"render", logoPath, "-o", output}, wrote + "the frame has 0 chains", blankHint},
      {{"render", logoPath, "-o", output, "--set", "Channel=Alpha", "--depth", "16"},
       "spindrel: wrote " + output + " (160x96, 16-bit RGBA); the frame has ", ""},
      {{"render", logoPath, "-o", output, "-q"}, "", ""},
      {{"--module", otherModule, "render", logoPath, "-o", output},
       wrote + "chains not counted (--module is not this program's own)", ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.code, 0);
    const std::vector<std::string> lines = Lines(run.err);
    // One line for a summary and one for a hint, so the -q case expects none.
    ASSERT_EQ(lines.size(), (c.summary.empty() ? 0u : 1u) + (c.hint.empty() ? 0u : 1u)) << run.err;
    if (lines.empty()) continue;
    // The summary is a prefix of the first line, which goes on with the count.
    EXPECT_EQ(lines[0].rfind(c.summary, 0), 0u) << lines[0];
    if (!c.hint.empty()) {
      // The hint is looked for inside the second line, since the paper hint follows a percentage.
      EXPECT_NE(lines[1].find(c.hint), std::string::npos) << lines[1];
    }
  }
}
