/*
 * Wraps each arbitrary-data request in a callback record and sends it to the effect's entry point.
 * Results come back through out-parameters that are reset first, so a call the effect does not
 * answer leaves them null, zero or empty. The higher-level helpers keep the instance's current
 * data handles consistent under instance.arbMutex: they copy current blocks into a command's
 * records, adopt new blocks while disposing the ones replaced, and dispose blocks no longer
 * needed. MadeDataBlocks collects blocks made by unflattening, and its destructor disposes any
 * that were never adopted.
 */
#include "host/commands/arb_data_calls.h"

#include "host/module/entry_point_call.h"
#include "host/module/host_callbacks.h"
#include "host_interface/host_commands.h"

namespace {

HostArbCallbackRecord MakeRecord(ArbSelector selector, int32_t paramId) {
  HostArbCallbackRecord record{};
  record.selector = selector;
  record.paramId = static_cast<int16_t>(paramId);
  return record;
}

// Makes `handle` the current data and disposes the previous one. Caller
// holds instance.arbMutex.
void AdoptCurrentDataLocked(HostEffectInstance& instance, int32_t paramId, HostHandle handle) {
  const HostHandle previous = ExchangeCurrentDataHandle(instance, paramId, handle);
  // Disposing only when the handle actually changed means that adopting the same handle again
  // cannot free the block that is now current.
  if (previous != nullptr && previous != handle) ArbDispose(instance, paramId, previous);
}

}  // namespace

HostError SendArbCallback(HostEffectInstance& instance, HostArbCallbackRecord& record) {
  // Sent with time 0, since these callbacks are not tied to a frame time.
  HostInData in = MakeInData(instance, 0);
  return CallEntryPoint(instance, in, {.command = kCommandArbitraryCallback, .extra = &record});
}

HostError ArbNew(HostEffectInstance& instance, int32_t paramId, HostHandle& handle) {
  // Cleared first, so the caller sees null if the effect fails without writing the handle.
  handle = nullptr;
  HostArbCallbackRecord record = MakeRecord(kArbNew, paramId);
  record.u.newData.newHandle = &handle;
  return SendArbCallback(instance, record);
}

HostError ArbDispose(HostEffectInstance& instance, int32_t paramId, HostHandle handle) {
  HostArbCallbackRecord record = MakeRecord(kArbDispose, paramId);
  record.u.dispose.handle = handle;
  return SendArbCallback(instance, record);
}

HostError ArbCopy(HostEffectInstance& instance, int32_t paramId, HostHandle source, HostHandle& copy) {
  copy = nullptr;
  HostArbCallbackRecord record = MakeRecord(kArbCopy, paramId);
  record.u.copy.source = source;
  record.u.copy.destination = &copy;
  return SendArbCallback(instance, record);
}

HostError ArbFlatSize(HostEffectInstance& instance, int32_t paramId, HostHandle handle, uint32_t& size) {
  size = 0;
  HostArbCallbackRecord record = MakeRecord(kArbFlatSize, paramId);
  record.u.flatSize.handle = handle;
  record.u.flatSize.flatSize = &size;
  return SendArbCallback(instance, record);
}

HostError ArbFlatten(HostEffectInstance& instance, int32_t paramId, HostHandle handle, std::vector<uint8_t>& bytes) {
  bytes.clear();
  uint32_t size = 0;
  HostError error = ArbFlatSize(instance, paramId, handle, size);
  if (error != kHostErrorNone) return error;
  // The buffer is sized to exactly the flat size the effect reported a moment earlier.
  std::vector<uint8_t> buffer(size);
  HostArbCallbackRecord record = MakeRecord(kArbFlatten, paramId);
  record.u.flatten.handle = handle;
  record.u.flatten.bufferSize = size;
  record.u.flatten.buffer = buffer.data();
  error = SendArbCallback(instance, record);
  // bytes is replaced only on success, so a failed flatten leaves it empty (it was cleared above)
  // rather than partly filled.
  if (error == kHostErrorNone) bytes = std::move(buffer);
  return error;
}

