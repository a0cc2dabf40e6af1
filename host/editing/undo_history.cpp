/*
 * Records parameter states before an edit and restores them on undo. CaptureParamState snapshots a
 * parameter's stored value and, for a data parameter, its flattened block; a step of such
 * snapshots enters the history only when some parameter now differs, and the history keeps at most
 * kMaxUndoSteps, dropping the oldest. Undo rebuilds every data block before restoring any plain
 * value. The mutex guards only the step list and is released while the instance changes.
 */
#include "host/editing/undo_history.h"

#include <utility>

#include "host/commands/arb_data_calls.h"
#include "host/instance/param_keyframes.h"
#include "host/instance/param_value_text.h"
#include "host/text/text_join.h"

bool CaptureParamState(HostEffectInstance& instance, int32_t id, ParamState& state, std::string& error) {
  // Reset first, so a reused state carries no old data or keyframes.
  state = ParamState{};
  state.id = id;
  state.stored = ReadStoredParamValue(instance, id);
  if (ParamEntryById(instance, id).def.paramType != kParamTypeArbitraryData) return true;
  state.hasData = true;
  const HostError result = FlattenCurrentData(instance, id, state.data);
  if (result == kHostErrorNone) return true;
  error = JoinText({"the plug-in could not flatten the data of parameter ", std::to_string(id), " (error ",
                    std::to_string(result), ")"});
  return false;
}

namespace {

// Plain parameters match only when value, default flag, animation flag and every keyframe's time
// and value match in order.
bool SameParamState(int32_t kind, const ParamState& a, const ParamState& b) {
  // A data parameter's value is its block; the handle holding it changes with every copy.
  if (a.hasData || b.hasData) return a.hasData == b.hasData && a.data == b.data;
  const StoredParamValue& x = a.stored;
  const StoredParamValue& y = b.stored;
  if (!SameParamValue(kind, x.value, y.value) || x.pointAtDefault != y.pointAtDefault || x.animated != y.animated ||
      x.keys.size() != y.keys.size()) {
    return false;
  }
  for (size_t k = 0; k < x.keys.size(); ++k) {
    if (x.keys[k].time != y.keys[k].time || !SameParamValue(kind, x.keys[k].value, y.keys[k].value)) return false;
  }
  return true;
}

// Whether any parameter of the step holds something else now; one whose
// state cannot be read counts as changed.
bool StepChangedSomething(HostEffectInstance& instance, const UndoStep& step) {
  for (const ParamState& before : step.before) {
    ParamState now;
    std::string error;
    if (!CaptureParamState(instance, before.id, now, error)) return true;
    if (!SameParamState(ParamEntryById(instance, before.id).def.paramType, before, now)) return true;
  }
  return false;
}

}  // namespace

bool PushUndoStep(UndoHistory& history, HostEffectInstance& instance, UndoStep step) {
  if (!StepChangedSomething(instance, step)) return false;
  std::lock_guard<std::mutex> lock(history.mutex);
  std::vector<UndoStep>& steps = history.steps;
  // Trims to kMaxUndoSteps - 1 before the push, so the list never exceeds the limit: with a limit
  // of 3 and 3 steps held, the oldest is erased and the push brings it back to 3.
  if (steps.size() >= kMaxUndoSteps) steps.erase(steps.begin(), steps.end() - (kMaxUndoSteps - 1));
  steps.push_back(std::move(step));
  return true;
}

size_t UndoStepCount(const UndoHistory& history) {
  std::lock_guard<std::mutex> lock(history.mutex);
  return history.steps.size();
}

bool UndoLastStep(UndoHistory& history, HostEffectInstance& instance, UndoStep& undone, std::string& error) {
  {
    std::lock_guard<std::mutex> lock(history.mutex);
    if (history.steps.empty()) {
      error = "nothing to undo";
      return false;
    }
    // A copy taken under the lock; the lock is released while the plug-in unflattens, and the step
    // is popped only once the restore succeeds, so a refused block leaves it on the list.
    undone = history.steps.back();
  }
  MadeDataBlocks made(instance);
  for (const ParamState& state : undone.before) {
    if (!state.hasData) continue;
    HostHandle handle = nullptr;
    const HostError result = UnflattenInto(made, state.id, state.data, handle);
    // A null handle is refused just as an error code is.
    if (result != kHostErrorNone || handle == nullptr) {
      error = JoinText({"the plug-in refused the saved data of parameter ", std::to_string(state.id), " (error ",
                        std::to_string(result), ")"});
      return false;
    }
  }
  AdoptMadeBlocks(made);
  // Plain values are restored only after all blocks were adopted.
  for (const ParamState& state : undone.before) {
    if (!state.hasData) RestoreStoredParamValue(instance, state.id, state.stored);
  }
  std::lock_guard<std::mutex> lock(history.mutex);
  history.steps.pop_back();
  return true;
}

bool ApplyParamAssignmentUndoably(UndoHistory& history, HostEffectInstance& instance, std::string_view assignment,
                                  int32_t& id, std::string& error) {
  size_t valueStart = 0;
  id = FindAssignedParam(instance, assignment, valueStart, error);
  // A negative id means the assignment named no parameter; `error` was passed to FindAssignedParam
  // for its message.
  if (id < 0) return false;
  UndoStep step;
  step.name = ParamEntryById(instance, id).label;
  step.before.emplace_back();
  if (!CaptureParamState(instance, id, step.before.back(), error)) return false;
  if (!ApplyParamAssignment(instance, assignment, error)) return false;
  // The result is ignored: an assignment that changes nothing still succeeds but adds no step.
  PushUndoStep(history, instance, std::move(step));
  return true;
}
