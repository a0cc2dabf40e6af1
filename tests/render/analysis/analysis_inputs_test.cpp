/*
 * Checks that an analysis cache key changes with every analysis input and with nothing else. It
 * builds one base key from a mask, default analysis settings, a zeroed draw-order table and two
 * point pairs. The test then changes one input at a time and requires every such key to differ
 * from the base. Last, it changes drawing-only settings and table fields beyond the entry count,
 * and requires the key to stay equal.
 */
#include "render/analysis/analysis_inputs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "model/render_settings.h"
#include "tests/skeleton/test_masks.h"

namespace {

TEST(AnalysisKey, EveryInputOfTheAnalysisChangesTheKeyAndNothingElseDoes) {
  DrawOrderBlob table;
  // The whole table is zeroed, so every field starts from a known value and the count is 0.
  std::memset(&table, 0, sizeof table);
  const AnalysisSettings settings;
  const ByteMask mask = test_masks::ManyMasks(1, 4, 40)[0];
  const AnalysisKey base = MakeAnalysisKey(mask, settings, table, {1, 1}, {1, 1});
  std::vector<AnalysisKey> others;
  // Flips the low bit of the first cell, a cell a third of the way in, and the last cell.
  for (size_t i : {size_t{0}, mask.cells.size() / 3, mask.cells.size() - 1}) {  // the last cell may be a tail bit
    ByteMask flipped = mask;
    flipped.cells[i] ^= 1;
    others.push_back(MakeAnalysisKey(flipped, settings, table, {1, 1}, {1, 1}));
  }
  ByteMask transposed = mask;
  // Same cells, different shape: a 4×40 mask read as 40×4 must give another key.
  std::swap(transposed.width, transposed.height);
  others.push_back(MakeAnalysisKey(transposed, settings, table, {1, 1}, {1, 1}));
  // Each lambda changes one field. The junctionBias entry sets -0.0f, which equals 0.0f under ==.
  // It can only pass if the key tells signed zeros apart or the default is not zero.
  const std::function<void(AnalysisSettings&)> changes[] = {
      [](AnalysisSettings& s) { s.smoothIterations = 2; }, [](AnalysisSettings& s) { s.gapClose = 3; },
      [](AnalysisSettings& s) { s.minChainLength = 1; },   [](AnalysisSettings& s) { s.minShapeArea = 4; },
      [](AnalysisSettings& s) { s.spurPrune = 7; },        [](AnalysisSettings& s) { s.useBezierFit = true; },
      [](AnalysisSettings& s) { s.fitTolerance = 1.5f; },  [](AnalysisSettings& s) { s.subdivide = 1; },
      [](AnalysisSettings& s) { s.smartJunctionTracing = false; }, [](AnalysisSettings& s) { s.junctionBias = -0.0f; },
      [](AnalysisSettings& s) { s.startX = 3; },           [](AnalysisSettings& s) { s.startY = 3; },
      [](AnalysisSettings& s) { s.autoFlip = false; },     [](AnalysisSettings& s) { s.mergeByShape = true; },
      [](AnalysisSettings& s) { s.directionalStart = true; }, [](AnalysisSettings& s) { s.mergeSlots[4].chainB = 1; },
      [](AnalysisSettings& s) { s.reverseSlots[2] = 1; }};
  for (const auto& change : changes) {
    AnalysisSettings changed = settings;
    change(changed);
    others.push_back(MakeAnalysisKey(mask, changed, table, {1, 1}, {1, 1}));
  }
  DrawOrderBlob entry = table;
  // With count 1, entry 0 becomes an input even though its fields are still zero.
  entry.count = 1;
  others.push_back(MakeAnalysisKey(mask, settings, entry, {1, 1}, {1, 1}));
  // Changing the entry that the count now covers must change the key again.
  entry.chainPlusOne[0] = 2;
  others.push_back(MakeAnalysisKey(mask, settings, entry, {1, 1}, {1, 1}));
  others.push_back(MakeAnalysisKey(mask, settings, table, {1, 2}, {1, 1}));
  others.push_back(MakeAnalysisKey(mask, settings, table, {1, 1}, {2, 1}));
  // The index in the message names which of the changes above failed to reach the key.
  for (size_t i = 0; i < others.size(); ++i) EXPECT_FALSE(SameAnalysisKey(base, others[i])) << "change " << i;

  // Drawing settings and table entries beyond the count are not analysis inputs.
  RenderSettings drawing;
  // The comma operator sets several fields in one statement.
  drawing.revealProgress = 0.3f, drawing.lineRadius = 7, drawing.threshold = 3, drawing.roughnessAmount = 2;
  drawing.previewChains = true, drawing.widthPoints.count = 1;
  DrawOrderBlob unused = table;
  // Entry 5 lies beyond count 0, and the version field is not part of the key.
  unused.targetPosition[5] = 9, unused.version = 3;
  // drawing.analysis is default-constructed, so it equals settings. The key has to match the base
  // even though the drawing fields and the unused table entries differ.
  EXPECT_TRUE(SameAnalysisKey(base, MakeAnalysisKey(mask, drawing.analysis, unused, {1, 1}, {1, 1})));
}

}  // namespace
