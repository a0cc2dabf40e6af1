/*
 * Drives the effect commands the rest of the host builds on: about text, global setup, parameter
 * setup, rendering and events. Global setup runs before parameter setup. Parameter setup disposes
 * all data and resets the instance before the effect registers its parameters, then gives each
 * data parameter a copy of its default. Render and event calls go through
 * CallEntryPointWithParams, so each one gets its own parameter array, taken back afterwards.
 */
#include "host/commands/effect_commands.h"

#include "host/commands/arb_data_calls.h"
#include "host/module/entry_point_call.h"
#include "host/module/host_callbacks.h"
#include "host_interface/host_commands.h"

HostError RunAbout(HostEffectInstance& instance, std::string& aboutText) {
  HostInData in = MakeInData(instance, 0);
  HostOutData out{};
  const HostError error = CallEntryPoint(instance, in, {.command = kCommandAbout, .out = &out});
  // Forces a terminator in case the effect filled the whole message buffer without one.
  out.returnMessage[kReturnMessageSize - 1] = '\0';
  aboutText = out.returnMessage;
  return error;
}

HostError RunGlobalSetup(HostEffectInstance& instance, EffectSetupReport& report) {
  HostInData in = MakeInData(instance, 0);
  HostOutData out{};
  const HostError error = CallEntryPoint(instance, in, {.command = kCommandGlobalSetup, .out = &out});
  // Copied even when the call failed, so the report carries whatever the effect wrote.
  report.effectVersion = out.version;
  report.outFlags = out.outFlags;
  report.outFlags2 = out.outFlags2;
  return error;
}

HostError RunParamsSetup(HostEffectInstance& instance, EffectSetupReport& report) {
  // Existing data is disposed through the effect before the instance is reset.
  DisposeAllData(instance);
  ResetEffectInstance(instance);
  HostInData in = MakeInData(instance, 0);
  HostOutData out{};
  // Only the input record is passed to parameter setup; at(0) throws if the snapshot has no
  // records.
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
    // Adopting through TakeBackDataBlocks also disposes any block the parameter held before.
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
  // At a reduced size the layer size is left as it was, because the input frame is not the layer's
  // size.
  if (!IsDownsampled(instance)) SetLayerSize(instance, input.width, input.height);
  HostFrame outputFrame = output;
  // With a held set, the render's changes are held back, as for animation frames; without one they
  // are taken over at once.
  const ChangedParams changed = held != nullptr ? ChangedParams::kHold : ChangedParams::kTakeOver;
  return CallEntryPointWithParams(instance, {.command = kCommandRender, .output = &outputFrame, .input = &input}, time,
                       {.changed = changed, .held = held});
}

HostError SendEvent(HostEffectInstance& instance, HostEventRecord& event, int32_t time) {
  return CallEntryPointWithParams(instance, {.command = kCommandEvent, .extra = &event}, time);
}

