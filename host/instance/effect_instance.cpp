/*
 * Holds one effect instance's parameters: each definition in params, its current value in values,
 * whether a point follows its default in pointAtDefault, and keyframes per animated id.
 * ResetEffectInstance puts the input layer at id 0. InstanceAddParam refuses index 0 and inserts
 * into all three vectors at the same position, so one id indexes each of them. Each accessor holds
 * the instance mutex only for its own work. Functions that call another locking function release
 * the lock first. SnapshotParamValues resolves default points against a layer size and keyframes
 * at a time, and InstanceCheckoutParam builds the record handed to the effect from it.
 * Data-parameter handles are moved in and out by exchange.
 */
#include "host/instance/effect_instance.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "host/text/label_suggestions.h"
#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

namespace {

constexpr char kInputLayerLabel[] = "Input Layer";

std::string LabelOf(const HostParamDef& def) {
  // The name may fill the array without a NUL, so the label stops at the first NUL or after
  // kParamNameSize characters.
  const void* nul = std::memchr(def.name, '\0', kParamNameSize);
  return std::string(def.name, nul != nullptr ? static_cast<const char*>(nul) - def.name : kParamNameSize);
}

// Copies the texts the definition points at and points it at the copies.
void CopyTexts(HostParamEntry& entry) {
  HostParamValue& u = entry.def.u;
  const char** text = nullptr;
  switch (entry.def.paramType) {
    case kParamTypeCheckbox:
      text = &u.checkbox.boxText;
      break;
    case kParamTypePopup:
      text = &u.popup.choices;
      break;
    case kParamTypeButton:
      text = &u.button.text;
      break;
    default:
      return;
  }
  // A null text becomes an empty string; the definition then points into entry.text, a copy the
  // host owns for as long as the entry lives.
  entry.text = *text != nullptr ? *text : "";
  *text = entry.text.c_str();
}

// Replaces the text pointers of a value with those of the definition, so whatever the effect
// passes, the stored value keeps pointing at the host's copies.
HostParamValue WithHostTexts(const HostParamEntry& entry, HostParamValue value) {
  switch (entry.def.paramType) {
    case kParamTypeCheckbox:
      value.checkbox.boxText = entry.def.u.checkbox.boxText;
      break;
    case kParamTypePopup:
      value.popup.choices = entry.def.u.popup.choices;
      break;
    case kParamTypeButton:
      value.button.text = entry.def.u.button.text;
      break;
    default:
      break;
  }
  return value;
}

// The parameters closest to `name`, each as FindParamByName takes it: its
// label, or its group and label when another parameter shares the label.
// Called with the instance locked.
std::vector<std::string> ClosestParamNames(const HostEffectInstance& instance, std::string_view name) {
  // Each parameter is offered under its label and its "group/label", while shown holds the form
  // FindParamByName resolves unambiguously. The index ClosestNames returns is i, the parameter at
  // id i + 1.
  std::vector<std::vector<std::string>> candidates;
  std::vector<std::string> shown;
  std::map<std::string, int32_t> labelCounts;
  // Counting starts at id 1, like the matching in FindParamByName, so the input layer never counts
  // toward a duplicate label.
  for (size_t id = 1; id < instance.params.size(); ++id) labelCounts[instance.params[id]->label] += 1;
  for (size_t id = 1; id < instance.params.size(); ++id) {
    const HostParamEntry& entry = *instance.params[id];
    const std::string grouped = JoinText({entry.group, "/", entry.label});
    candidates.push_back({entry.label, grouped});
    shown.push_back(labelCounts[entry.label] > 1 ? grouped : entry.label);
  }
  std::vector<std::string> closest;
  for (size_t i : ClosestNames(name, candidates)) closest.push_back(shown[i]);
  return closest;
}

}  // namespace

int64_t PercentToPixels(int32_t fixedPercent, int32_t size) {
  // Multiplied in int64 before dividing, truncating toward zero: 50 with size 640 gives 320.
  return static_cast<int64_t>(fixedPercent) * size / 100;
}

bool IsDownsampled(const HostEffectInstance& instance) {
  // A ratio counts as 1 only when num is positive and equals den; a zero or negative num counts as
  // downsampled.
  const auto isOne = [](HostRatio ratio) { return ratio.num > 0 && static_cast<uint32_t>(ratio.num) == ratio.den; };
  return !isOne(instance.downsampleX) || !isOne(instance.downsampleY);
}

