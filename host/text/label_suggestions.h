// The labels closest to a name that matched none, for a "did you mean" in
// the same line as the error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Names compare on their letters and digits alone, case ignored, so that
// "Reveal Progress" finds "Reveal Progress (%)". The closest kind of match
// wins: the same letters, then a name that starts with the typed one, then
// one that holds it, then a few typing slips (an edit distance of at most a
// third of the typed name, and at least 2). Each candidate may be known by
// several names (a label, and its group and label); its best counts.
// Returns the positions of at most `most` candidates of the best kind, in
// the order given; none when nothing comes close.
std::vector<size_t> ClosestNames(std::string_view typed, const std::vector<std::vector<std::string>>& candidates,
                                 size_t most = 3);

// "did you mean "A", "B" or "C"?"; empty for no names.
std::string DidYouMeanText(const std::vector<std::string>& names);
