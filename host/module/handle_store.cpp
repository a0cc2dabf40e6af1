/*
 * Keeps the effect's memory blocks as heap HandleBlocks whose addresses serve as the handles, with
 * live ones tracked in a set so that every lock, unlock and dispose can be checked and counted.
 * Every function takes the store's mutex, so renders on several threads can share one store. Tests
 * can cap allocations and choose the fill byte of new blocks. The destructor frees whatever the
 * effect never disposed.
 */
#include "host/module/handle_store.h"

namespace {

HostHandle HandleOf(HandleBlock* block) { return reinterpret_cast<HostHandle>(block); }
HandleBlock* BlockOf(HostHandle handle) { return reinterpret_cast<HandleBlock*>(handle); }

}  // namespace

HandleStore::~HandleStore() {
  for (HostHandle handle : live) delete BlockOf(handle);
}

HostHandle StoreNewHandle(HandleStore& store, uint64_t size) {
  std::lock_guard<std::mutex> lock(store.mutex);
  // A zero allocationsLeft means the cap is spent; -1 never reaches zero here, so it means no cap.
  // Example: after FailHandleAllocationsAfter(store, 2), two allocations succeed as the count goes
  // 2, 1, 0, and the third is refused.
  if (store.allocationsLeft == 0 || size > kMaxHandleSize) {
    ++store.stats.refused;
    return nullptr;
  }
  if (store.allocationsLeft > 0) --store.allocationsLeft;
  auto* block = new HandleBlock;
  block->bytes.assign(static_cast<size_t>(size), store.fillByte);
  store.live.insert(HandleOf(block));
  ++store.stats.allocated;
  return HandleOf(block);
}

void* StoreLockHandle(HandleStore& store, HostHandle handle) {
  std::lock_guard<std::mutex> lock(store.mutex);
  if (handle == nullptr) return nullptr;
  // Membership is checked before the cast, so a stale or foreign handle is never dereferenced.
  if (store.live.count(handle) == 0) {
    ++store.stats.misuses;
    return nullptr;
  }
  HandleBlock* block = BlockOf(handle);
  ++block->lockCount;
  ++store.stats.locks;
  return block->bytes.data();
}

void StoreUnlockHandle(HandleStore& store, HostHandle handle) {
  std::lock_guard<std::mutex> lock(store.mutex);
  if (handle == nullptr) return;
  if (store.live.count(handle) == 0 || BlockOf(handle)->lockCount == 0) {
    ++store.stats.misuses;
    return;
  }
  --BlockOf(handle)->lockCount;
  ++store.stats.unlocks;
}

void StoreDisposeHandle(HandleStore& store, HostHandle handle) {
  std::lock_guard<std::mutex> lock(store.mutex);
  if (handle == nullptr) return;
  if (store.live.erase(handle) == 0) {
    ++store.stats.misuses;
    return;
  }
  HandleBlock* block = BlockOf(handle);
  // The block is freed anyway, but a caller may still hold its locked pointer, so it counts as a
  // misuse.
  if (block->lockCount != 0) ++store.stats.misuses;  // disposed while locked
  delete block;
  ++store.stats.disposed;
}

void FailHandleAllocationsAfter(HandleStore& store, int64_t count) {
  std::lock_guard<std::mutex> lock(store.mutex);
  store.allocationsLeft = count;
}

void SetNewHandleFill(HandleStore& store, uint8_t fillByte) {
  std::lock_guard<std::mutex> lock(store.mutex);
  store.fillByte = fillByte;
}

HandleStats ReadHandleStats(const HandleStore& store) {
  std::lock_guard<std::mutex> lock(store.mutex);
  HandleStats stats = store.stats;
  stats.live = static_cast<int64_t>(store.live.size());
  return stats;
}

std::vector<uint8_t> ReadHandleBytes(const HandleStore& store, HostHandle handle) {
  std::lock_guard<std::mutex> lock(store.mutex);
  if (store.live.count(handle) == 0) return {};
  return BlockOf(handle)->bytes;
}
