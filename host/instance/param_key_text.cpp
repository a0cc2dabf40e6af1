/*
 * Turns keyframe text of the form LABEL=V0@T0,V1@T1 into keys on one parameter of an instance.
 * SplitKeys cuts the value part into value and seconds texts. ApplyParamKeyframes finds the
 * parameter, checks that it can animate, converts each time to host units and parses each value.
 * It then sorts the keys and rejects two at one unit. Every failure returns before
 * SetParamKeyframes, so a rejected text leaves the instance as it was.
 */
#include "host/instance/param_key_text.h"

#include <algorithm>
#include <vector>

#include "host/instance/param_value_text.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

namespace {

struct KeyText {
  std::string_view value;
  std::string_view seconds;
};

// "V0@T0,V1@T1": a time holds no comma, so the first comma after an '@'
// ends the time, while values such as points keep theirs.
bool SplitKeys(std::string_view text, std::vector<KeyText>& keys, std::string& error) {
  while (true) {
    const size_t at = text.find('@');
    if (at == std::string_view::npos) {
      error = JoinText({"expected VALUE@SECONDS, got ", QuotedExcerpt(text)});
      return false;
    }
    KeyText key{text.substr(0, at), text.substr(at + 1)};
    const size_t comma = key.seconds.find(',');
    if (comma == std::string_view::npos) {
      keys.push_back(key);
      return true;
    }
    // The rest must be taken before key.seconds is cut at the comma, because it is read from the
    // uncut time text.
    text = key.seconds.substr(comma + 1);
    key.seconds = key.seconds.substr(0, comma);
    keys.push_back(key);
  }
}

}  // namespace

bool ApplyParamKeyframes(HostEffectInstance& instance, std::string_view text, const FrameTiming& timing,
                         std::string& error) {
  // Without any '=' the error names the keyframe form rather than the plain LABEL=VALUE that
  // FindAssignedParam would report.
  if (text.find('=') == std::string_view::npos) {
    error = JoinText({"expected LABEL=VALUE@SECONDS,..., got ", QuotedExcerpt(text)});
    return false;
  }
  size_t valueStart = 0;
  const int32_t id = FindAssignedParam(instance, text, valueStart, error);
  if (id < 0) return false;
  const HostParamEntry& entry = ParamEntryById(instance, id);
  if (!ParamCanAnimate(entry.def)) {
    error = JoinText({entry.label, ": a ", ParamKindName(entry.def.paramType), " parameter cannot be keyed"});
    return false;
  }
  std::vector<KeyText> texts;
  if (!SplitKeys(text.substr(valueStart), texts, error)) {
    error = JoinText({entry.label, ": ", error});
    return false;
  }
  const HostParamValue current = ReadParamValue(instance, id);
  std::vector<ParamKeyframe> keys;
  for (const KeyText& key : texts) {
    double seconds = 0.0;
    // Each key starts from the current value, and ParseParamValue overwrites only the value field.
    ParamKeyframe keyframe{0, current};
    std::string reason;
    if (!ParseDouble(key.seconds, seconds) || !SecondsToTime(seconds, timing, keyframe.time)) {
      error = JoinText({entry.label, ": ", QuotedExcerpt(key.seconds), " is not a time in seconds"});
      return false;
    }
    // Layer size lets percentage points resolve; with no size known yet they fail.
    if (!ParseParamValue(entry, key.value, keyframe.value, reason, CurrentLayerSize(instance))) {
      error = JoinText({entry.label, ": ", reason});
      return false;
    }
    keys.push_back(keyframe);
  }
  // Duplicates are checked after conversion to units, so two distinct second values that round to
  // one unit are rejected.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ParamKeyframe& a, const ParamKeyframe& b) { return a.time < b.time; });
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].time == keys[i - 1].time) {
      error = JoinText({entry.label, ": two keys at the same time"});
      return false;
    }
  }
  SetParamKeyframes(instance, id, std::move(keys));
  return true;
}
