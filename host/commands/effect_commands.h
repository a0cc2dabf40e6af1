// The commands the host sends the effect instance: about, the two setups,
// render and window events (button presses: editing/button_press.h; the
// data callback: arb_data_calls.h). Each goes through CallEntryPoint
// (module/entry_point_call.h); those that get parameters get an array of
// their own (command_params.h).
#pragma once

#include <cstdint>
#include <string>

#include "host/commands/command_params.h"
#include "host/instance/effect_instance.h"
#include "host_interface/host_event.h"

// What global setup and parameter setup reported.
struct EffectSetupReport {
  uint32_t effectVersion = 0;
  int32_t outFlags = 0;
  int32_t outFlags2 = 0;
  int32_t numParams = 0;
};

HostError RunAbout(HostEffectInstance& instance, std::string& aboutText);
HostError RunGlobalSetup(HostEffectInstance& instance, EffectSetupReport& report);
// Parameter setup; on success every data parameter gets a copy of its
// default blob as its current value.
HostError RunParamsSetup(HostEffectInstance& instance, EffectSetupReport& report);
// Global setup, then parameter setup.
HostError SetUpEffect(HostEffectInstance& instance, EffectSetupReport& report);

// Renders `input` into `output` (same size) at `time`. Values the effect
// flags as changed are taken over afterwards, or held in `held` when it is
// given. Without downsampling the input's size becomes the layer's size.
HostError RenderFrame(HostEffectInstance& instance, const HostFrame& input, const HostFrame& output, int32_t time,
                      HeldParamChanges* held = nullptr);

HostError SendEvent(HostEffectInstance& instance, HostEventRecord& event, int32_t time = 0);
