// Unflattens damaged Chain Selection and Draw Order blocks through the
// effect's arbitrary-data callback, works them through every selector, and
// renders with them as the saved data (the render reads their counts and
// entries, and a pending merge rewrites the selection).
#include <vector>

#include "bench/synthetic_text.h"
#include "fuzz/fuzz_host.h"
#include "fuzz/fuzz_input.h"
#include "host/commands/arb_data_calls.h"
#include "host/frames/frame_buffer.h"
#include "host/instance/param_value_text.h"
#include "model/param_ids.h"

namespace {

// WorkBlock treats these as the full lengths of a Chain Selection and a Draw Order block: fewer
// bytes must be refused, and an accepted block must flatten back to exactly this many.
constexpr uint32_t kSelectionBytes = 268;
constexpr uint32_t kDrawOrderBytes = 264;

// Every selector on one block; false when the effect refused the bytes.
bool WorkBlock(ReferenceHost& host, int32_t paramId, const std::vector<uint8_t>& bytes, uint32_t size) {
  HostHandle block = nullptr;
  // A refusal, whether an error or a null handle, is expected only when the input is shorter than
  // the full length.
  if (ArbUnflatten(host.instance, paramId, bytes, block) != kHostErrorNone || block == nullptr) {
    if (bytes.size() >= size) FuzzFinding("a block of full length was refused");
    return false;
  }
  if (bytes.size() < size) FuzzFinding("a short block was taken");
  std::vector<uint8_t> flat;
  // An input longer than the full length (up to 300 bytes here) is accepted, and only its first
  // size bytes must come back from ArbFlatten.
  if (ArbFlatten(host.instance, paramId, block, flat) != kHostErrorNone || flat.size() != size ||
      !std::equal(flat.begin(), flat.end(), bytes.begin())) {
    FuzzFinding("a block does not flatten to the bytes it was made from");
  }
  HostHandle copy = nullptr;
  HostHandle halfway = nullptr;
  int32_t same = -1;
  ArbCopy(host.instance, paramId, block, copy);
  // Interpolating a block with its own copy at 0.5 must give the block back. ArbCompare reports 0
  // for equal, so if a failed call leaves same at -1, that is reported too.
  ArbInterpolate(host.instance, paramId, block, copy, 0.5, halfway);
  ArbCompare(host.instance, paramId, halfway, block, same);
  if (same != 0) FuzzFinding("a copy compares unequal");
  // All three handles are disposed, so that the live-handle count checked at the end of the run
  // can return to where it began.
  for (HostHandle handle : {block, copy, halfway}) ArbDispose(host.instance, paramId, handle);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input{data, size};
  ReferenceHost& host = ResetFuzzHost();
  // Counted after the reset and before any block is made, so the final comparison sees only this
  // run's handles.
  const int64_t live = ReadHandleStats(host.handles).live;
  // Lengths from 0 to 300 cover empty, short, full and over-long blocks of both kinds.
  const std::vector<uint8_t> selection = input.TakeBytes(input.TakeInRange<size_t>(0, 300));
  const std::vector<uint8_t> order = input.TakeBytes(input.TakeInRange<size_t>(0, 300));
  const bool selectionTaken = WorkBlock(host, PARAM_CHAIN_SELECTION, selection, kSelectionBytes);
  const bool orderTaken = WorkBlock(host, PARAM_DRAW_ORDER, order, kDrawOrderBytes);
  // Only blocks the effect accepted become the saved data, and they are stored as the input bytes
  // exactly as given, extra bytes included.
  if (selectionTaken) ReplaceCurrentData(host.instance, PARAM_CHAIN_SELECTION, selection);
  if (orderTaken) ReplaceCurrentData(host.instance, PARAM_DRAW_ORDER, order);

  // The slots the render applies before and beside the blocks.
  std::string error;
  // Each slot is set by its id, as "id=value" text, to a value from 0 to 9. A refused assignment
  // only fills error, which is not checked.
  for (int32_t slot : {PARAM_SLOT1_CHAIN_A, PARAM_SLOT1_CHAIN_B, PARAM_REV_SLOT1}) {
    const std::string value = std::to_string(input.TakeInRange(0, 9));
    ApplyParamAssignment(host.instance, std::to_string(slot) + "=" + value, error);
  }
  ApplyParamAssignment(host.instance, input.TakeBool() ? "Merge by Shape (retrace)=on" : "Preview Chains=on", error);
  // A 48 x 32 text mask made from a random seed becomes the input frame: set cells turn into
  // opaque white pixels and the rest stay all zero.
  const ByteMask mask = synthetic_text::MakeTextMask(48, 32, input.Take<uint32_t>());
  RgbaImage image{48, 32, std::vector<uint8_t>(48 * 32 * 4, 0)};
  for (size_t i = 0; i < mask.cells.size(); ++i) {
    if (mask.cells[i] != 0) std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, uint8_t{255});
  }
  OwnedFrame frame = FrameFromImage(image, 8);
  OwnedFrame output = MakeFrame(48, 32, 8);
  // Rendered at depth 8 and time 0; only failure is checked, not the pixels.
  if (RenderFrame(host.instance, FrameView(frame), FrameView(output), 0) != kHostErrorNone) FuzzFinding("the render failed");
  CheckHandleUse(host);
  // The live count must be back to the one taken before any block was worked.
  if (ReadHandleStats(host.handles).live != live) FuzzFinding("handles leaked");
  return 0;
}
