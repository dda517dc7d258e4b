// Totals of a study: binning the merged group lengths, and appending one shard to another.
#include "report/StudyTotals.h"

#include <cassert>
#include <cmath>

#include "stats/PathLengths.h"

namespace {

std::string TooManyBins(double width, double longest) {
  return "--bin-width " + std::to_string(width) + " gives the longest group (" +
         std::to_string(longest) + ") more than " + std::to_string(kMaxFixedBins) +
         " bins: choose a wider bin";
}

// The window's rising width, by its own binning code.
void BinRising(const LengthTree& tree, double& width, std::vector<int64_t>& bins) {
  CountTree scratch(CompareCountRecords);
  // The caller's width is overwritten with the starting width before BinLengths sees it, so its
  // earlier value does not matter.
  width = kInitialBinWidth;
  const CountTree* binned = BinLengths(scratch, width, &tree);
  // With no binned tree the bin list stays empty, which LengthFigures takes as no histogram.
  if (binned == nullptr) return;
  for (const auto& node : *binned) {
    const auto bin = static_cast<std::size_t>(node.data->key);
    // The tree is keyed by bin, and bins it does not hold become zeros in the list: keys 1 and 4
    // give a list of five with 0, 2 and 3 empty.
    if (bins.size() <= bin) bins.resize(bin + 1, 0);
    bins[bin] += node.data->value;
  }
}

}  // namespace

std::optional<StudyTotals> TotalsOf(const RunParameters& p, double seconds, uint64_t seed,
                                    uint64_t firstRun, const BinChoice& bins,
                                    const MergedResult& merged, std::string& error) {
  StudyTotals t;
  t.parameters = p;
  t.seconds = seconds;
  t.seed = seed;
  t.firstRun = firstRun;
  t.runs = merged.runs;
  t.collisionCounts = merged.collisionCounts;
  t.intervals = merged.intervals;
  t.discCollisions = merged.discCollisions;
  t.wallBounces = merged.wallBounces;
  t.tracerPoints = merged.tracerPoints;
  t.freePaths = merged.freePaths;
  t.pathLength = merged.pathLength;
  t.groupLengthSum = merged.groupLengthSum;
  t.groupLengthSquares = merged.groupLengthSquares;
  t.bins = bins;
  assert(merged.fixedBinWidth == bins.fixedWidth);  // the runs were binned as they were added
  if (bins.fixedWidth) {
    t.binWidth = *bins.fixedWidth;
    // This must come before the bins are read: once the flag is set, fixedBins lacks the groups of
    // at least one run.
    if (merged.tooManyBins) {
      error = TooManyBins(t.binWidth, merged.longestGroup);
      return std::nullopt;
    }
    t.lengthGroups = merged.fixedBins;
    // Without tooManyBins every length has found a bin, so the bins add up to the number of groups
    // merged.
    for (const int64_t n : t.lengthGroups) t.groups += n;
  } else {
    for (const auto& node : *merged.groupLengths) t.groups += node.data->value;
    BinRising(*merged.groupLengths, t.binWidth, t.lengthGroups);
  }
  return t;
}

// Nothing here compares the parameters, the bins or the run ranges; the caller must have matched
// them. The first run and the seed of `into` stay as they are, so LastSeed moves on as runs grows.
bool AppendTotals(StudyTotals& into, const StudyTotals& next) {
  bool fits = true;
  const auto add = [&fits](int64_t& sum, int64_t more) {
    // The addition stands left of && so that it is carried out even after an earlier overflow; the
    // other way round, the remaining sums would be skipped. On overflow the builtin stores the
    // wrapped value and returns true, and fits then stays false.
    fits = !__builtin_add_overflow(sum, more, &sum) && fits;
  };
  // runs is unsigned, so it cannot go through the lambda, which takes int64_t.
  fits = !__builtin_add_overflow(into.runs, next.runs, &into.runs) && fits;
  // A shard that saw higher collision counts widens the list first: {3, 1} and {2, 0, 4} become
  // {5, 1, 4}. A shorter one leaves the tail untouched.
  if (into.collisionCounts.size() < next.collisionCounts.size())
    into.collisionCounts.resize(next.collisionCounts.size(), 0);
  for (std::size_t k = 0; k < next.collisionCounts.size(); ++k)
    add(into.collisionCounts[k], next.collisionCounts[k]);
  add(into.intervals, next.intervals);
  add(into.discCollisions, next.discCollisions);
  add(into.wallBounces, next.wallBounces);
  add(into.tracerPoints, next.tracerPoints);
  add(into.freePaths, next.freePaths);
  // Exact sums hold 2^64 additions of any double: no shard can make them overflow.
  into.pathLength.Add(next.pathLength);
  into.groupLengthSum.Add(next.groupLengthSum);
  into.groupLengthSquares.Add(next.groupLengthSquares);
  if (into.lengthGroups.size() < next.lengthGroups.size())
    into.lengthGroups.resize(next.lengthGroups.size(), 0);
  for (std::size_t b = 0; b < next.lengthGroups.size(); ++b)
    add(into.lengthGroups[b], next.lengthGroups[b]);
  add(into.groups, next.groups);
  return fits;
}
