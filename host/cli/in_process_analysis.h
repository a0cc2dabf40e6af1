// The render's analysis stages run in this process, with the parameter array
// the host builds for a render: the same stages the module's render runs
// (render/in_process_analysis.h), so the same chains.
#pragma once

#include <cstdint>
#include <functional>

#include "host/commands/command_params.h"
#include "host/instance/effect_instance.h"
#include "render/in_process_analysis.h"

// `input` at `time`; what the stages flag as changed goes as `how` says.
// `prepared`, when given, is called once the array holds the values as they
// stand, before any stage runs.
InProcessAnalysis AnalyseInProcess(HostEffectInstance& instance, const HostFrame& input, int32_t time,
                                   bool keepIntermediates, const ParamsReturn& how, const std::function<void()>& prepared = nullptr);
