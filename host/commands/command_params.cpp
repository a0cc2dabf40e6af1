/*
 * Builds the parameter array for each command and settles afterwards what the command did to it.
 * Preparation snapshots the values at the command's time, scales points when downsampled, gives
 * each data parameter a private copy of its current block and records that copy in dataCopies.
 * Taking back compares each data record with its recorded copy to find which blocks are spent. It
 * then takes the changed values over, holds the latest per parameter in a shared HeldParamChanges,
 * or drops them. Blocks are adopted and disposed in one TakeBackDataBlocks call.
 */
#include "host/commands/command_params.h"

#include <exception>
#include <limits>
#include <utility>

#include "host/commands/arb_data_calls.h"
#include "host/instance/effect_instance.h"
#include "host/module/entry_point_call.h"
#include "host/module/host_callbacks.h"

namespace {

int32_t ScaleFixed(int32_t value, HostRatio ratio) {
  // A ratio with a non-positive numerator or a zero denominator leaves the value unscaled.
  if (ratio.num <= 0 || ratio.den == 0) return value;
  const int64_t scaled = static_cast<int64_t>(value) * ratio.num;
  const auto den = static_cast<int64_t>(ratio.den);
  // Rounds to the nearest value with halves away from zero. With ratio 1/2, 3 gives (6+2)/4 = 2
  // and -3 gives (-6-2)/4 = -2.
  const int64_t rounded = (2 * scaled + (scaled >= 0 ? den : -den)) / (2 * den);
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Clamped to the int32 range, so a ratio above 1 cannot wrap the value around.
  return static_cast<int32_t>(rounded < kMin ? kMin : rounded > kMax ? kMax : rounded);
}

void AddBlockOf(const HeldParamChange& change, DataBlocks& blocks) {
  if (change.record.paramType == kParamTypeArbitraryData) {
    blocks.emplace_back(change.id, change.record.u.arbitrary.valueHandle);
  }
}

// The values the command flagged as changed (layers aside); the data copies
// it gave back unchanged go to `spent`.
std::vector<HeldParamChange> CollectChanges(CommandParams& params, DataBlocks& spent) {
  std::vector<HeldParamChange> changes;
  // Starts at 1 because record 0 holds the input layer.
  for (size_t id = 1; id < params.records.size(); ++id) {
    const HostParamDef& record = params.records[id];
    const auto paramId = static_cast<int32_t>(id);
    const bool changed =
        (record.changeFlags & kParamChangeFlagChangedValue) != 0 && record.paramType != kParamTypeLayer;
    if (changed) changes.push_back(HeldParamChange{paramId, record, params.time});
    if (record.paramType != kParamTypeArbitraryData) continue;
    const HostHandle copy = std::exchange(params.dataCopies[id], nullptr);
    // The copy this command was given is disposed unless the value was flagged changed and the
    // record still holds that same handle. If the command swapped in a new handle, the new one
    // travels with the change and the original copy is disposed.
    if (!changed || copy != record.u.arbitrary.valueHandle) spent.emplace_back(paramId, copy);
  }
  return changes;
}

// Keeps each change that is later than the one held for its parameter; the
// blocks of what is not kept go to `spent`.
void HoldLatest(HeldParamChanges& held, std::vector<HeldParamChange>& changes, DataBlocks& spent) {
  std::lock_guard<std::mutex> lock(held.mutex);
  for (HeldParamChange& change : changes) {
    const auto [at, added] = held.latest.try_emplace(change.id, change);
    if (added) continue;
    // On a tie the held change stays. Whichever change loses ends up in change, and its block is
    // spent: with a change held at time 10 and a new one at 20, they swap and the time-10 block is
    // disposed.
    if (at->second.time < change.time) std::swap(at->second, change);
    AddBlockOf(change, spent);
  }
}

// Stores the values; the blocks go to `adopted`, to become the current data.
std::vector<int32_t> TakeOver(HostEffectInstance& instance, const std::vector<HeldParamChange>& changes,
                              const std::function<void(int32_t id)>& beforeTakeOver, DataBlocks& adopted) {
  std::vector<int32_t> ids;
  for (const HeldParamChange& change : changes) {
    // Every callback runs before any value is stored, so each callback sees all the parameters as
    // they stood before the takeover.
    if (beforeTakeOver) beforeTakeOver(change.id);
    ids.push_back(change.id);
  }
  for (const HeldParamChange& change : changes) {
    if (change.record.paramType == kParamTypeArbitraryData) {
      // Data blocks are not stored here; the caller adopts them through TakeBackDataBlocks.
      AddBlockOf(change, adopted);
    } else {
      StoreParamValueAtTime(instance, change.id, change.record.u, change.time);
    }
  }
  return ids;
}

std::vector<HeldParamChange> TakeHeldChanges(HeldParamChanges& held) {
  std::vector<HeldParamChange> changes;
  std::lock_guard<std::mutex> lock(held.mutex);
  // std::map iterates in key order, so the changes come out by ascending id.
  for (const auto& [id, change] : held.latest) changes.push_back(change);
  held.latest.clear();
  return changes;
}

}  // namespace

