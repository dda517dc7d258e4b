// Moments of the group lengths: two passes within a run, the pairwise update between runs.
#include "report/GroupLengthMoments.h"

GroupLengthMoments MomentsOf(const std::vector<std::pair<double, int32_t>>& lengths) {
  GroupLengthMoments m;
  for (const auto& [length, count] : lengths) {
    m.groups += count;
    m.sum += length * count;
  }
  if (m.groups == 0) return m;
  // The second pass about the mean keeps the variance exact where the lengths are close.
  const double mean = m.sum / static_cast<double>(m.groups);
  for (const auto& [length, count] : lengths) {
    const double d = length - mean;
    m.squares += d * d * count;
  }
  return m;
}

LengthSpread CombinedSpread(const std::vector<GroupLengthMoments>& runs) {
  GroupLengthMoments total;
  for (const GroupLengthMoments& run : runs) {
    if (run.groups == 0) continue;
    if (total.groups == 0) {
      total = run;
      continue;
    }
    const auto a = static_cast<double>(total.groups);
    const auto b = static_cast<double>(run.groups);
    const double delta = run.sum / b - total.sum / a;
    total.squares += run.squares + delta * delta * a * b / (a + b);
    total.sum += run.sum;
    total.groups += run.groups;
  }
  LengthSpread spread;
  if (total.groups == 0) return spread;
  const auto n = static_cast<double>(total.groups);
  spread.mean = total.sum / n;
  spread.variance = total.squares / n;
  return spread;
}
