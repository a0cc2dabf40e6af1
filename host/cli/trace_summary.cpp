/*
 * Counts what one in-process analysis traced and turns that count into the one or two lines
 * printed after a successful write. CountTrace fills a TraceCount from the analysis, and
 * TraceSummaryText reads only that count. A count left uncounted gives just the written line, with
 * its notCounted reason when there is one.
 */
#include "host/cli/trace_summary.h"

#include <algorithm>

#include "host/text/text_join.h"

TraceCount CountTrace(const InProcessAnalysis& analysis) {
  TraceCount count;
  count.counted = true;
  count.chains = analysis.chains.size();
  // A shape pixel is any distance-field value above zero; zero and negative values count as
  // outside the shapes.
  count.shapePixels = static_cast<uint64_t>(
      std::count_if(analysis.distanceField.begin(), analysis.distanceField.end(), [](float d) { return d > 0.0f; }));
  // Both factors are widened to 64 bits before multiplying, so a large mask cannot overflow 32-bit
  // arithmetic.
  count.layerPixels = static_cast<uint64_t>(analysis.maskWidth) * static_cast<uint64_t>(analysis.maskHeight);
  return count;
}

std::string TraceSummaryText(const std::string& written, const std::string& frameName, const TraceCount& count) {
  if (!count.counted) {
    return JoinText({"spindrel: wrote ", written, "; chains not counted",
                     count.notCounted.empty() ? "" : JoinText({" (", count.notCounted, ")"}), "\n"});
  }
  std::string text = JoinText({"spindrel: wrote ", written, "; ", frameName, " has ", std::to_string(count.chains),
                               count.chains == 1 ? " chain\n" : " chains\n"});
  // More than half of the layer is seldom the shapes: it is the paper or the backdrop.
  const bool mostOfTheLayer = count.layerPixels > 0 && count.shapePixels * 2 > count.layerPixels;
  // An empty trace always gets the nothing-traced hint. The coverage hint is given only when at
  // least one chain exists.
  if (count.chains == 0) {
    text += "spindrel: hint: nothing was traced; for dark ink try --set \"Invert Input=on\", for a logo on "
            "transparency --set \"Channel=Alpha\", or another --set \"Threshold=N\" (0 to 255)\n";
  } else if (mostOfTheLayer) {
    // The percentage truncates: 600 shape pixels of 1000 gives 60. layerPixels cannot be zero
    // here, because mostOfTheLayer required it to be above zero.
    text += JoinText({"spindrel: hint: the traced shape covers ",
                      std::to_string(count.shapePixels * 100 / count.layerPixels),
                      "% of the layer, likely its background; for dark ink on light paper try --set "
                      "\"Invert Input=on\", or another Channel or Threshold\n"});
  }
  return text;
}