CommandParams PrepareCommandParams(HostEffectInstance& instance, const HostFrame* input, int32_t time) {
  CommandParams params;
  params.time = time;
  // Point defaults follow this command's own layer, whatever other renders
  // see; a reduced frame is not the layer's size.
  const bool downsampled = IsDownsampled(instance);
  const LayerSize layer =
      input != nullptr && !downsampled ? LayerSize{input->width, input->height} : CurrentLayerSize(instance);
  params.records = SnapshotParamValues(instance, layer.width, layer.height, time);
  for (size_t id = 0; id < params.records.size(); ++id) {
    HostParamDef& record = params.records[id];
    record.changeFlags = 0;
    // Layer records are emptied in the snapshot; only record 0 gets a layer again, the input, once
    // the copies are made.
    if (record.paramType == kParamTypeLayer) record.u.layer = HostFrame{};
    if (record.paramType == kParamTypePoint && downsampled) {
      record.u.point.xValue = ScaleFixed(record.u.point.xValue, instance.downsampleX);
      record.u.point.yValue = ScaleFixed(record.u.point.yValue, instance.downsampleY);
    }
  }
  // A failed copy leaves the command without data, as a host short of
  // memory would.
  CopyCurrentDataBlocks(instance, params.records);
  if (input != nullptr && !params.records.empty()) params.records[0].u.layer = *input;
  for (HostParamDef& record : params.records) {
    // pointers is filled only after records is complete, so no later push_back can reallocate
    // records out from under these pointers.
    params.pointers.push_back(&record);
    const bool data = record.paramType == kParamTypeArbitraryData;
    // dataCopies remembers the handle each record was given, even if the command overwrites the
    // record's handle later.
    params.dataCopies.push_back(data ? record.u.arbitrary.valueHandle : nullptr);
  }
  return params;
}

std::vector<int32_t> TakeBackCommandParams(HostEffectInstance& instance, CommandParams& params,
                                           const ParamsReturn& how) {
  DataBlocks adopted;
  DataBlocks spent;
  std::vector<HeldParamChange> changes = CollectChanges(params, spent);
  std::vector<int32_t> ids;
  if (how.changed == ChangedParams::kTakeOver) {
    ids = TakeOver(instance, changes, how.beforeTakeOver, adopted);
  } else if (how.changed == ChangedParams::kHold && how.held != nullptr) {
    HoldLatest(*how.held, changes, spent);
  } else {
    for (const HeldParamChange& change : changes) AddBlockOf(change, spent);
  }
  // Runs for every outcome, so unchanged copies and dropped blocks are disposed whichever branch
  // was taken.
  TakeBackDataBlocks(instance, adopted, spent);
  return ids;
}

ScopedCommandParams::ScopedCommandParams(HostEffectInstance& owner, const HostFrame* input, int32_t time,
                                         const ParamsReturn& giveBack, std::vector<int32_t>* takenIds)
    : instance(owner),
      how(giveBack),
      taken(takenIds),
      exceptionsBefore(std::uncaught_exceptions()),
      params(PrepareCommandParams(owner, input, time)) {}

ScopedCommandParams::~ScopedCommandParams() noexcept(false) {
  // Compared with the count taken at construction, so an exception already in flight before this
  // scope began does not count as leaving it by exception.
  if (std::uncaught_exceptions() == exceptionsBefore) {
    std::vector<int32_t> ids = TakeBackCommandParams(instance, params, how);
    if (taken != nullptr) *taken = std::move(ids);
    return;
  }
  try {
    TakeBackCommandParams(instance, params, how);
  } catch (...) {
    // A second exception on the way out would end the process.
  }
}

void TakeOverHeldChanges(HostEffectInstance& instance, HeldParamChanges& held) {
  DataBlocks adopted;
  // No beforeTakeOver callback here: the held values are stored, and their blocks are adopted just
  // below.
  TakeOver(instance, TakeHeldChanges(held), {}, adopted);
  TakeBackDataBlocks(instance, adopted, {});
}

void DropHeldChanges(HostEffectInstance& instance, HeldParamChanges& held) {
  DataBlocks spent;
  for (const HeldParamChange& change : TakeHeldChanges(held)) AddBlockOf(change, spent);
  TakeBackDataBlocks(instance, {}, spent);
}

HostError CallEntryPointWithParams(HostEffectInstance& instance, EntryPointCall call, int32_t time,
                                   const ParamsReturn& how, std::vector<int32_t>* taken) {
  ScopedCommandParams array(instance, call.input, time, how, taken);
  call.params = array.params.pointers.data();
  HostInData in = MakeInData(instance, time);
  return CallEntryPoint(instance, in, call);
}

HostError RunWithCommandParams(HostEffectInstance& instance, const HostFrame* input, int32_t time,
                               const CommandParamsCall& call, const ParamsReturn& how) {
  ScopedCommandParams array(instance, input, time, how);
  HostInData in = MakeInData(instance, time);
  CommandContext context;
  context.params = array.params.pointers.data();
  context.paramCount = static_cast<int32_t>(array.params.pointers.size());
  context.input = input;
  const ScopedCommandContext scope(context);
  return call(in, array.params.pointers.data());
}
