#include "host/cli/in_process_analysis.h"

#include "model/param_ids.h"
#include "model/read_render_settings.h"
#include "render/render_command.h"

RenderAnalysis AnalyseInProcess(ReferenceHost& host, const HostFrame& input, int32_t time, bool keepIntermediates,
                                const ParamsReturn& how, const std::function<void()>& prepared) {
  RenderAnalysis analysis;
  const auto analyse = [&](HostInData& in, HostParamDef* params[]) {
    if (prepared) prepared();
    const RenderSettings settings = ReadRenderSettings(params);
    analysis = RunAnalysisStages(in, params, params[PARAM_INPUT]->u.layer, settings, keepIntermediates);
    return kHostErrorNone;
  };
  RunWithCommandParams(host, &input, time, analyse, how);
  return analysis;
}
