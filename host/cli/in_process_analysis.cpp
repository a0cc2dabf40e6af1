/*
 * Runs the render's analysis stages in this process, inside the parameter array a render builds,
 * returning their result and reporting no error to the host.
 */
#include "host/cli/in_process_analysis.h"

InProcessAnalysis AnalyseInProcess(HostEffectInstance& instance, const HostFrame& input, int32_t time,
                                   bool keepIntermediates, const ParamsReturn& how, const std::function<void()>& prepared) {
  InProcessAnalysis analysis;
  const auto analyse = [&](HostInData& in, HostParamDef* params[]) {
    if (prepared) prepared();
    analysis = RunAnalysisStages(in, params, keepIntermediates);
    return kHostErrorNone;
  };
  RunWithCommandParams(instance, &input, time, analyse, how);
  return analysis;
}
