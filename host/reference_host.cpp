#include "host/reference_host.h"

#include <utility>

#include "host/active_host.h"
#include "host/arb_data_calls.h"
#include "host/entry_point_call.h"
#include "host/host_callbacks.h"
#include "host/undo_groups.h"
#include "host_interface/host_commands.h"

namespace {

// A command that gets the parameter array: one call prepares it, one takes
// it back. Returns the ids taken over in `taken` when given.
HostError RunWithParams(HostEffectInstance& instance, EntryPointCall call, int32_t time, const ParamsReturn& how = {},
                        std::vector<int32_t>* taken = nullptr) {
  ScopedCommandParams array(instance, call.input, time, how, taken);
  call.params = array.params.pointers.data();
  HostInData in = MakeInData(instance, time);
  return CallEntryPoint(instance, in, call);
}

}  // namespace

ReferenceHost::~ReferenceHost() {
  if (instance.entryPoint != nullptr) DisposeAllData(instance);
  DeactivateHost(&callbacks);
  UnloadPluginModule(module);
}

std::unique_ptr<ReferenceHost> OpenReferenceHost(const std::string& modulePath, std::string& error) {
  auto host = std::make_unique<ReferenceHost>();
  if (!ActivateHost(&host->callbacks)) {
    error = "another reference host is open";
    return nullptr;
  }
  host->module = LoadPluginModule(modulePath, error);
  if (host->module == nullptr) return nullptr;
  host->instance.entryPoint =
      reinterpret_cast<HostEntryPointFunc>(ResolveModuleSymbol(host->module, kEntryPointName));
  if (host->instance.entryPoint == nullptr) {
    error = std::string("it does not export ") + kEntryPointName;
    return nullptr;
  }
  ResetEffectInstance(host->instance);
  return host;
}

HostError RunAbout(HostEffectInstance& instance, std::string& aboutText) {
  HostInData in = MakeInData(instance, 0);
  HostOutData out{};
  const HostError error = CallEntryPoint(instance, in, {.command = kCommandAbout, .out = &out});
  out.returnMessage[kReturnMessageSize - 1] = '\0';
  aboutText = out.returnMessage;
  return error;
}

HostError RunGlobalSetup(HostEffectInstance& instance, EffectSetupReport& report) {
  HostInData in = MakeInData(instance, 0);
  HostOutData out{};
  const HostError error = CallEntryPoint(instance, in, {.command = kCommandGlobalSetup, .out = &out});
  report.effectVersion = out.version;
  report.outFlags = out.outFlags;
  report.outFlags2 = out.outFlags2;
  return error;
}

HostError RunParamsSetup(HostEffectInstance& instance, EffectSetupReport& report) {
  DisposeAllData(instance);
  ResetEffectInstance(instance);
  HostInData in = MakeInData(instance, 0);
  HostOutData out{};
  HostParamDef input = SnapshotParamValues(instance).at(0);
  HostParamDef* params[] = {&input};
  HostError error = CallEntryPoint(instance, in, {.command = kCommandParamsSetup, .out = &out, .params = params});
  report.numParams = out.numParams;
  if (error != kHostErrorNone) return error;
  // Every data parameter starts out holding a copy of its default.
  const int32_t count = ParamCount(instance);
  for (int32_t id = 1; id < count; ++id) {
    const HostParamEntry& entry = ParamEntryById(instance, id);
    // A default the effect could not allocate leaves the value without data.
    if (entry.def.paramType != kParamTypeArbitraryData || entry.def.u.arbitrary.defaultHandle == nullptr) continue;
    HostHandle copy = nullptr;
    error = ArbCopy(instance, id, entry.def.u.arbitrary.defaultHandle, copy);
    if (error != kHostErrorNone) return error;
    TakeBackDataBlocks(instance, {{id, copy}}, {});
  }
  return kHostErrorNone;
}

HostError SetUpEffect(HostEffectInstance& instance, EffectSetupReport& report) {
  const HostError error = RunGlobalSetup(instance, report);
  return error != kHostErrorNone ? error : RunParamsSetup(instance, report);
}

HostError RenderFrame(HostEffectInstance& instance, const HostFrame& input, const HostFrame& output, int32_t time,
                      HeldParamChanges* held) {
  if (!IsDownsampled(instance)) SetLayerSize(instance, input.width, input.height);
  HostFrame outputFrame = output;
  const ChangedParams changed = held != nullptr ? ChangedParams::kHold : ChangedParams::kTakeOver;
  return RunWithParams(instance, {.command = kCommandRender, .output = &outputFrame, .input = &input}, time,
                       {.changed = changed, .held = held});
}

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
  const HostError error = RunWithParams(instance, press, time, {.beforeTakeOver = capture}, &changed);
  if (groups.opened) {
    step.name = groups.name;
  } else if (paramId > 0 && paramId < ParamCount(instance)) {
    step.name = ParamEntryById(instance, paramId).label;
  }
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

HostError SendEvent(HostEffectInstance& instance, HostEventRecord& event, int32_t time) {
  return RunWithParams(instance, {.command = kCommandEvent, .extra = &event}, time);
}

