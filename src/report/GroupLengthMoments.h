// The mean and variance of the path lengths over k collisions, one run's and several runs' in
// order.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// One run's group lengths (box units) summed in rising order, and the sum of their squared
// distances from that run's own mean. A run keeps these three numbers, not its lengths, so that
// shards written apart give back the same figures when merged.
struct GroupLengthMoments {
  int64_t groups = 0;
  double sum = 0;
  double squares = 0;  // box units²; 0 when groups is 0
};

// The moments of one run's lengths: (length, groups with it) in rising order, as GroupLengths
// gives them.
GroupLengthMoments MomentsOf(const std::vector<std::pair<double, int32_t>>& lengths);

// Mean and variance (divided by the number of groups) of several runs together.
struct LengthSpread {
  std::optional<double> mean;      // absent with no group
  std::optional<double> variance;  // absent with no group
};

// The runs' moments combined in the order given (the pairwise update of Chan, Golub and
// LeVeque), so that the result never depends on timing; a single run gives exactly its own
// sum / groups and squares / groups.
LengthSpread CombinedSpread(const std::vector<GroupLengthMoments>& runs);