void ResetEffectInstance(HostEffectInstance& instance) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  instance.params.clear();
  instance.values.clear();
  instance.pointAtDefault.clear();
  instance.keyframes.clear();
  instance.customUiRegistrations.clear();
  instance.openGroup.clear();
  auto input = std::make_unique<HostParamEntry>();
  // Zeroing the definition first leaves the last name byte 0, so the strncpy below is always
  // terminated.
  std::memset(&input->def, 0, sizeof(input->def));
  input->def.paramType = kParamTypeLayer;
  std::strncpy(input->def.name, kInputLayerLabel, kParamNameSize - 1);
  input->label = kInputLayerLabel;
  // The input layer gets a value, not a default-following point and a definition at id 0, matching
  // the parallel layout InstanceAddParam keeps.
  instance.values.push_back(input->def);
  instance.pointAtDefault.push_back(false);
  instance.params.push_back(std::move(input));
}

HostError InstanceAddParam(HostEffectInstance& instance, int32_t index, const HostParamDef* def) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  const auto size = static_cast<int32_t>(instance.params.size());
  // -1 appends and index == size also appends; 0 is refused so that the input layer stays first.
  if (def == nullptr || index < -1 || index == 0 || index > size) return kHostErrorInvalidIndex;
  const size_t position = index == -1 ? instance.params.size() : static_cast<size_t>(index);

  auto entry = std::make_unique<HostParamEntry>();
  entry->def = *def;
  // The copy's name is forced to end in NUL, whatever the effect passed.
  entry->def.name[kParamNameSize - 1] = '\0';
  entry->label = LabelOf(entry->def);
  CopyTexts(*entry);
  // Groups follow the order of the calls, not the insertion position. A group start records its
  // own label, so it belongs to its group, and a group end still gets the group before closing it.
  if (def->paramType == kParamTypeGroupStart) instance.openGroup = entry->label;
  entry->group = instance.openGroup;
  if (def->paramType == kParamTypeGroupEnd) instance.openGroup.clear();

  HostParamDef value = entry->def;
  // The value of a data parameter starts without a handle, while the definition keeps the handle
  // the effect gave.
  if (def->paramType == kParamTypeArbitraryData) value.u.arbitrary.valueHandle = nullptr;
  const auto offset = static_cast<std::ptrdiff_t>(position);
  instance.values.insert(instance.values.begin() + offset, value);
  // Points start following their default, so snapshots compute their pixels from the layer size.
  instance.pointAtDefault.insert(instance.pointAtDefault.begin() + offset, def->paramType == kParamTypePoint);
  instance.params.insert(instance.params.begin() + offset, std::move(entry));
  return kHostErrorNone;
}

HostError InstanceRegisterCustomUI(HostEffectInstance& instance, const HostCustomUIInfo* info) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  if (info == nullptr) return kHostErrorInvalidIndex;
  instance.customUiRegistrations.push_back(*info);
  return kHostErrorNone;
}

int32_t ParamCount(const HostEffectInstance& instance) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  return static_cast<int32_t>(instance.params.size());
}

const HostParamEntry& ParamEntryById(const HostEffectInstance& instance, int32_t id) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  // Returns a reference after the lock is released; at() throws on an id out of range. The entry
  // is heap-allocated, so the reference stays valid while params grows, until the entry is
  // removed.
  return *instance.params.at(static_cast<size_t>(id));
}

int32_t FindParamByName(const HostEffectInstance& instance, std::string_view name, std::string& error) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  const auto count = static_cast<int32_t>(instance.params.size());
  // A name of only digits is read as an id. Up to four digits keeps stoi in range; "12345" becomes
  // -1 and ends in the error.
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos) {
    const int32_t id = name.size() <= 4 ? std::stoi(std::string(name)) : -1;
    if (id >= 1 && id < count) return id;
    error = JoinText({"no parameter with id ", QuotedExcerpt(name), " (ids run from 1 to ", std::to_string(count - 1), ")"});
    return -1;
  }
  std::string_view group;
  std::string_view label = name;
  std::vector<int32_t> matches;
  // Exact labels are tried first. "group/label", split at the first slash, is tried only when no
  // label matches, so a label that contains a slash still finds itself.
  for (int32_t id = 1; id < count; ++id) {
    if (instance.params[static_cast<size_t>(id)]->label == name) matches.push_back(id);
  }
  const size_t slash = name.find('/');
  if (matches.empty() && slash != std::string_view::npos) {
    group = name.substr(0, slash);
    label = name.substr(slash + 1);
    for (int32_t id = 1; id < count; ++id) {
      const HostParamEntry& entry = *instance.params[static_cast<size_t>(id)];
      if (entry.label == label && entry.group == group) matches.push_back(id);
    }
  }
  // Exactly one match is required; none gives suggestions, and several list each match as
  // "group/label".
  if (matches.size() == 1) return matches[0];
  if (matches.empty()) {
    const std::string suggestion = DidYouMeanText(ClosestParamNames(instance, name));
    error = JoinText({"unknown parameter ", QuotedExcerpt(name), " (",
                      suggestion.empty() ? "spindrel params lists them" : suggestion, ")"});
  } else {
    error = JoinText({"parameter label ", QuotedExcerpt(name), " is ambiguous; use one of"});
    for (int32_t id : matches) {
      error += JoinText({" \"", instance.params[static_cast<size_t>(id)]->group, "/", label, "\""});
    }
  }
  return -1;
}

