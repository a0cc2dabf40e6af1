/*
 * Sends the user-changed parameter command for one parameter and turns what the effect changed
 * into one undo step. The capture hook stores the prior state of each parameter it is given; the
 * step is named after the effect's undo group, else after the pressed parameter's label, and is
 * pushed only when the command changed some id.
 */
#include "host/editing/button_press.h"

#include <utility>

#include "host/commands/command_params.h"
#include "host/module/entry_point_call.h"
#include "host/module/undo_groups.h"
#include "host_interface/host_commands.h"
#include "host_interface/host_event.h"

HostError PressButton(HostEffectInstance& instance, UndoHistory& undo, int32_t paramId, int32_t time,
                      ButtonPressReport* report) {
  HostOutData out{};
  HostUserChangedParamRecord record{paramId};
  UndoGroupRecord groups;
  UndoStep step;
  std::string captureError;
  // A block that cannot be flattened stays out of the step: undo cannot put it back.
  const auto capture = [&](int32_t id) {
    ParamState state;
    if (CaptureParamState(instance, id, state, captureError)) step.before.push_back(std::move(state));
  };
  std::vector<int32_t> changed;
  const EntryPointCall press = {
      .command = kCommandUserChangedParam, .out = &out, .extra = &record, .undoGroups = &groups};
  const HostError error = CallEntryPointWithParams(instance, press, time, {.beforeTakeOver = capture}, &changed);
  if (groups.opened) {
    step.name = groups.name;
  } else if (paramId > 0 && paramId < ParamCount(instance)) {
    step.name = ParamEntryById(instance, paramId).label;
  }
  // Copied here because the next line moves the step away.
  const std::string name = step.name;
  const bool recorded = !changed.empty() && PushUndoStep(undo, instance, std::move(step));
  if (report != nullptr) {
    report->changed = changed;
    report->undoGroupOpened = groups.opened;
    report->undoName = name;
    report->undoRecorded = recorded;
  }
  return error;
}
