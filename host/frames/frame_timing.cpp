/*
 * Parses frame-rate text into a FrameTiming and converts seconds and frame numbers into its time
 * units. ParseRateFraction reads either "p/q" or a decimal with up to three significant decimals
 * into an unreduced fraction, or returns the class of failure. ParseFrameRate turns each class
 * into a message, reduces the fraction and checks the rate and its parts. It then scales numerator
 * and denominator by 100 into timeScale and timeStep. SecondsToTime and FrameStartTime use those
 * fields and return false rather than wrap outside int32.
 */
#include "host/frames/frame_timing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

#include "host/text/text_join.h"
#include "host/text/untrusted_text.h"

namespace {

// Both parts of the reduced rate are multiplied by this factor.
constexpr int64_t kUnitsPerFrameRateUnit = 100;
constexpr int64_t kMaxFramesPerSecond = 1000;
// Parts are capped at one million, so after the x 100 scaling they stay within 1e8, inside both
// uint32 and int32.
constexpr int64_t kMaxRatePart = 1000000;
constexpr size_t kMaxDecimals = 3;

// Digits only; a number past int64 saturates, and `saturated` says so.
bool ParseDigits(std::string_view text, int64_t& value, bool& saturated) {
  // Only digits reach from_chars, so signs, spaces and empty parts are rejected, and the only
  // error it can then report is out of range.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  saturated = result.ec == std::errc::result_out_of_range;
  // A saturated part is set to int64 max and flagged, not silently used as another number.
  if (saturated) value = std::numeric_limits<int64_t>::max();
  return true;
}

bool ParseDigits(std::string_view text, int64_t& value) {
  bool saturated = false;
  return ParseDigits(text, value, saturated);
}

enum class RateText { kRate, kOutOfRange, kTooPrecise, kPartTooLarge, kNotARate };

// The rate as numerator / denominator, not yet reduced.
RateText ParseRateFraction(std::string_view text, int64_t& numerator, int64_t& denominator) {
  const size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    bool numeratorSaturated = false;
    bool denominatorSaturated = false;
    if (!ParseDigits(text.substr(0, slash), numerator, numeratorSaturated) ||
        !ParseDigits(text.substr(slash + 1), denominator, denominatorSaturated)) {
      return RateText::kNotARate;
    }
    // Saturated parts would make another rate (two of them make 1).
    return numeratorSaturated || denominatorSaturated ? RateText::kPartTooLarge : RateText::kRate;
  }
  // Without a slash the text is a decimal; "30." and ".5" leave an empty part and fail as not a
  // rate.
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  int64_t wholePart = 0;
  int64_t decimalPart = 0;
  if (!ParseDigits(whole, wholePart) || (point != std::string_view::npos && !ParseDigits(decimals, decimalPart))) {
    return RateText::kNotARate;
  }
  // Whole parts above 1000 are refused here, before the multiplication by up to 1000, so the
  // numerator cannot overflow.
  if (wholePart > kMaxFramesPerSecond) return RateText::kOutOfRange;
  // Zeros past the third decimal change nothing.
  const std::string_view exact = decimals.substr(0, std::min(decimals.size(), kMaxDecimals));
  // Only zeros may follow the third decimal: "29.9700" is accepted as 29.970, while "23.9761" is
  // too precise.
  if (decimals.find_first_not_of('0', exact.size()) != std::string_view::npos) return RateText::kTooPrecise;
  decimalPart = 0;
  if (!exact.empty()) ParseDigits(exact, decimalPart);
  denominator = 1;
  // The denominator is 10 to the number of kept decimals: "29.97" becomes 2997/100.
  for (size_t i = 0; i < exact.size(); ++i) denominator *= 10;
  numerator = wholePart * denominator + decimalPart;
  return RateText::kRate;
}

}  // namespace

bool ParseFrameRate(std::string_view text, FrameTiming& timing, std::string& error) {
  int64_t numerator = 0;
  int64_t denominator = 0;
  const RateText read = ParseRateFraction(text, numerator, denominator);
  const std::string quoted = QuotedExcerpt(text);
  if (read == RateText::kNotARate) {
    error = JoinText({quoted, " is not a frame rate (like 30, 29.97 or 30000/1001)"});
    return false;
  }
  if (read == RateText::kPartTooLarge) {
    error = JoinText({quoted, " has a part past ", std::to_string(std::numeric_limits<int64_t>::max()),
                      "; give the fraction reduced (like 30000/1001)"});
    return false;
  }
  if (read == RateText::kTooPrecise) {
    error = JoinText({quoted, " has more than three decimals; give such a rate as a fraction (like 30000/1001)"});
    return false;
  }
  // Reduced only when both parts are positive, since gcd with 0 would not help; zero parts fall
  // through to the range check below.
  const int64_t common = numerator > 0 && denominator > 0 ? std::gcd(numerator, denominator) : 1;
  numerator /= common;
  denominator /= common;
  // numerator / denominator > 1000, without overflowing.
  const bool above = denominator > 0 && numerator / denominator >= kMaxFramesPerSecond &&
                     !(numerator / denominator == kMaxFramesPerSecond && numerator % denominator == 0);
  if (read == RateText::kOutOfRange || numerator <= 0 || denominator <= 0 || above) {
    error = JoinText({quoted, " frames per second is outside 0 to 1000 (0 excluded)"});
    return false;
  }
  // Both reduced parts must be at most one million: "30000/1001" passes, while "1/1000001" is
  // refused here.
  if (numerator > kMaxRatePart || denominator > kMaxRatePart) {
    error = JoinText({quoted, " is too fine a fraction: numerator and denominator (reduced) must be at most ",
                      std::to_string(kMaxRatePart)});
    return false;
  }
  // 30/1 gives 3000 and 100; 2997/100 (29.97) gives 299700 and 10000.
  timing.timeScale = static_cast<uint32_t>(numerator * kUnitsPerFrameRateUnit);
  timing.timeStep = static_cast<int32_t>(denominator * kUnitsPerFrameRateUnit);
  return true;
}

bool SecondsToTime(double seconds, const FrameTiming& timing, int32_t& time) {
  // std::round takes halves away from zero: 1.0 s at scale 3000 is 3000 units. The negated range
  // test below also rejects NaN.
  const double units = std::round(seconds * static_cast<double>(timing.timeScale));
  if (!(units >= std::numeric_limits<int32_t>::min() && units <= std::numeric_limits<int32_t>::max())) return false;
  time = static_cast<int32_t>(units);
  return true;
}

bool FrameStartTime(int32_t frame, const FrameTiming& timing, int32_t& time) {
  // Multiplied in int64 so the range check can see overflow: frame 30 at step 100 starts at 3000.
  const int64_t units = static_cast<int64_t>(frame) * timing.timeStep;
  if (units < std::numeric_limits<int32_t>::min() || units > std::numeric_limits<int32_t>::max()) return false;
  time = static_cast<int32_t>(units);
  return true;
}