LayerSize CurrentLayerSize(const HostEffectInstance& instance) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  return {instance.layerWidth, instance.layerHeight};
}

std::vector<HostParamDef> SnapshotParamValues(const HostEffectInstance& instance) {
  int32_t width = 0;
  int32_t height = 0;
  {
    // The layer size is read under a lock that is released before the overload takes the same
    // non-recursive mutex again.
    std::lock_guard<std::mutex> lock(instance.mutex);
    width = instance.layerWidth;
    height = instance.layerHeight;
  }
  return SnapshotParamValues(instance, width, height);
}

std::vector<HostParamDef> SnapshotParamValues(const HostEffectInstance& instance, int32_t layerWidth,
                                              int32_t layerHeight, int32_t time) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  std::vector<HostParamDef> values = instance.values;
  for (size_t id = 0; id < values.size(); ++id) {
    // Points that follow their default get pixels from the default percentages and this layer
    // size, so they track the layer.
    if (!instance.pointAtDefault[id]) continue;
    HostPointValue& point = values[id].u.point;
    point.xValue = static_cast<int32_t>(PercentToPixels(point.xDefault, layerWidth));
    point.yValue = static_cast<int32_t>(PercentToPixels(point.yDefault, layerHeight));
  }
  // Animated parameters then take their value at `time` from ParamValueAtTime, given their keys
  // and the stored value.
  for (const auto& [id, keys] : instance.keyframes) {
    HostParamDef& value = values.at(static_cast<size_t>(id));
    value.u = ParamValueAtTime(value.paramType, keys, time, value.u);
  }
  return values;
}

void StoreParamValue(HostEffectInstance& instance, int32_t id, const HostParamValue& value) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  HostParamDef& stored = instance.values.at(static_cast<size_t>(id));
  // Data and layer parameters are never changed through a store.
  if (stored.paramType == kParamTypeArbitraryData || stored.paramType == kParamTypeLayer) return;
  stored.u = value;
  // Texts stay the host's copies whatever the value block pointed at.
  stored.u = WithHostTexts(*instance.params.at(static_cast<size_t>(id)), stored.u);
  // Any stored value, a point included, stops following its default.
  instance.pointAtDefault[static_cast<size_t>(id)] = false;
}

void StoreParamValueAtTime(HostEffectInstance& instance, int32_t id, const HostParamValue& value, int32_t time) {
  {
    std::lock_guard<std::mutex> lock(instance.mutex);
    // An animated parameter takes the value as a key at `time` instead of changing the stored
    // value. lower_bound keeps keys sorted, so with keys at 0 and 200 a store at 100 goes between
    // them, and a store at 200 replaces that key.
    const auto animated = instance.keyframes.find(id);
    if (animated != instance.keyframes.end()) {
      std::vector<ParamKeyframe>& keys = animated->second;
      const auto at = std::lower_bound(keys.begin(), keys.end(), time,
                                       [](const ParamKeyframe& key, int32_t t) { return key.time < t; });
      ParamKeyframe key{time, WithHostTexts(*instance.params.at(static_cast<size_t>(id)), value)};
      if (at != keys.end() && at->time == time) {
        *at = key;
      } else {
        keys.insert(at, key);
      }
      return;
    }
  }
  // Reached after the lock is released, since StoreParamValue locks again.
  StoreParamValue(instance, id, value);
}

bool SetParamKeyframes(HostEffectInstance& instance, int32_t id, std::vector<ParamKeyframe> keys) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  const HostParamEntry& entry = *instance.params.at(static_cast<size_t>(id));
  // Keys are refused for parameters that cannot animate; an empty list removes the animation.
  if (!ParamCanAnimate(entry.def)) return false;
  if (keys.empty()) {
    instance.keyframes.erase(id);
    return true;
  }
  for (ParamKeyframe& key : keys) key.value = WithHostTexts(entry, key.value);
  instance.keyframes[id] = std::move(keys);
  return true;
}

bool AnimatedParamValue(const HostEffectInstance& instance, int32_t id, int32_t time, HostParamValue& value) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  const auto animated = instance.keyframes.find(id);
  if (animated == instance.keyframes.end()) return false;
  const HostParamDef& stored = instance.values.at(static_cast<size_t>(id));
  // The stored value is passed along as well as the keys, so ParamValueAtTime can use the
  // parameter's type and stored value.
  value = ParamValueAtTime(stored.paramType, animated->second, time, stored.u);
  return true;
}

