// Totals of a study: binning the merged group lengths, and appending one shard to another.
#include "report/StudyTotals.h"

#include <cmath>

#include "stats/PathLengths.h"

namespace {

// The lengths of `tree` (rising) in bins of `width` whose edges are a running sum of the width,
// as the window's binning makes them: bin 0 holds the lengths not above 0, bin i >= 1 those
// above edge i - 1 and not above edge i.
bool BinFixed(const LengthTree& tree, double width, std::vector<int64_t>& bins,
              std::string& error) {
  if (tree.last == nullptr) return true;
  const double longest = tree.last->data->key;
  if (longest / width > static_cast<double>(kMaxFixedBins)) {
    error = "--bin-width " + std::to_string(width) + " gives the longest group (" +
            std::to_string(longest) + ") more than " + std::to_string(kMaxFixedBins) +
            " bins: choose a wider bin";
    return false;
  }
  double edge = 0.0;
  std::size_t bin = 0;
  for (const auto& node : tree) {
    while (node.data->key > edge) {
      edge = edge + width;
      ++bin;
    }
    if (bins.size() <= bin) bins.resize(bin + 1, 0);
    bins[bin] += node.data->value;
  }
  return true;
}

// The window's rising width, by its own binning code.
void BinRising(const LengthTree& tree, double& width, std::vector<int64_t>& bins) {
  CountTree scratch(CompareCountRecords);
  width = kInitialBinWidth;
  const CountTree* binned = BinLengths(scratch, width, &tree);
  if (binned == nullptr) return;
  for (const auto& node : *binned) {
    const auto bin = static_cast<std::size_t>(node.data->key);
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
  t.seeds = merged.seeds;
  t.collisionCounts = merged.collisionCounts;
  t.intervals = merged.intervals;
  t.discCollisions = merged.discCollisions;
  t.wallBounces = merged.wallBounces;
  t.tracerPoints = merged.tracerPoints;
  t.freePaths = merged.freePaths;
  t.pathLengths = merged.pathLengths;
  t.groupMoments = merged.groupMoments;
  t.bins = bins;
  for (const auto& node : *merged.groupLengths) t.groups += node.data->value;
  if (bins.fixedWidth) {
    t.binWidth = *bins.fixedWidth;
    if (!BinFixed(*merged.groupLengths, t.binWidth, t.lengthGroups, error)) return std::nullopt;
  } else {
    BinRising(*merged.groupLengths, t.binWidth, t.lengthGroups);
  }
  return t;
}

bool AppendTotals(StudyTotals& into, const StudyTotals& next) {
  bool fits = true;
  const auto add = [&fits](int64_t& sum, int64_t more) {
    fits = !__builtin_add_overflow(sum, more, &sum) && fits;
  };
  into.seeds.insert(into.seeds.end(), next.seeds.begin(), next.seeds.end());
  if (into.collisionCounts.size() < next.collisionCounts.size())
    into.collisionCounts.resize(next.collisionCounts.size(), 0);
  for (std::size_t k = 0; k < next.collisionCounts.size(); ++k)
    add(into.collisionCounts[k], next.collisionCounts[k]);
  add(into.intervals, next.intervals);
  add(into.discCollisions, next.discCollisions);
  add(into.wallBounces, next.wallBounces);
  add(into.tracerPoints, next.tracerPoints);
  add(into.freePaths, next.freePaths);
  into.pathLengths.insert(into.pathLengths.end(), next.pathLengths.begin(), next.pathLengths.end());
  into.groupMoments.insert(into.groupMoments.end(), next.groupMoments.begin(),
                           next.groupMoments.end());
  if (into.lengthGroups.size() < next.lengthGroups.size())
    into.lengthGroups.resize(next.lengthGroups.size(), 0);
  for (std::size_t b = 0; b < next.lengthGroups.size(); ++b)
    add(into.lengthGroups[b], next.lengthGroups[b]);
  add(into.groups, next.groups);
  return fits;
}
