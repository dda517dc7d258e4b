// Figures of the merged runs: the two histograms with their laws, the moments and the fits.
#include "report/Summary.h"

#include <limits>

#include "model/Random.h"
#include "report/InputChecks.h"
#include "run/DenseGasLaw.h"

namespace {

int32_t Saturated(int64_t v) {
  // The trees hold int32_t counts while the totals hold int64_t, so a larger count is shown as
  // 2147483647 instead of being cut to its low bits.
  return v > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                 : static_cast<int32_t>(v);
}

// Fills the rows, the tree and the moments from the 64-bit counts. Summarize must have set totals,
// parameters and intervals before the call.
void CollisionFigures(Summary& s, const PoissonLaw& poisson) {
  const RunParameters& p = s.parameters;
  s.histogram = std::make_unique<CountTree>(CompareCountRecords);
  const auto& counts = s.totals.collisionCounts;
  double sum = 0;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const auto key = static_cast<int32_t>(k);
    // Each count up to the highest gets a row, even with no interval in it, so that the law can be
    // read beside an empty bin. The tree below takes only the occupied ones.
    s.collisionHistogram.push_back(
        CollisionRow{key, counts[k], WindowProbability(poisson, key, p.discs, p.length, p.radius)});
    // The mean comes from the full counts, not from the tree, whose counts may be limited.
    sum += static_cast<double>(k) * static_cast<double>(counts[k]);
    if (counts[k] > 0)
      s.histogram->Insert(std::make_unique<CountRecord>(key, Saturated(counts[k])));
  }
  // Without intervals the mean, the variance and the per-interval figures are left unset rather
  // than divided by zero.
  if (s.intervals > 0) {
    const double n = static_cast<double>(s.intervals);
    const double mean = sum / n;
    double squares = 0;
    // A second pass about the mean avoids subtracting two large, nearly equal sums. Counts {1, 2,
    // 1} over 4 intervals give mean 1, squares 2 and variance 0.5, so fano is 0.5.
    for (std::size_t k = 0; k < counts.size(); ++k) {
      const double d = static_cast<double>(k) - mean;
      squares += d * d * static_cast<double>(counts[k]);
    }
    s.meanCollisions = mean;
    s.collisionVariance = squares / n;
    if (mean > 0) s.fano = *s.collisionVariance / mean;
    s.discCollisionsPerInterval = static_cast<double>(s.totals.discCollisions) / n;
    s.wallBouncesPerInterval = static_cast<double>(s.totals.wallBounces) / n;
  }
}

void LengthFigures(Summary& s, const PoissonLaw& poisson) {
  const RunParameters& p = s.parameters;
  const std::vector<int64_t>& groups = s.totals.lengthGroups;
  s.binWidth = s.totals.binWidth;
  s.groups = s.totals.groups;
  // With no bins the function leaves before the tree is made, but width and number of groups are
  // already set.
  if (groups.empty()) return;
  s.bins = std::make_unique<CountTree>(CompareCountRecords);
  double edge = 0;  // bin 0 holds the lengths not above 0
  for (std::size_t b = 0; b < groups.size(); ++b) {
    const auto i = static_cast<int32_t>(b);
    // The same running sum as in FixedBinEdges, so the edge shown is exactly the one that sorted
    // the lengths in fixed bins. Width 0.5 gives upper edges 0, 0.5, 1.0; multiplying instead
    // could differ in the last digits.
    if (i > 0) edge = edge + s.binWidth;
    if (groups[b] > 0) s.bins->Insert(std::make_unique<CountRecord>(i, Saturated(groups[b])));
    s.pathLengthHistogram.push_back(LengthRow{
        i, edge, groups[b],
        poisson.GroupLengthDensity(p.group, p.discs, BinCentre(i, s.binWidth), p.radius)});
  }
  // binned only points to the tree that bins owns, so it must not be used once bins is reset or
  // replaced.
  s.binned = s.bins.get();
}

void LengthLawFigures(Summary& s) {
  const RunParameters& p = s.parameters;
  if (s.totals.groups > 0) {
    const auto n = static_cast<double>(s.totals.groups);
    // Mean and variance come from the exact sums and not from bin centres, so the chosen bin width
    // does not affect them.
    s.meanGroupLength = s.totals.groupLengthSum.Rounded() / n;
    s.groupLengthVariance =
        s.totals.groupLengthSquares.SpreadAbout(s.totals.groupLengthSum, s.totals.groups);
  }
  const double rate = LengthLawRate(p.discs, p.radius);
  s.lengthLawRate = rate;
  s.lengthLawMean = LengthLawMean(p.group, rate);
  // One upper edge per entry of lengthGroups, in the same order, taken from the rows.
  // LengthFigures must therefore have run first; without groups both lists are empty.
  std::vector<double> edges;
  edges.reserve(s.pathLengthHistogram.size());
  for (const LengthRow& row : s.pathLengthHistogram) edges.push_back(row.upperEdge);
  s.fitLengthLaw = FitLengthLaw(s.totals.lengthGroups, edges, p.group, rate);
}

}  // namespace

Summary Summarize(const StudyTotals& totals, const PoissonLaw& poisson) {
  Summary s;
  s.totals = totals;
  const RunParameters& p = totals.parameters;
  s.parameters = p;
  s.seconds = totals.seconds;
  s.tracerPoints = totals.tracerPoints;
  s.intervals = totals.intervals;
  s.warnings = InputWarnings(p);

  CollisionFigures(s, poisson);
  s.poissonMean = WindowLambda(p.discs, p.length, p.radius);
  s.predictedDiscCollisions = PredictedDiscCollisions(p.discs, p.radius, p.length);
  s.predictedWallBounces = PredictedWallBounces(p.discs, p.radius, p.length);
  s.predictedMean = PredictedCollisions(p.discs, p.radius, p.length);
  s.stepPerFreePath = StepPerFreePath(p);
  s.expectedStepDeficit = ExpectedStepDeficit(p);
  // Runs that recorded fewer than two points have no free path, and the measured mean is then left
  // unset.
  if (totals.freePaths > 0) {
    s.meanFreePath = totals.pathLength.Rounded() / static_cast<double>(totals.freePaths);
  }
  // The window's law expects poissonMean collisions over an interval of length L, so one path is L
  // divided by it: L = 2 with 4 collisions gives 0.5.
  s.meanFreePathTheory = p.length / s.poissonMean;
  LengthFigures(s, poisson);
  LengthLawFigures(s);

  const auto& counts = totals.collisionCounts;
  s.fitWindowLaw = FitPoisson(
      counts, s.poissonMean,
      [&](int32_t k) { return WindowProbability(poisson, k, p.discs, p.length, p.radius); }, 0);
  // CollisionFigures has set the mean by now unless there were no intervals; then the second fit
  // is made against a mean of 0.
  const double measured = s.meanCollisions.value_or(0);
  s.fitMeasuredMean = FitPoisson(
      counts, measured, [&](int32_t k) { return PoissonPmf(k, measured); }, 1);
  return s;
}

Summary Summarize(const RunParameters& p, double seconds, const MergedResult& merged,
                  const PoissonLaw& poisson) {
  std::string unused;  // the rising width never fails
  // The result can be dereferenced unchecked because TotalsOf returns nothing only with a fixed
  // width, and BinChoice{} has none. For the same reason merged must have been made without one.
  // Passing 0 as first run makes FirstSeed equal to merged.firstSeed.
  return Summarize(*TotalsOf(p, seconds, merged.firstSeed, 0, BinChoice{}, merged, unused),
                   poisson);
}