void ResetPointToDefault(HostEffectInstance& instance, int32_t id) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  HostParamDef& stored = instance.values.at(static_cast<size_t>(id));
  if (stored.paramType != kParamTypePoint) return;
  // The definition holds the default, and the flag makes snapshots recompute its pixels from the
  // layer size.
  stored.u = instance.params.at(static_cast<size_t>(id))->def.u;
  instance.pointAtDefault[static_cast<size_t>(id)] = true;
}

HostParamValue ReadParamValue(const HostEffectInstance& instance, int32_t id) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  return instance.values.at(static_cast<size_t>(id)).u;
}

bool PointAtDefault(const HostEffectInstance& instance, int32_t id) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  return instance.pointAtDefault.at(static_cast<size_t>(id));
}

StoredParamValue ReadStoredParamValue(const HostEffectInstance& instance, int32_t id) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  StoredParamValue stored;
  // Value, default flag and a copy of the keys together make up what RestoreStoredParamValue puts
  // back.
  stored.value = instance.values.at(static_cast<size_t>(id)).u;
  stored.pointAtDefault = instance.pointAtDefault.at(static_cast<size_t>(id));
  const auto animated = instance.keyframes.find(id);
  stored.animated = animated != instance.keyframes.end();
  if (stored.animated) stored.keys = animated->second;
  return stored;
}

void RestoreStoredParamValue(HostEffectInstance& instance, int32_t id, const StoredParamValue& stored) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  HostParamDef& value = instance.values.at(static_cast<size_t>(id));
  // As with StoreParamValue, data and layer parameters are left as they are.
  if (value.paramType == kParamTypeArbitraryData || value.paramType == kParamTypeLayer) return;
  value.u = stored.value;
  instance.pointAtDefault.at(static_cast<size_t>(id)) = stored.pointAtDefault;
  // The animation is replaced as a whole: keys come back exactly as captured, or the parameter
  // stops animating.
  if (stored.animated) {
    instance.keyframes[id] = stored.keys;
  } else {
    instance.keyframes.erase(id);
  }
}

void SetLayerSize(HostEffectInstance& instance, int32_t width, int32_t height) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  instance.layerWidth = width;
  instance.layerHeight = height;
}

void SetMapLayer(HostEffectInstance& instance, const HostFrame* frame) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  instance.hasMapLayer = frame != nullptr;
  // The frame is copied; nullptr clears the map layer.
  instance.mapLayer = frame != nullptr ? *frame : HostFrame{};
}

HostParamDef InstanceCheckoutParam(HostEffectInstance& instance, int32_t index, int32_t time,
                                   const HostParamDef* commandRecord, const HostFrame* input) {
  // Without a command record the value comes from a snapshot at the current layer size. Either way
  // the animated value at `time` is laid over it, before the lock is taken here.
  HostParamDef record =
      commandRecord != nullptr ? *commandRecord : SnapshotParamValues(instance).at(static_cast<size_t>(index));
  AnimatedParamValue(instance, index, time, record.u);
  std::lock_guard<std::mutex> lock(instance.mutex);
  // Layer records never carry a stored frame. Id 0 gets the input frame, if one was passed, and
  // the other ids get the map layer when one is set.
  if (record.paramType == kParamTypeLayer) {
    record.u.layer = HostFrame{};
    if (index == 0 && input != nullptr) record.u.layer = *input;
    if (index != 0 && instance.hasMapLayer) record.u.layer = instance.mapLayer;
  }
  // Each checkout is counted; InstanceCheckinParam counts the matching checkins.
  ++instance.checkouts;
  return record;
}

void InstanceCheckinParam(HostEffectInstance& instance) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  ++instance.checkins;
}

HostHandle CurrentDataHandle(const HostEffectInstance& instance, int32_t id) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  return instance.values.at(static_cast<size_t>(id)).u.arbitrary.valueHandle;
}

HostHandle ExchangeCurrentDataHandle(HostEffectInstance& instance, int32_t id, HostHandle handle) {
  std::lock_guard<std::mutex> lock(instance.mutex);
  // Puts the new handle in and returns the one it replaces.
  return std::exchange(instance.values.at(static_cast<size_t>(id)).u.arbitrary.valueHandle, handle);
}

DataBlocks TakeAllDataHandles(HostEffectInstance& instance) {
  DataBlocks taken;
  std::lock_guard<std::mutex> lock(instance.mutex);
  for (size_t id = 0; id < instance.values.size(); ++id) {
    HostParamDef& value = instance.values[id];
    if (value.paramType != kParamTypeArbitraryData) continue;
    HostParamDef& definition = instance.params[id]->def;
    // Two entries per data parameter, the current handle and then the default one, both left null
    // so the instance holds no handle afterwards.
    taken.emplace_back(static_cast<int32_t>(id), std::exchange(value.u.arbitrary.valueHandle, nullptr));
    taken.emplace_back(static_cast<int32_t>(id), std::exchange(definition.u.arbitrary.defaultHandle, nullptr));
  }
  return taken;
}
