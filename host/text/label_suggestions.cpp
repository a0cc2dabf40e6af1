/*
 * Ranks candidates against a typed name after reducing both to lowercase letters and digits. Each
 * candidate scores by its best-matching name, and those sharing the best score are returned.
 * DidYouMeanText turns the chosen names into the question.
 */
#include "host/text/label_suggestions.h"

#include <algorithm>
#include <limits>

#include "host/text/text_join.h"

namespace {

// The order of the kinds is the ranking. A slip scores kSlips plus its distance, so a slip of 1
// (4) beats a slip of 2 (5), and every slip loses to any kind above it.
enum MatchKind : size_t { kSameLetters, kStartsWith, kHolds, kSlips };
constexpr size_t kNoMatch = std::numeric_limits<size_t>::max();

std::string Letters(std::string_view text) {
  std::string letters;
  for (char c : text) {
    // An upper-case letter is lowered here and, being outside a-z, is not added again below.
    // Spaces, punctuation and non-ASCII bytes are dropped: "Reveal Progress (%)" becomes
    // "revealprogress".
    if (c >= 'A' && c <= 'Z') letters += static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) letters += c;
  }
  return letters;
}

// Levenshtein distance kept in one row, where diagonal holds the previous row's value at j - 1;
// "cat" and "cut" give 1.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Lower is closer: the kind of match, slips ranked by their distance.
size_t Closeness(const std::string& typed, const std::string& name) {
  // A name with no letters or digits, such as "(%)", never matches.
  if (typed.empty() || name.empty()) return kNoMatch;
  if (name == typed) return kSameLetters;
  if (name.rfind(typed, 0) == 0) return kStartsWith;
  if (name.find(typed) != std::string::npos) return kHolds;
  const size_t distance = EditDistance(typed, name);
  // The allowed distance is max(2, length / 3): 9 typed letters allow 3, and 5 allow 2.
  return distance <= std::max<size_t>(2, typed.size() / 3) ? kSlips + distance : kNoMatch;
}

}  // namespace

std::vector<size_t> ClosestNames(std::string_view typed, const std::vector<std::vector<std::string>>& candidates,
                                 size_t most) {
  const std::string letters = Letters(typed);
  std::vector<size_t> closeness(candidates.size(), kNoMatch);
  for (size_t i = 0; i < candidates.size(); ++i) {
    for (const std::string& name : candidates[i]) closeness[i] = std::min(closeness[i], Closeness(letters, Letters(name)));
  }
  // best stays kNoMatch when there are no candidates or none came close, and then the loop below
  // adds nothing.
  const size_t best = closeness.empty() ? kNoMatch : *std::min_element(closeness.begin(), closeness.end());
  std::vector<size_t> closest;
  // Ties keep the candidates' order and stop at `most`; a `most` of 0 returns nothing.
  for (size_t i = 0; i < candidates.size() && best != kNoMatch && closest.size() < most; ++i) {
    if (closeness[i] == best) closest.push_back(i);
  }
  return closest;
}

std::string DidYouMeanText(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string text = "did you mean ";
  for (size_t i = 0; i < names.size(); ++i) {
    // ", " goes between names and " or " before the last, so three names read "A", "B" or "C", and
    // one name gets no separator.
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += JoinText({"\"", names[i], "\""});
  }
  return text + "?";
}
