/*
 * Tests how the reference host hands parameters to a command and to checkouts. The first test
 * prepares a command's parameter records, writes to some values and data blocks with and without
 * the changed flag, and checks that TakeBackCommandParams adopts only the flagged ones and frees
 * the spare handles. The second test installs a command context and checks out layer, data-block
 * and keyframed slider parameters at chosen times. It then checks the checkout and checkin counts
 * the instance kept.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/commands/arb_data_calls.h"
#include "host/commands/command_params.h"
#include "host/instance/param_key_text.h"
#include "host/module/entry_point_call.h"
#include "host/module/host_callbacks.h"
#include "model/param_ids.h"
#include "tests/host/reference_host_fixture.h"

namespace {

// A block's bytes to write to, reached as the effect reaches them (locked,
// then unlocked).
uint8_t* BlockBytes(ReferenceHost& host, HostHandle handle) {
  // The test writes through this pointer after unlocking, so it counts on the block staying at the
  // same address until it is freed.
  auto* bytes = static_cast<uint8_t*>(StoreLockHandle(host.handles, handle));
  StoreUnlockHandle(host.handles, handle);
  return bytes;
}

}  // namespace

// A command gets copies: only values and blobs it flags as changed come back.
TEST(ReferenceHost, CommandParamsArePrivateCopiesAndFlaggedValuesAreTakenBack) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  std::string error;
  // A second open while this host lives must fail, and its error text must say why; the check
  // looks only for the word "another".
  EXPECT_EQ(OpenReferenceHost(SPINDREL_MODULE_PATH, error), nullptr);  // one host at a time
  EXPECT_NE(error.find("another"), std::string::npos);
  ASSERT_EQ(RunParamsSetup(host->instance, host->setup), kHostErrorNone);  // again: replaces the blobs rather than leaking them
  // The live count is still 4 after the repeated setup, which is how the test sees that the
  // earlier blobs were not leaked.
  EXPECT_EQ(ReadHandleStats(host->handles).live, 4);
  OwnedFrame input = MakeFrame(720, 220, 8);
  HostFrame view = FrameView(input);
  CommandParams params = PrepareCommandParams(host->instance, &view);
  ASSERT_EQ(params.pointers.size(), 131u);
  // Record 0 is the input layer, and its pixels point straight at the frame's own storage.
  EXPECT_EQ(params.records[0].u.layer.pixels, input.storage.data());
  // Point values are 16.16 fixed point: 360 * 65536 is x = 360, half the 720-pixel width, and 110
  // is half of 220, so the start point lands at the frame centre.
  EXPECT_EQ(params.records[PARAM_START_POINT].u.point.xValue, 360 * 65536);
  EXPECT_EQ(params.records[PARAM_START_POINT].u.point.yValue, 110 * 65536);
  // No map layer was set when the records were prepared, so this record has no pixels.
  EXPECT_EQ(params.records[PARAM_MAP_LAYER].u.layer.pixels, nullptr);
  const HostHandle current = CurrentDataHandle(host->instance, PARAM_DRAW_ORDER);
  HostHandle blob = params.records[PARAM_DRAW_ORDER].u.arbitrary.valueHandle;
  // The command gets its own copy of the draw-order blob under a new handle; preparing the copies
  // raises the live count from 4 to 6.
  EXPECT_NE(blob, current);
  EXPECT_EQ(ReadHandleStats(host->handles).live, 6);
  params.records[PARAM_REV_SLOT2].u.slider.value = 8;
  params.records[PARAM_REV_SLOT2].changeFlags = kParamChangeFlagChangedValue;
  params.records[PARAM_REV_SLOT3].u.slider.value = 9;  // written without the flag: ignored
  BlockBytes(*host, params.records[PARAM_CHAIN_SELECTION].u.arbitrary.valueHandle)[8] = 9;  // likewise
  // Byte 136 of the draw-order copy is changed and the record is flagged below, so this copy
  // becomes the instance's data.
  BlockBytes(*host, blob)[136] = 7;
  params.records[PARAM_DRAW_ORDER].changeFlags = kParamChangeFlagChangedValue;
  EXPECT_EQ(TakeBackCommandParams(host->instance, params), (std::vector<int32_t>{PARAM_REV_SLOT2, PARAM_DRAW_ORDER}));
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_REV_SLOT2).slider.value, 8);
  EXPECT_EQ(ReadParamValue(host->instance, PARAM_REV_SLOT3).slider.value, 0);
  // Taking back frees the unadopted chain-selection copy and the draw-order blob that the copy
  // replaced, which brings the live count back to 4.
  ASSERT_EQ(ReadHandleStats(host->handles).live, 4);
  EXPECT_EQ(CurrentDataHandle(host->instance, PARAM_DRAW_ORDER), blob);
  EXPECT_EQ(ReadHandleBytes(host->handles, CurrentDataHandle(host->instance, PARAM_DRAW_ORDER)).at(136), 7);
  // The unflagged write to the chain-selection copy never reached the instance, so byte 8 still
  // reads 0.
  EXPECT_EQ(ReadHandleBytes(host->handles, CurrentDataHandle(host->instance, PARAM_CHAIN_SELECTION)).at(8), 0);
}

TEST(ReferenceHost, CheckoutsSeeTheCommandsOwnParametersAtTheTimeAskedFor) {
  auto host = OpenSetUpHost();
  ASSERT_NE(host, nullptr);
  std::string error;
  // Line Width is keyed from 1 to 11, so a checkout at a time between the keys gets a value
  // between them.
  ASSERT_TRUE(ApplyParamKeyframes(host->instance, "Line Width=1@0,11@1", FrameTiming{}, error)) << error;
  OwnedFrame input = MakeFrame(4, 2, 16);
  HostFrame inputView = FrameView(input);
  OwnedFrame map = MakeFrame(3, 3, 16);
  HostFrame mapView = FrameView(map);
  CommandParams params = PrepareCommandParams(host->instance, &inputView);
  // The context gives checkouts the command's own parameter copies and input frame; the scope
  // below installs it only while the braces last.
  const CommandContext context{params.pointers.data(), static_cast<int32_t>(params.pointers.size()), &inputView};
  {
    const ScopedCommandContext scope(context);
    HostInData in = MakeInData(host->instance, 0);
    HostParamDef record{};
    const auto Checkout = [&](int32_t index, int32_t time = 0) {
      return in.utils->checkoutParam(in.effectRef, index, time, 1, 30, &record);
    };
    // The map layer is set only after the records were prepared, yet the checkout sees it, so
    // layers are looked up at checkout time.
    SetMapLayer(host->instance, &mapView);
    EXPECT_EQ(Checkout(PARAM_MAP_LAYER), kHostErrorNone);
    EXPECT_EQ(record.u.layer.pixels, map.storage.data());
    EXPECT_EQ(record.u.layer.width, 3);
    EXPECT_EQ(Checkout(PARAM_INPUT), kHostErrorNone);
    EXPECT_EQ(record.u.layer.pixels, input.storage.data());
    EXPECT_EQ(Checkout(PARAM_CHAIN_SELECTION), kHostErrorNone);
    // A data-block checkout hands out the command's copy of the handle, not the instance's current
    // one.
    EXPECT_EQ(record.u.arbitrary.valueHandle, params.records[PARAM_CHAIN_SELECTION].u.arbitrary.valueHandle);
    EXPECT_EQ(in.utils->checkinParam(in.effectRef, &record), kHostErrorNone);
    EXPECT_EQ(Checkout(PARAM_LINE_WIDTH, 300), kHostErrorNone);  // a keyed value at the time asked for
    EXPECT_EQ(record.u.slider.value, 2);
    // kParamCountWithInput is the count of indices, so it and -1 both fall outside the range.
    EXPECT_EQ(Checkout(kParamCountWithInput), kHostErrorInvalidIndex);
    EXPECT_EQ(Checkout(-1), kHostErrorInvalidIndex);
  }
  // Four checkouts succeeded (map, input, chain selection and line width), and the two refused
  // indices are not counted.
  TakeBackCommandParams(host->instance, params);
  EXPECT_EQ(host->instance.checkouts, 4);
  EXPECT_EQ(host->instance.checkins, 1);
}
