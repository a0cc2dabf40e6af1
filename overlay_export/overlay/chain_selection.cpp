/*
 * Keeps the one selection and its mutex in a function-local static created on first use. Each
 * accessor locks it through LockChainSelection, while ApplyClickToSelection works on a selection
 * the caller has already locked.
 */
#include "overlay_export/overlay/chain_selection.h"

#include <algorithm>

namespace {

struct SharedChainSelection {
  std::mutex mutex;
  ChainSelection selection;
};

SharedChainSelection& Shared() {
  static SharedChainSelection shared;
  return shared;
}

// Clamps count so that a count above the array size never reads past it.
uint32_t IdsInUse(const ChainSelection& selection) { return std::min(selection.count, kMaxSelectedChains); }

void EmptySelection(ChainSelection& selection) {
  selection.count = 0;
  selection.chainIds.fill(0);
}

}  // namespace

LockedChainSelection LockChainSelection() {
  SharedChainSelection& shared = Shared();
  return LockedChainSelection{std::unique_lock<std::mutex>(shared.mutex), shared.selection};
}

std::mutex& ChainSelectionMutex() { return Shared().mutex; }

std::vector<int32_t> CopySelectedChainIds() {
  const LockedChainSelection locked = LockChainSelection();
  const auto first = locked.selection.chainIds.begin();
  return std::vector<int32_t>(first, first + IdsInUse(locked.selection));
}

int32_t FirstSelectedChain() {
  const LockedChainSelection locked = LockChainSelection();
  return locked.selection.count > 0 ? locked.selection.chainIds[0] : -1;
}

// The temporary's lock is held until the end of the full expression, which covers the whole
// emptying.
void ClearChainSelection() { EmptySelection(LockChainSelection().selection); }

void ApplyClickToSelection(ChainSelection& selection, int32_t hit, bool addToSelection) {
  if (hit < 0) {
    EmptySelection(selection);
    return;
  }
  if (!addToSelection) {
    EmptySelection(selection);
    selection.chainIds[0] = hit;
    selection.count = 1;
    return;
  }
  const uint32_t count = IdsInUse(selection);
  const auto first = selection.chainIds.begin();
  const auto last = first + count;
  const auto found = std::find(first, last, hit);
  if (found != last) {
    // Removal shifts the later ids down one place and keeps the pick order: removing 7 from
    // [3,7,9] gives [3,9].
    std::copy(found + 1, last, found);
    selection.count = count - 1;
  } else if (count < kMaxSelectedChains) {
    selection.chainIds[count] = hit;
    selection.count = count + 1;
  }
}
