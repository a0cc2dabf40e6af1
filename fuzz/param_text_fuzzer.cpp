// The parameter and key text of --set, --key and --fps: each line of the
// input is applied as all three. Whatever the text, it is refused with one
// line or leaves every parameter inside what the host accepts.
#include <string_view>

#include "fuzz/fuzz_host.h"
#include "host/frames/frame_timing.h"
#include "host/instance/param_key_text.h"
#include "host/instance/param_value_text.h"

namespace {

// Checks a value against its own parameter's definition: sliders and float sliders within validMin
// to validMax inclusive, checkboxes only 0 or 1, and popups 1 to numChoices, so three choices
// allow 1, 2 and 3. Other types are not checked.
void CheckValue(const HostParamEntry& entry, const HostParamValue& value) {
  const HostParamValue& def = entry.def.u;
  bool inside = true;
  switch (entry.def.paramType) {
    case kParamTypeSlider: inside = value.slider.value >= def.slider.validMin && value.slider.value <= def.slider.validMax; break;
    case kParamTypeFloatSlider:
      inside = value.floatSlider.value >= def.floatSlider.validMin && value.floatSlider.value <= def.floatSlider.validMax;
      break;
    case kParamTypeCheckbox: inside = value.checkbox.value == 0 || value.checkbox.value == 1; break;
    case kParamTypePopup: inside = value.popup.value >= 1 && value.popup.value <= def.popup.numChoices; break;
    default: break;
  }
  if (!inside) FuzzFinding("a value outside its range was taken: " + entry.label);
}

// Only a refusal is checked: its message must be non-empty, hold no newline and be at most 600
// characters; an accepted call's message is ignored.
void CheckRefusal(bool accepted, const std::string& error) {
  if (!accepted && (error.empty() || error.find('\n') != std::string::npos || error.size() > 600)) {
    FuzzFinding("a refusal without one short line: " + error.substr(0, 600));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every input starts from the parameter defaults, so a crash replays from the same state.
  ReferenceHost& host = ResetFuzzHost();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The rate persists across lines: a line that parses as a frame rate sets the timing used for
  // the key text of later lines.
  FrameTiming timing;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A line without a newline takes the rest of the text and ends the loop. The text "a\n" yields
    // only "a", so a final empty line is never applied.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string error;
    FrameTiming parsed;
    const bool rate = ParseFrameRate(line, parsed, error);
    CheckRefusal(rate, error);
    if (rate) {
      if (parsed.timeScale == 0 || parsed.timeStep <= 0) FuzzFinding("a rate without time units");
      timing = parsed;
    }
    // Cleared so each check sees only the message of its own call.
    error.clear();
    CheckRefusal(ApplyParamAssignment(host.instance, line, error), error);
    error.clear();
    CheckRefusal(ApplyParamKeyframes(host.instance, line, timing, error), error);
  }
  // After every line has been applied, the values are read at a 64 by 48 layer and at five times,
  // including one before zero and one far past the others.
  for (int32_t time : {-3000, 0, 1500, 3000, 90000}) {
    const std::vector<HostParamDef> values = SnapshotParamValues(host.instance, 64, 48, time);
    // Id 0 is skipped; the check runs from id 1 up to the snapshot's last entry.
    for (int32_t id = 1; id < static_cast<int32_t>(values.size()); ++id) {
      CheckValue(ParamEntryById(host.instance, id), values[static_cast<size_t>(id)].u);
    }
  }
  return 0;
}
