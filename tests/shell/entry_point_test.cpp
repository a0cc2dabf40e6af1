// The entry point: dispatch, and what reaches the host when a suite or a handler fails.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "host/editing/button_press.h"
#include "host/module/entry_point_call.h"
#include "host/module/host_callbacks.h"
#include "host_interface/host_commands.h"
#include "model/param_ids.h"
#include "overlay_export/suite/suite_handler.h"
#include "shell/command_dispatch.h"
#include "tests/host/reference_host_fixture.h"

namespace {

// Acquires the utility suite from inside an add-parameter callback. With that suite refused, the
// exception starts in host code called back from the dispatch, and the test checks it is still
// turned into 512.
HostError AddParamNeedingUtilitySuite(HostEffectRef, int32_t, const HostParamDef*) {
  SuiteHandler handler(&ReferenceBasicSuite());
  AcquireUtilitySuite(handler);
  return kHostErrorNone;
}

// The add-parameter callback throws bad_alloc; the entry point must answer it with the same 512 as
// a missing suite.
HostError ThrowingAddParam(HostEffectRef, int32_t, const HostParamDef*) { throw std::bad_alloc(); }

}  // namespace

// Refused or null: 516 inside, earlier suites still released; 512 at the entry point, as for any escaping exception.
TEST(SuiteHandler, MissingSuiteRaises516InsideAnd512AtTheEntryPoint) {
  // The path suite is refused outright in one run and delivered as null in the other; both must
  // raise the same exception.
  for (bool deliverNull : {false, true}) {
    auto host = OpenTestHost();
    ASSERT_NE(host, nullptr);
    RefuseSuite(host->suites, {kPathSuiteName, 1, deliverNull});
    try {
      SuiteHandler handler(&ReferenceBasicSuite());
      AcquireUtilitySuite(handler);
      AcquirePathSuite(handler);
      ADD_FAILURE() << "no exception";
    } catch (const MissingSuiteException& error) {
      EXPECT_EQ(error.code, 516);
    }
    // The utility suite was acquired before the path suite threw. Its one count with released == 1
    // shows the handler gives back earlier suites while unwinding.
    const auto counts = ReadSuiteCounts(host->suites);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.begin()->second.released, 1);
  }
  // A null basic suite fails already in the constructor.
  EXPECT_THROW(SuiteHandler(nullptr), MissingSuiteException);
  auto host = OpenTestHost();
  ASSERT_NE(host, nullptr);
  RefuseSuite(host->suites, {kUtilitySuiteName, 13, false});
  for (auto addParam : {AddParamNeedingUtilitySuite, ThrowingAddParam}) {
    HostUtilityCallbacks utils{};
    utils.addParam = addParam;
    HostInData in{};
    in.utils = &utils;
    HostOutData out{};
    // Only in.utils is filled in, and the remaining pointers are null, so the result comes from
    // the callback path alone.
    EXPECT_EQ(DispatchCommand(kCommandParamsSetup, &in, &out, nullptr, nullptr, nullptr), 512);
  }
}

TEST(EntryPoint, AboutAnswersTheEffectsText) {
  auto host = OpenTestHost();
  ASSERT_NE(host, nullptr);
  std::string text;
  EXPECT_EQ(RunAbout(host->instance, text), kHostErrorNone);
  EXPECT_EQ(text,
            "Spindrel v1.0.4\rExtracts the spindrel skeleton of any layer.\r"
            "Use with Layer > Auto-trace for Trim Path animation.");
  // The size check catches any character added or lost, since 113 counts the two \r separators
  // too.
  EXPECT_EQ(text.size(), 113u);
}

TEST(EntryPoint, GlobalSetupAnswersTheVersionAndFlags) {
  auto host = OpenTestHost();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(SetUpEffect(host->instance, host->setup), kHostErrorNone);
  EXPECT_EQ(host->setup.effectVersion, 0x82001u);
  EXPECT_EQ(host->setup.outFlags, 0x6008440);
  EXPECT_EQ(host->setup.outFlags2, 0x8000000);
}

// The user-changed parameter and the arbitrary-data callback without their
// records included; presses of parameters that are no buttons.
TEST(EntryPoint, CommandsWithoutHandlerAnswerZeroAndTouchNothing) {
  auto host = OpenTestHost();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(SetUpEffect(host->instance, host->setup), kHostErrorNone);
  const HandleStats before = ReadHandleStats(host->handles);
  // Besides unhandled command numbers, the list has 100, -1 and both int32 extremes; each must
  // still answer kHostErrorNone.
  for (int32_t command : {2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 100, -1, INT32_MIN,
                          INT32_MAX}) {
    SCOPED_TRACE(command);
    HostInData in = MakeInData(host->instance, 0);
    HostOutData out;
    // Filling the out data with 0xA5 and comparing it afterwards proves no byte of it was written.
    std::memset(&out, 0xA5, sizeof(out));
    const HostOutData pattern = out;
    EXPECT_EQ(CallEntryPoint(host->instance, in, {.command = command, .out = &out}), kHostErrorNone);
    EXPECT_EQ(std::memcmp(&out, &pattern, sizeof(out)), 0);
  }
  // Unchanged handle and lock counts and no acquired suite show the commands touched nothing.
  const HandleStats after = ReadHandleStats(host->handles);
  EXPECT_EQ(after.allocated, before.allocated);
  EXPECT_EQ(after.locks, before.locks);
  EXPECT_TRUE(ReadSuiteCounts(host->suites).empty());
  // None of these indexes names a button, the negative and large ones name no parameter at all,
  // and each press must answer kHostErrorNone.
  for (int32_t index : {PARAM_THRESHOLD, -5, 999}) EXPECT_EQ(PressButton(host->instance, host->undo, index), kHostErrorNone) << index;
}
