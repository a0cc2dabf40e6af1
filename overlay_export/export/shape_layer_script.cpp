/*
 * Builds the Create Shape Layer script from chain cache data and runs it through the host's
 * Utility Suite. ShapeLayerScriptText writes the data lines by hand with the locale-free number
 * helpers and then appends the fixed body. BuildShapeLayerScript works on the copy that
 * SnapshotChainCache returns, so the text is built from a local value rather than the shared
 * cache.
 */
#include "overlay_export/export/shape_layer_script.h"

#include <string>

#include "overlay_export/export/number_text.h"
#include "overlay_export/export/platform_operations.h"
#include "overlay_export/export/shape_layer_script_body.h"
#include "overlay_export/suite/suite_handler.h"

namespace {

constexpr int32_t kScriptPluginId = 0;
constexpr uint8_t kPlatformEncoding = 1;

void AppendPoints(std::string& script, const std::vector<IntPoint>& points) {
  // Every point and every chain object is followed by a comma, so the lists end in one, as in
  // {closed:false,points:[[3,4],[5,6],]},.
  script += "{closed:false,points:[";
  for (const IntPoint& point : points) {
    script += '[';
    AppendInteger(script, point.x);
    script += ',';
    AppendInteger(script, point.y);
    script += "],";
  }
  script += "]},";
}

void AppendColourLines(std::string& script, const ChainCache& snapshot) {
  script += "var strokeColor=[";
  // Each channel is written with four decimals, so 255 gives 1.0000 and 128 gives 0.5020.
  for (size_t channel = 0; channel < snapshot.strokeColor.size(); ++channel) {
    if (channel > 0) script += ',';
    // Divided in float, printed as the double it widens to.
    AppendFixed(script, static_cast<double>(snapshot.strokeColor[channel] / 255.0f), 4);
  }
  script += "];\nvar strokeWidth=";
  AppendInteger(script, snapshot.strokeWidth);
  script += ";\n";
}

}  // namespace

std::string ShapeLayerScriptText(const ChainCache& snapshot) {
  std::string script = "$.global.SpindrelSetup = function() {\n";
  script += "var data={paths:[";
  for (const std::vector<IntPoint>& chain : snapshot.chains) {
    // Empty chains are left out, so a position in data.paths can differ from the chain's position
    // in the cache.
    if (!chain.empty()) AppendPoints(script, chain);
  }
  script += "],width:";
  AppendInteger(script, snapshot.width);
  script += ",height:";
  AppendInteger(script, snapshot.height);
  script += "};\n";
  AppendColourLines(script, snapshot);
  script += kShapeLayerScriptBody;
  return script;
}

HostError BuildShapeLayerScript(HostInData* in) {
  const ChainCache snapshot = SnapshotChainCache();
  if (!snapshot.valid || snapshot.chains.empty()) {
    ShowAlert(AlertMessage::kNoDataShapeLayer);
    return kHostErrorNone;
  }
  const std::string script = ShapeLayerScriptText(snapshot);
  // A null input record passes a null basic suite, which makes SuiteHandler throw
  // MissingSuiteException.
  SuiteHandler suites(in != nullptr ? in->basicSuite : nullptr);
  // The two trailing null arguments mean no result is collected, and the call's own return value
  // is not looked at.
  AcquireUtilitySuite(suites)->executeScript(kScriptPluginId, script.c_str(), kPlatformEncoding, nullptr, nullptr);
  return kHostErrorNone;
}
