/*
 * Checks how projects are saved and loaded. ProjectText and ProjectToJson write out an instance's
 * values and data blocks, LoadProject reads a file, and ProjectFromJson applies parsed JSON. The
 * first test saves with one host and reloads in a fresh one, expecting the same JSON and the same
 * raw values. The other tests feed in bad JSON and bad files. Each must be refused with the
 * expected message and without an exception, and a bad entry must leave every value unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/commands/arb_data_calls.h"
#include "host/editing/project_file.h"
#include "host/instance/param_value_text.h"
#include "host/text/untrusted_text.h"
#include "model/param_ids.h"
#include "tests/host/reference_host_fixture.h"
#include "tests/scratch_directory.h"

using nlohmann::json;

TEST(ProjectFile, SavedValuesAndBlobsSurviveAReloadByteForByte) {
  const ScratchDirectory scratch("project-roundtrip");
  const std::string path = scratch.File("project.json");
  json saved;
  {
    auto host = OpenSetUpHost();
    ASSERT_NE(host, nullptr);
    std::string error;
    // These values are ones whose text could round: long decimals, a colour, a point with
    // fractions, a popup choice and a checkbox.
    for (const char* assignment : {"Threshold=17", "Reveal Progress (%)=33.3333333333", "Nib Angle=12.34567",
                                   "Line Color=#102030", "WP 3 Position=-5.25,1000.125", "Line Cap=Flat",
                                   "Invert Input=on"}) {
      ASSERT_TRUE(ApplyParamAssignment(host->instance, assignment, error)) << error;
    }
    // Pattern bytes sized to each block (268 and 264 bytes, the sizes named in the next test's
    // messages). A byte lost or reordered on reload would show.
    ASSERT_EQ(ReplaceCurrentData(host->instance, PARAM_CHAIN_SELECTION, PatternBytes(268, 1)), kHostErrorNone);
    ASSERT_EQ(ReplaceCurrentData(host->instance, PARAM_DRAW_ORDER, PatternBytes(264, 2)), kHostErrorNone);
    std::ofstream(path, std::ios::binary) << ProjectText(host->instance);
    saved = ProjectToJson(host->instance);
  }
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  std::string error;
  ASSERT_TRUE(LoadProject(host->instance, path, error)) << error;
  EXPECT_EQ(ProjectToJson(host->instance), saved);  // every value, which points are at their default, the blobs' bytes
  // Values a text form could round the same way on saving and on comparing.
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_REVEAL_PROGRESS).floatSlider.value, 33.3333333333);
  // 12.34567 * 65536 = 809085.8, which is stored as 809086.
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_NIB_ANGLE).angle.value, 809086);  // 12.34567 in 16.16
  // In 16.16 form, 1000.125 is 1000 * 65536 plus 0.125 * 65536, which is 8192.
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_WP3_POSITION).point.yValue, 1000 * 65536 + 8192);
  EXPECT_EQ(ReadHandleStats(host->handles).live, 4);
}

// Each bad project comes with good entries before the bad one: none may be applied.
TEST(ProjectFile, AnyBadEntryOrHeaderLeavesEveryValueAsItWas) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  const json good = ProjectToJson(host->instance);
  // Every bad project carries two valid entries first: Threshold=5, and a Draw Order block of 528
  // 'f' digits (264 bytes of 0xff). A partial apply would therefore show.
  auto withChanges = [&](const json& extra) {
    json project = good;
    project["parameters"].push_back({{"id", 2}, {"label", "Threshold"}, {"value", 5}});
    project["parameters"].push_back({{"id", 124}, {"label", "Draw Order"}, {"data", std::string(528, 'f')}});
    project["parameters"].push_back(extra);
    return project;
  };
  const std::string ids = " (ids run from 1 to " + std::to_string(kParamCount) + ")";
  // The cases cover ids out of range (including the largest 64-bit unsigned value and a negative
  // one), a wrong label, values out of range or of the wrong type, blocks of the wrong length or
  // not in hex, and bad headers.
  const std::pair<json, std::string> bad[] = {
      {withChanges({{"id", 999}, {"value", 1}}), "the effect has no parameter 999" + ids},
      {withChanges({{"id", 18446744073709551615u}, {"value", 1}}),
       "the effect has no parameter 18446744073709551615" + ids},
      {withChanges({{"id", -5}, {"value", 1}}), "the effect has no parameter -5" + ids},
      {withChanges({{"id", 2}, {"label", "Threshold!"}, {"value", 1}}),
       "parameter 2 (Threshold) is labelled the text \"Threshold!\" in the project"},
      {withChanges({{"id", 2}, {"label", "Threshold"}, {"value", 256}}),
       "parameter 2 (Threshold): unusable value the number 256; expected an integer from 0 to 255"},
      {withChanges({{"id", 2}, {"label", "Threshold"}, {"value", "12"}}),
       "parameter 2 (Threshold): unusable value the text \"12\"; expected an integer from 0 to 255"},
      {withChanges({{"id", 123}, {"label", "Chain Selection"}, {"data", "00ff"}}),
       "parameter 123 (Chain Selection): the data holds 2 bytes, but the effect's block is 268 bytes (536 hex digits)"},
      {withChanges({{"id", 124}, {"data", std::string(530, '0')}}),
       "parameter 124 (Draw Order): the data holds 265 bytes, but the effect's block is 264 bytes (528 hex digits)"},
      {withChanges({{"id", 123}, {"label", "Chain Selection"}, {"data", "zz"}}),
       "parameter 123 (Chain Selection): \"data\" is not a hex string (the text \"zz\")"},
      {withChanges({{"id", 41}, {"label", "Start Point"}, {"value", {1}}}),
       "parameter 41 (Start Point): unusable value an array of 1 element; expected [x, y] in pixels (multiples of "
       "1/65536) or \"default\""},
      {json{{"format", "something else"}}, "not a Spindrel project"},
      {json{{"format", 5}}, "not a Spindrel project"},
      {json{{"format", "spindrel-project"}, {"version", 2}, {"parameters", json::array()}},
       "unsupported project version the number 2; this host reads version 1"},
      {json{{"format", "spindrel-project"}, {"version", "1"}, {"parameters", json::array()}},
       "unsupported project version the text \"1\"; this host reads version 1"},
      {json::array({1, 2}), "not a Spindrel project"},
  };
  for (const auto& [project, message] : bad) {
    std::string error;
    bool loaded = true;
    // A bad project must be refused by returning false, never by throwing, whatever JSON types it
    // holds.
    EXPECT_NO_THROW(loaded = ProjectFromJson(host->instance, project, error)) << project.dump();
    EXPECT_FALSE(loaded) << project.dump();
    EXPECT_EQ(error, message);
    // Compared with the starting JSON: a refused project leaves every value as it was.
    EXPECT_EQ(ProjectToJson(host->instance), good);
  }
  EXPECT_EQ(ReadHandleStats(host->handles).live, 4);
  std::string error;
  // The same two changes plus a valid extra entry do load. This shows the refusals above came from
  // the bad entry alone.
  EXPECT_TRUE(ProjectFromJson(host->instance, withChanges({{"id", 3}, {"value", 2}}), error)) << error;
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_THRESHOLD).slider.value, 5);
}

// Files are read and refused with the system's reason or the place of the
// error; a value nested 100000 deep, or a number past the range of a
// double, is described, not echoed; a NUL anywhere is damage.
TEST(ProjectFile, UnreadableMalformedOrHostileFilesAreReported) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  const ScratchDirectory scratch("project-files");
  const std::string dir = scratch.Path() + "/";
  // 100000 nested brackets. The error must describe such a value by its shape instead of echoing
  // it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string header = "{\"format\": \"spindrel-project\", \"version\": 1, \"parameters\": [";
  // huge is 17 << 20 bytes, 17 MiB of spaces, just over the 16 MB limit. In stray_nul the NUL
  // follows the header and "]}", at zero-based offset header.size() + 2.
  const std::pair<std::string, std::string> files[] = {
      {"broken", "{ \"format\": \n"},
      {"deep_value", header + "{\"id\": 3, \"value\": " + deep + "}]}"},
      {"deep_label", header + "{\"id\": 3, \"label\": " + deep + ", \"value\": 1}]}"},
      {"deep_version", "{\"format\": \"spindrel-project\", \"version\": " + std::string(50000, '[') + "{\"a\": 1}" +
                           std::string(50000, ']') + "}"},
      {"long_label", header + "{\"id\": 2, \"label\": \"" + std::string(100000, 'x') + "\", \"value\": 1}]}"},
      {"huge", std::string(17 << 20, ' ')},
      {"past_double", header + "{\"id\": 5, \"value\": 1e309}]}"},
      {"long_number", header + "{\"id\": 5, \"value\": " + std::string(100000, '9') + "}]}"},
      {"stray_nul", header + "]}" + std::string(1, '\0') + "{\"what\": \"left over\"}"},
  };
  // The number starts 19 characters after the header, after {"id": 5, "value": followed by a
  // space, so its 1-based column is header.size() + 20.
  const std::string numberAt = "at line 1, column " + std::to_string(header.size() + 20);
  const auto in = [&](const std::string& name) { return QuotedPath(dir + name); };
  const std::pair<std::string, std::string> cases[] = {
      {dir + "does_not_exist.json", "cannot read " + in("does_not_exist.json") + ": No such file or directory"},
#ifdef _WIN32
      {dir, "cannot read " + in("") + ": Permission denied"},  // Windows will not open a directory as a file
#else
      {dir, "cannot read " + in("") + ": Is a directory"},
#endif
      {dir + "broken", in("broken") + " is not valid JSON (line 2, column 1)"},
      {dir + "deep_value", in("deep_value") + ": parameter 3 (Channel): unusable value an array of 1 element; "
                                              "expected an integer from 1 to 5"},
      {dir + "deep_label",
       in("deep_label") + ": parameter 3 (Channel) is labelled an array of 1 element in the project"},
      {dir + "deep_version",
       in("deep_version") + ": unsupported project version an array of 1 element; this host reads version 1"},
      {dir + "long_label", in("long_label") + ": parameter 2 (Threshold) is labelled the text "
                                              "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"... (100000 bytes) in the project"},
      {dir + "huge", "cannot read " + in("huge") + ": it is larger than 16 MB, too large for a project"},
      {dir + "past_double",
       in("past_double") + ": the number \"1e309\" " + numberAt + " lies beyond the range of a double"},
      {dir + "long_number", in("long_number") + ": the number \"" + std::string(40, '9') + "\"... (100000 bytes) " +
                                numberAt + " lies beyond the range of a double"},
      {dir + "stray_nul",
       in("stray_nul") + " is damaged: it holds a NUL byte at offset " + std::to_string(header.size() + 2)},
  };
  // Written in binary mode so the NUL byte and the long runs reach the file unchanged.
  for (const auto& [name, text] : files) std::ofstream(dir + name, std::ios::binary) << text;
  for (const auto& [path, message] : cases) {
    std::string error;
    bool loaded = true;
    // Every failing path, whether a missing file, a directory or a malformed file, must return
    // false with the expected message and not throw.
    EXPECT_NO_THROW(loaded = LoadProject(host->instance, path, error));
    EXPECT_FALSE(loaded) << path;
    EXPECT_EQ(error, message);
  }
}