HostError ArbUnflatten(HostEffectInstance& instance, int32_t paramId, const std::vector<uint8_t>& bytes,
                       HostHandle& handle) {
  handle = nullptr;
  HostArbCallbackRecord record = MakeRecord(kArbUnflatten, paramId);
  record.u.unflatten.flatSize = static_cast<uint32_t>(bytes.size());
  record.u.unflatten.flatData = bytes.data();
  record.u.unflatten.destination = &handle;
  return SendArbCallback(instance, record);
}

HostError ArbCompare(HostEffectInstance& instance, int32_t paramId, HostHandle a, HostHandle b, int32_t& result) {
  // Starts at -1, which is what the caller reads if the effect never writes a result.
  result = -1;
  HostArbCallbackRecord record = MakeRecord(kArbCompare, paramId);
  record.u.compare.a = a;
  record.u.compare.b = b;
  record.u.compare.result = &result;
  return SendArbCallback(instance, record);
}

HostError ArbInterpolate(HostEffectInstance& instance, int32_t paramId, HostHandle left, HostHandle right, double t,
                         HostHandle& result) {
  result = nullptr;
  HostArbCallbackRecord record = MakeRecord(kArbInterpolate, paramId);
  record.u.interpolate.left = left;
  record.u.interpolate.right = right;
  record.u.interpolate.t = t;
  record.u.interpolate.destination = &result;
  return SendArbCallback(instance, record);
}

void CopyCurrentDataBlocks(HostEffectInstance& instance, std::vector<HostParamDef>& records) {
  std::lock_guard<std::mutex> lock(instance.arbMutex);
  for (size_t id = 0; id < records.size(); ++id) {
    if (records[id].paramType != kParamTypeArbitraryData) continue;
    const auto paramId = static_cast<int32_t>(id);
    // The error is ignored: a failed copy leaves the record's handle null, as ArbCopy cleared it,
    // and the command then runs without data for that parameter.
    ArbCopy(instance, paramId, CurrentDataHandle(instance, paramId), records[id].u.arbitrary.valueHandle);
  }
}

void TakeBackDataBlocks(HostEffectInstance& instance, const DataBlocks& adopted, const DataBlocks& spent) {
  // Returns without taking the mutex when there is nothing to adopt or dispose.
  if (adopted.empty() && spent.empty()) return;
  std::lock_guard<std::mutex> lock(instance.arbMutex);
  // Adoptions happen before disposals, all under the one lock, so no other thread can see a
  // half-updated set of current blocks.
  for (const auto& [id, handle] : adopted) AdoptCurrentDataLocked(instance, id, handle);
  for (const auto& [id, handle] : spent) {
    if (handle != nullptr) ArbDispose(instance, id, handle);
  }
}

HostError FlattenCurrentData(HostEffectInstance& instance, int32_t paramId, std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(instance.arbMutex);
  return ArbFlatten(instance, paramId, CurrentDataHandle(instance, paramId), bytes);
}

HostError ReplaceCurrentData(HostEffectInstance& instance, int32_t paramId, const std::vector<uint8_t>& bytes) {
  // If unflattening fails, made still holds whatever handle came back and its destructor disposes
  // it. On success AdoptMadeBlocks empties made, so the destructor has nothing left to dispose.
  MadeDataBlocks made(instance);
  HostHandle handle = nullptr;
  const HostError error = UnflattenInto(made, paramId, bytes, handle);
  if (error != kHostErrorNone) return error;
  AdoptMadeBlocks(made);
  return kHostErrorNone;
}

// Passes every handle the instance holds as spent, so TakeBackDataBlocks disposes each non-null
// one through the effect.
void DisposeAllData(HostEffectInstance& instance) { TakeBackDataBlocks(instance, {}, TakeAllDataHandles(instance)); }

MadeDataBlocks::~MadeDataBlocks() { TakeBackDataBlocks(instance, {}, blocks); }

HostError UnflattenInto(MadeDataBlocks& made, int32_t paramId, const std::vector<uint8_t>& bytes,
                        HostHandle& handle) {
  const HostError error = ArbUnflatten(made.instance, paramId, bytes, handle);
  // Recorded even when the call failed, so a block the effect made anyway is still disposed with
  // made; a null handle is skipped then.
  made.blocks.emplace_back(paramId, handle);
  return error;
}

void AdoptMadeBlocks(MadeDataBlocks& made) {
  TakeBackDataBlocks(made.instance, made.blocks, {});
  made.blocks.clear();
}
