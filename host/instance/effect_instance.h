// One effect instance as the host keeps it: the entry point its commands
// call and what their input records carry, the parameter definitions it
// received at parameter setup (with their texts copied), the current values
// and the custom-UI registration.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/instance/param_keyframes.h"
#include "host_interface/host_entry_point.h"
#include "host_interface/host_param_def.h"
#include "host_interface/host_records.h"

struct HostParamEntry {
  HostParamDef def;  // as received; its text pointers point at the copies below
  std::string label;
  std::string text;   // checkbox box text, popup choices or button text
  std::string group;  // label of the enclosing group, empty outside any group
};

// The instance guards its fields itself: only effect_instance.cpp locks
// `mutex`.
struct HostEffectInstance {
  // The effect's entry point, which every command of the instance calls,
  // and what each command's input record carries besides: time units per
  // second and the length of one frame in them, and the downsample ratios.
  // Renders at 1/N hand the effect frames of the reduced size with these
  // ratios; point parameters are then scaled by them, and the layer keeps
  // its full size (SetLayerSize) for point defaults. Set before commands
  // start: `mutex` does not guard them.
  HostEntryPointFunc entryPoint = nullptr;
  int32_t timeStep = 1;
  uint32_t timeScale = 30;
  HostRatio downsampleX = {1, 1};
  HostRatio downsampleY = {1, 1};

  mutable std::mutex mutex;  // guards every field below but arbMutex
  // Index = parameter id; entry 0 is the input layer, which the host adds.
  // Held by pointer so that the copied texts never move.
  std::vector<std::unique_ptr<HostParamEntry>> params;
  std::vector<HostParamDef> values;   // current values, by id
  std::vector<bool> pointAtDefault;  // per id: point still at its percentage default
  // Animated parameters by id: their keys replace the value above.
  std::map<int32_t, std::vector<ParamKeyframe>> keyframes;
  std::vector<HostCustomUIInfo> customUiRegistrations;
  std::string openGroup;

  int32_t layerWidth = 0;  // size of the input layer, for point defaults
  int32_t layerHeight = 0;
  bool hasMapLayer = false;
  HostFrame mapLayer{};  // owned by whoever set it; must outlive the renders

  int64_t checkouts = 0;
  int64_t checkins = 0;

  // Held by the data calls (commands/arb_data_calls.cpp) while current
  // data handles are copied, replaced or disposed through the effect, so a
  // render never copies a handle that another thread is disposing.
  std::mutex arbMutex;
};

// Whether renders hand the effect frames at a reduced size.
bool IsDownsampled(const HostEffectInstance& instance);

// Empties the instance (its parameters and values) and adds the input
// layer as parameter 0.
void ResetEffectInstance(HostEffectInstance& instance);

// The add-parameter callback: index -1 appends.
HostError InstanceAddParam(HostEffectInstance& instance, int32_t index, const HostParamDef* def);
HostError InstanceRegisterCustomUI(HostEffectInstance& instance, const HostCustomUIInfo* info);

int32_t ParamCount(const HostEffectInstance& instance);  // including the input layer
const HostParamEntry& ParamEntryById(const HostEffectInstance& instance, int32_t id);

// A parameter by label. "Group/Label" picks one of two equal labels; a
// number is taken as the id. Returns -1 and an error text when no single
// parameter matches.
int32_t FindParamByName(const HostEffectInstance& instance, std::string_view name, std::string& error);

// A point's coordinate given in percent of the layer's side, in layer pixels
// (both 16.16), as a point at its default gets it.
int64_t PercentToPixels(int32_t fixedPercent, int32_t size);

struct LayerSize {
  int32_t width = 0;  // 0: not known yet
  int32_t height = 0;
};
// The size SetLayerSize (or the last render) gave.
LayerSize CurrentLayerSize(const HostEffectInstance& instance);

// Values at `time` with points in layer pixels: a point still at its default
// is that percentage of the given layer size (of the last layer the host
// saw when no size is given).
std::vector<HostParamDef> SnapshotParamValues(const HostEffectInstance& instance);
std::vector<HostParamDef> SnapshotParamValues(const HostEffectInstance& instance, int32_t layerWidth,
                                              int32_t layerHeight, int32_t time = 0);

// Stores the value block of a non-data parameter as its current value.
void StoreParamValue(HostEffectInstance& instance, int32_t id, const HostParamValue& value);
// As StoreParamValue, but an animated parameter gets (or replaces) a key at
// `time` instead, as a host does when a value is written while keyed.
void StoreParamValueAtTime(HostEffectInstance& instance, int32_t id, const HostParamValue& value, int32_t time);

// Animates parameter `id` with `keys` (sorted by strictly increasing time);
// no keys makes it static again, holding its stored value. False when the
// parameter cannot animate.
bool SetParamKeyframes(HostEffectInstance& instance, int32_t id, std::vector<ParamKeyframe> keys);
// The value of an animated parameter at `time`; false when it has no keys.
bool AnimatedParamValue(const HostEffectInstance& instance, int32_t id, int32_t time, HostParamValue& value);
// Puts a point back on its percentage default.
void ResetPointToDefault(HostEffectInstance& instance, int32_t id);
HostParamValue ReadParamValue(const HostEffectInstance& instance, int32_t id);
bool PointAtDefault(const HostEffectInstance& instance, int32_t id);

// Everything the instance keeps of one parameter's value but data blocks:
// what undo puts back.
struct StoredParamValue {
  HostParamValue value{};
  bool pointAtDefault = false;
  bool animated = false;
  std::vector<ParamKeyframe> keys;
};
StoredParamValue ReadStoredParamValue(const HostEffectInstance& instance, int32_t id);
// Data parameters are left alone: their blocks are restored through the effect.
void RestoreStoredParamValue(HostEffectInstance& instance, int32_t id, const StoredParamValue& stored);
void SetLayerSize(HostEffectInstance& instance, int32_t width, int32_t height);

// The layer Map Layer checkouts return; null for none. The frame must
// outlive every render.
void SetMapLayer(HostEffectInstance& instance, const HostFrame* frame);

// What the checkout callback hands the effect for parameter `index` (one
// the instance has) at `time`: the command's own record when it has one
// (`commandRecord`), else the stored value, animated to `time`; a layer is
// the command's `input` for parameter 0 (none without one) and the Map
// Layer for the others. Counts the checkout.
HostParamDef InstanceCheckoutParam(HostEffectInstance& instance, int32_t index, int32_t time,
                                   const HostParamDef* commandRecord, const HostFrame* input);
void InstanceCheckinParam(HostEffectInstance& instance);

// Parameter ids with data handles.
using DataBlocks = std::vector<std::pair<int32_t, HostHandle>>;

// A data parameter's current data.
HostHandle CurrentDataHandle(const HostEffectInstance& instance, int32_t id);
// Makes `handle` the data parameter's current data; returns the one it had.
HostHandle ExchangeCurrentDataHandle(HostEffectInstance& instance, int32_t id, HostHandle handle);
// Every data handle the instance holds, per data parameter its current data
// and its default, taken out: the instance is left holding none.
DataBlocks TakeAllDataHandles(HostEffectInstance& instance);
