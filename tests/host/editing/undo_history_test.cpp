/*
 * Exercises the undo history that host edits feed: undoable assignments and pushed steps keep what
 * parameters held before a change, and UndoLastStep restores it, newest step first. A hand-built
 * step is pushed after the changes it stands for, carrying ParamState captured before them, so one
 * undo puts back values, keyframes and data blocks together. The tests also check three other
 * things. A restore the effect refuses leaves both the step and the values as they were. Utility
 * Suite undo groups name the running command's step. Edits that change nothing make no step, and
 * only the newest kMaxUndoSteps entries are kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/commands/arb_data_calls.h"
#include "host/editing/button_press.h"
#include "host/editing/undo_history.h"
#include "host/instance/param_value_text.h"
#include "host/module/entry_point_call.h"
#include "host/module/host_callbacks.h"
#include "host/module/undo_groups.h"
#include "host_interface/host_suites.h"
#include "model/param_ids.h"
#include "tests/host/reference_host_fixture.h"

namespace {

// Flattens the parameter's current data block so blocks can be compared as whole vectors; a failed
// flatten is flagged but the test goes on.
std::vector<uint8_t> CurrentData(ReferenceHost& host, int32_t id) {
  std::vector<uint8_t> bytes;
  EXPECT_EQ(FlattenCurrentData(host.instance, id, bytes), kHostErrorNone);
  return bytes;
}

// Snapshot used as the before part of a hand-built UndoStep; it must be taken before the change,
// since undo restores exactly what was captured.
ParamState Captured(ReferenceHost& host, int32_t id) {
  ParamState state;
  std::string error;
  EXPECT_TRUE(CaptureParamState(host.instance, id, state, error)) << error;
  return state;
}

}  // namespace

TEST(UndoHistory, StepsPutBackValuesKeysAndDataLastStepFirst) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  // Kept to compare against once the hand-built step is undone.
  const std::vector<uint8_t> orderBefore = CurrentData(*host, PARAM_DRAW_ORDER);
  int32_t id = 0;
  std::string error;
  // Each accepted assignment records one step named after the parameter's label, as the undone
  // names below show.
  ASSERT_TRUE(ApplyParamAssignmentUndoably(host->undo, host->instance, "Line Width=7", id, error)) << error;
  EXPECT_EQ(id, PARAM_LINE_WIDTH);
  ASSERT_TRUE(ApplyParamAssignmentUndoably(host->undo, host->instance, "Start Point=10,20", id, error)) << error;
  EXPECT_FALSE(ApplyParamAssignmentUndoably(host->undo, host->instance, "Line Width=abc", id, error));
  EXPECT_EQ(UndoStepCount(host->undo), 2u);  // a refused value makes no step

  // A step as a press makes it: keys on one value and a new data block.
  UndoStep step{"Spindrel: Test", {Captured(*host, PARAM_THRESHOLD), Captured(*host, PARAM_DRAW_ORDER)}};
  // Two keys with different values make Threshold animated, while the state captured above is not,
  // so undoing must remove the keys and not just reset a value.
  ParamKeyframe early{0, ReadParamValue(host->instance, PARAM_THRESHOLD)};
  ParamKeyframe late{3000, early.value};
  late.value.slider.value = 200;
  ASSERT_TRUE(SetParamKeyframes(host->instance, PARAM_THRESHOLD, {early, late}));
  // A copy of the block with a few bytes altered, so the current data differs from the captured
  // state.
  std::vector<uint8_t> order = orderBefore;
  order[8] = 3;    // targetPosition[0]
  order[136] = 7;  // chainPlusOne[0]
  order[4] = 1;    // count
  ASSERT_EQ(ReplaceCurrentData(host->instance, PARAM_DRAW_ORDER, order), kHostErrorNone);
  // Pushed after both changes, carrying the states captured before them.
  PushUndoStep(host->undo, host->instance, step);

  UndoStep undone;
  // Undo takes the newest step first: the pushed step, then Start Point, then Line Width.
  ASSERT_TRUE(UndoLastStep(host->undo, host->instance, undone, error)) << error;
  EXPECT_EQ(undone.name, "Spindrel: Test");
  EXPECT_FALSE(ReadStoredParamValue(host->instance, PARAM_THRESHOLD).animated);
  EXPECT_EQ(CurrentData(*host, PARAM_DRAW_ORDER), orderBefore);
  ASSERT_TRUE(UndoLastStep(host->undo, host->instance, undone, error)) << error;
  EXPECT_EQ(undone.name, "Start Point");
  EXPECT_TRUE(PointAtDefault(host->instance, PARAM_START_POINT));
  // Undoing Start Point leaves the earlier Line Width assignment of 7 in place.
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_LINE_WIDTH).slider.value, 7);
  ASSERT_TRUE(UndoLastStep(host->undo, host->instance, undone, error)) << error;
  EXPECT_EQ(undone.name, "Line Width");
  // 2 is the value Line Width had before the first assignment.
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_LINE_WIDTH).slider.value, 2);
  // With the history empty, undo fails and says why.
  EXPECT_FALSE(UndoLastStep(host->undo, host->instance, undone, error));
  EXPECT_EQ(error, "nothing to undo");
  EXPECT_EQ(ReadHandleStats(host->handles).misuses, 0);
}

// A block the effect will not take back leaves the whole step in place.
TEST(UndoHistory, RefusedDataRestoresNothingAndKeepsTheStep) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  // A valid Line Width state, plus a data state whose bytes are then replaced with three bytes the
  // effect will not take back.
  UndoStep step{"Broken", {Captured(*host, PARAM_LINE_WIDTH), Captured(*host, PARAM_DRAW_ORDER)}};
  step.before[1].data = {1, 2, 3};
  PushUndoStep(host->undo, host->instance, step);
  std::string error;
  int32_t id = 0;
  // This assignment goes on top, so the broken step is no longer the newest.
  ASSERT_TRUE(ApplyParamAssignmentUndoably(host->undo, host->instance, "Line Width=9", id, error));
  UndoStep undone;
  ASSERT_TRUE(UndoLastStep(host->undo, host->instance, undone, error));  // the assignment
  // Sets 9 without making a step, so any partial restore of the broken step would show up as Line
  // Width moving away from 9.
  ASSERT_TRUE(ApplyParamAssignment(host->instance, "Line Width=9", error));
  // The broken step fails as a whole: the error names the refusal, the step stays in the history,
  // and Line Width keeps 9 rather than its captured value.
  EXPECT_FALSE(UndoLastStep(host->undo, host->instance, undone, error));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
  EXPECT_EQ(UndoStepCount(host->undo), 1u);
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_LINE_WIDTH).slider.value, 9);
  EXPECT_EQ(ReadHandleStats(host->handles).live, 4);  // nothing made was kept
}

// The outermost group a command opens through the Utility Suite names its step.
TEST(UndoHistory, UtilitySuiteGroupsAreRecordedForTheRunningCommand) {
  auto host = OpenTestHost();
  ASSERT_NE(host, nullptr);
  const void* table = nullptr;
  // Acquired through the basic suite as an effect would; it is released only after the command
  // scope has closed.
  ASSERT_EQ(ReferenceBasicSuite().acquireSuite(kUtilitySuiteName, kUtilitySuiteVersion, &table), kHostErrorNone);
  const auto* utility = static_cast<const HostUtilitySuite13*>(table);
  // With no command running, the group is still logged as a suite event, as the last check shows,
  // but it goes into no record.
  utility->startUndoGroup("Outside any command");
  utility->endUndoGroup();
  UndoGroupRecord groups;
  CommandContext context;
  // The record the suite writes into while this context is the running command's.
  context.undoGroups = &groups;
  {
    // The context stays the running command's only for the lifetime of this scope.
    const ScopedCommandContext scope(context);
    utility->endUndoGroup();  // an unmatched end is ignored
    utility->startUndoGroup("Outer");
    // A nested group does not rename the step: only the outermost name is kept.
    utility->startUndoGroup("Inner");
    utility->endUndoGroup();
    utility->endUndoGroup();
    // Left open, so depth ends at 1, yet the name stays Outer because the first outermost group
    // already named the step.
    utility->startUndoGroup("Later");
  }
  ReferenceBasicSuite().releaseSuite(kUtilitySuiteName, kUtilitySuiteVersion);
  EXPECT_TRUE(groups.opened);
  EXPECT_EQ(groups.name, "Outer");
  EXPECT_EQ(groups.depth, 1);
  EXPECT_EQ(ReadSuiteLog(host->suites, &SuiteServices::undoEvents).front(), "begin Outside any command");
}

// A press or a value that leaves everything as it was is no step, and only
// the last kMaxUndoSteps steps are kept.
TEST(UndoHistory, UnchangedStepsAreNotRecordedAndTheOldestStepsGo) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  int32_t id = 0;
  std::string error;
  ASSERT_TRUE(ApplyParamAssignmentUndoably(host->undo, host->instance, "Line Width=2", id, error)) << error;  // its default
  ButtonPressReport report;
  // Clearing an empty table still reports the data parameter as changed, but since nothing differs
  // no step is recorded.
  ASSERT_EQ(PressButton(host->instance, host->undo, PARAM_CLEAR_ORDER, 0, &report), kHostErrorNone);  // the table is empty already
  EXPECT_EQ(report.changed, std::vector<int32_t>{PARAM_DRAW_ORDER});
  EXPECT_FALSE(report.undoRecorded);
  EXPECT_EQ(UndoStepCount(host->undo), 0u);

  // Fifty more steps than the history holds, so the oldest fifty must be dropped.
  const int32_t steps = static_cast<int32_t>(kMaxUndoSteps) + 50;
  for (int32_t value = 1; value <= steps; ++value) {
    // Each value differs from the one before it, so every assignment makes a step.
    ASSERT_TRUE(ApplyParamAssignmentUndoably(host->undo, host->instance, "Threshold=" + std::to_string(value), id, error)) << error;
  }
  EXPECT_EQ(UndoStepCount(host->undo), kMaxUndoSteps);
  UndoStep undone;
  // Undoes until the history is empty.
  while (UndoLastStep(host->undo, host->instance, undone, error)) {
  }
  // The oldest kept step set Threshold to 51, so undoing it restores 50, which is steps minus
  // kMaxUndoSteps.
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_THRESHOLD).slider.value, steps - static_cast<int32_t>(kMaxUndoSteps));
}
