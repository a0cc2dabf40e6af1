/*
 * Checks the arbitrary-data callbacks of the chain-selection and draw-order parameters through a
 * test host that counts allocations, locks and misuse of its handles. The fixture opens that host,
 * offers flatten, unflatten and compare helpers that expect success, and after each test requires
 * locks to equal unlocks, no misuse and no handle left alive. The tests cover new blocks and flat
 * sizes, unknown selectors, byte-exact round trips and comparison results. They also cover
 * interpolation stepping at one half, refusal of short buffers without touching them, and failed
 * allocations handing back no handle.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/commands/arb_data_calls.h"
#include "host_interface/host_commands.h"
#include "model/param_ids.h"
#include "shell/arbitrary_data.h"
#include "tests/host/reference_host_fixture.h"

namespace {

const int32_t kBoth[] = {PARAM_CHAIN_SELECTION, PARAM_DRAW_ORDER};

// Every test disposes what it made: no block may stay alive or locked.
class ArbitraryData : public ::testing::Test {
 protected:
  // The assignment sits inside the assertion. If the host fails to open, the test stops and
  // TearDown sees null and checks nothing.
  void SetUp() override { ASSERT_NE(host = OpenTestHost(), nullptr); }
  void TearDown() override {
    if (host == nullptr) return;
    const HandleStats stats = ReadHandleStats(host->handles);
    EXPECT_EQ(stats.locks, stats.unlocks);
    EXPECT_EQ(stats.misuses, 0);
    EXPECT_EQ(stats.live, 0);
  }
  std::vector<uint8_t> Flat(int32_t id, HostHandle handle) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ArbFlatten(host->instance, id, handle, bytes), kHostErrorNone);
    return bytes;
  }
  HostHandle Unflat(int32_t id, const std::vector<uint8_t>& bytes) {
    HostHandle handle = nullptr;
    EXPECT_EQ(ArbUnflatten(host->instance, id, bytes, handle), kHostErrorNone);
    return handle;
  }
  int32_t Compare(int32_t id, HostHandle a, HostHandle b) {
    // Starting at -1 shows a call that never wrote its result.
    int32_t result = -1;
    EXPECT_EQ(ArbCompare(host->instance, id, a, b, result), kHostErrorNone);
    return result;
  }
  std::unique_ptr<ReferenceHost> host;
};

}  // namespace

TEST_F(ArbitraryData, NewBlocksAreFreshFlatSizeFollowsTheIdAndUnknownSelectorsDoNothing) {
  // New handles come pre-filled with 0xAB, so any byte that ArbNew leaves unset would show up in
  // the flattened bytes.
  SetNewHandleFill(host->handles, 0xAB);
  for (int32_t id : kBoth) {
    HostHandle handle = nullptr;
    ASSERT_EQ(ArbNew(host->instance, id, handle), kHostErrorNone);
    std::vector<uint8_t> fresh(ArbBlockSize(id), 0);
    // A fresh block flattens to a first byte of 1 and zeros everywhere else.
    fresh[0] = 1;
    EXPECT_EQ(Flat(id, handle), fresh);
    ArbDispose(host->instance, id, handle);
  }
  for (int32_t id : {PARAM_DRAW_ORDER, PARAM_CHAIN_SELECTION, 0, 7, 125, -3}) {
    uint32_t size = 0;
    // The size is asked for with a null handle, so it depends on the id alone. Draw order gets 264
    // and every other id, unknown ones included, gets 268.
    EXPECT_EQ(ArbFlatSize(host->instance, id, nullptr, size), kHostErrorNone);
    EXPECT_EQ(size, id == PARAM_DRAW_ORDER ? 264u : 268u) << id;
  }
  for (ArbSelector selector : {8, 9, -1, 1000}) {
    HostArbCallbackRecord record;
    // The record is filled with 0x5C, so any field an unknown selector wrote would break the
    // memcmp below.
    std::memset(&record, 0x5C, sizeof(record));
    record.selector = selector;
    record.paramId = PARAM_DRAW_ORDER;
    const HostArbCallbackRecord before = record;
    EXPECT_EQ(SendArbCallback(host->instance, record), kHostErrorNone);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0);
  }
  // Disposing a null handle still returns no error.
  EXPECT_EQ(ArbDispose(host->instance, PARAM_DRAW_ORDER, nullptr), kHostErrorNone);
  // The only allocations in this test are the two blocks from ArbNew.
  EXPECT_EQ(ReadHandleStats(host->handles).allocated, 2);
}

TEST_F(ArbitraryData, UnflattenFlattenCopyAndCompareKeepEveryByte) {
  for (int32_t id : kBoth) {
    const std::vector<uint8_t> bytes = PatternBytes(ArbBlockSize(id), 3);
    HostHandle handle = Unflat(id, bytes);
    HostHandle copy = nullptr;
    ASSERT_EQ(ArbCopy(host->instance, id, handle, copy), kHostErrorNone);
    std::vector<uint8_t> longer = bytes;  // longer flat data gives the block its first bytes
    longer.push_back(0x99);
    HostHandle fromLonger = Unflat(id, longer);
    std::vector<uint8_t> lastChanged = bytes;  // the last byte counts too
    lastChanged.back() ^= 1;
    HostHandle other = Unflat(id, lastChanged);
    for (HostHandle h : {handle, copy, fromLonger}) EXPECT_EQ(Flat(id, h), bytes);
    // Equal blocks compare as 0, and blocks that differ compare as 3 in either order.
    EXPECT_EQ((std::vector<int32_t>{Compare(id, handle, copy), Compare(id, handle, other), Compare(id, other, handle)}),
              (std::vector<int32_t>{0, 3, 3}));
    for (HostHandle h : {handle, copy, fromLonger, other}) ArbDispose(host->instance, id, h);
  }
}

TEST_F(ArbitraryData, InterpolationJumpsAtOneHalf) {
  const std::vector<uint8_t> left = PatternBytes(268, 1);
  const std::vector<uint8_t> right = PatternBytes(268, 90);
  HostHandle l = Unflat(PARAM_CHAIN_SELECTION, left);
  HostHandle r = Unflat(PARAM_CHAIN_SELECTION, right);
  // 0.4999999 must still give the left block. The jump happens exactly at 0.5.
  for (double t : {0.0, 0.49, 0.4999999, 0.5, 0.51, 1.0}) {
    HostHandle result = nullptr;
    ASSERT_EQ(ArbInterpolate(host->instance, PARAM_CHAIN_SELECTION, l, r, t, result), kHostErrorNone);
    EXPECT_EQ(Flat(PARAM_CHAIN_SELECTION, result), t < 0.5 ? left : right) << t;
    ArbDispose(host->instance, PARAM_CHAIN_SELECTION, result);
  }
  ArbDispose(host->instance, PARAM_CHAIN_SELECTION, l);
  ArbDispose(host->instance, PARAM_CHAIN_SELECTION, r);
}

// Nothing may be read or written past a host buffer; without memory the answer is 4 and no block.
TEST_F(ArbitraryData, ShortBuffersAreRefusedWithoutTouchingThemAndFailedAllocationsGiveNoBlock) {
  for (int32_t id : kBoth) {
    const uint32_t size = ArbBlockSize(id);
    const std::vector<uint8_t> bytes = PatternBytes(size, 9);
    HostHandle handle = Unflat(id, bytes);
    std::vector<uint8_t> buffer(size + 8, 0xEE);
    // The selector is flatten, and the id is narrowed to int16 as the record holds it.
    HostArbCallbackRecord record{kArbFlatten, static_cast<int16_t>(id), {}};
    // The buffer is declared one byte shorter than the block.
    record.u.flatten = {handle, size - 1, buffer.data()};
    EXPECT_EQ(SendArbCallback(host->instance, record), kArbRefused);
    // A refused flatten leaves every byte of the buffer at 0xEE.
    EXPECT_EQ(buffer, std::vector<uint8_t>(size + 8, 0xEE));
    record.u.flatten.bufferSize = size + 8;  // a larger buffer receives exactly the block
    EXPECT_EQ(SendArbCallback(host->instance, record), kHostErrorNone);
    std::vector<uint8_t> expected = bytes;
    // The expected buffer is the block's bytes followed by eight untouched 0xEE bytes.
    expected.resize(size + 8, 0xEE);
    EXPECT_EQ(buffer, expected);
    // Every slot starts as a live handle, so a failing call has to write null to pass the check
    // below.
    HostHandle results[3] = {handle, handle, handle};
    EXPECT_EQ(ArbUnflatten(host->instance, id, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1), results[0]), kArbRefused);
    // After 0 allocations every request fails. The -1 below lifts that limit.
    FailHandleAllocationsAfter(host->handles, 0);
    EXPECT_EQ(ArbCopy(host->instance, id, handle, results[1]), kHostErrorOutOfMemory);
    EXPECT_EQ(ArbInterpolate(host->instance, id, handle, handle, 0.7, results[2]), kHostErrorOutOfMemory);
    FailHandleAllocationsAfter(host->handles, -1);
    EXPECT_EQ((std::vector<HostHandle>(results, results + 3)), std::vector<HostHandle>(3, nullptr));
    ArbDispose(host->instance, id, handle);
  }
  // Only the two successful Unflat calls, one per id, ever allocate here.
  EXPECT_EQ(ReadHandleStats(host->handles).allocated, 2);
}
