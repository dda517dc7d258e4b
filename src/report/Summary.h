// The figures of a headless study: histograms beside the window's laws, moments and fits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "report/Fit.h"
#include "report/RunResult.h"
#include "report/StudyTotals.h"
#include "run/SimulationRun.h"
#include "stats/PoissonLaw.h"

struct CollisionRow {
  int32_t collisions;
  int64_t intervals;
  double poisson;  // the window's chart 1 law for this count
};

struct LengthRow {
  int32_t bin;
  double upperEdge;  // box units, the running sum of bin widths that BinLengths uses
  int64_t groups;
  double poisson;  // chart 2's law: its density (per box unit) at the bin's centre, as drawn
};

struct Summary {
  RunParameters parameters;
  double seconds;  // as asked; parameters.steps is what was run
  int64_t tracerPoints = 0;
  int64_t intervals = 0;
  std::vector<CollisionRow> collisionHistogram;
  // Absent where undefined: no interval, or a mean of zero for the ratio.
  std::optional<double> meanCollisions;
  std::optional<double> collisionVariance;  // of the histogram itself (divided by intervals)
  std::optional<double> fano;
  // The mean per interval of the collisions with other discs and of the bounces off the walls;
  // they add up to meanCollisions. Absent with no interval.
  std::optional<double> discCollisionsPerInterval;
  std::optional<double> wallBouncesPerInterval;
  double poissonMean = 0;  // √2·L·R·N
  // What the dense gas predicts per interval (DenseGasLaw.h): disc collisions with the Enskog
  // factor, wall bounces, and their sum beside meanCollisions.
  double predictedDiscCollisions = 0;
  double predictedWallBounces = 0;
  double predictedMean = 0;
  // S·dt/λ with λ the predicted mean free path, and the share of the collisions that the
  // stepped gas is expected to miss for it (InputChecks.h); whatever the dynamics.
  double stepPerFreePath = 0;
  double expectedStepDeficit = 0;
  std::optional<double> meanFreePath;  // absent with no free path
  double meanFreePathTheory = 0;       // L / poissonMean
  std::vector<LengthRow> pathLengthHistogram;
  int64_t groups = 0;  // group lengths collected over all runs
  double binWidth = kInitialBinWidth;
  // The path lengths over k collisions, box units (box units² for the variance): measured, from
  // the exact lengths before binning, absent with no group; and the mean of chart 2's law.
  std::optional<double> meanGroupLength;
  std::optional<double> groupLengthVariance;
  double lengthLawRate = 0;      // ν₀ = √2·r·N, collisions per box unit of path
  double lengthLawMean = 0;      // k/ν₀
  ChiSquareFit fitWindowLaw;     // against the chart 1 law
  ChiSquareFit fitMeasuredMean;  // against the Poisson law with mean_collisions
  ChiSquareFit fitLengthLaw;     // the path-length histogram against the chart 2 law

  // What the input may get wrong without being impossible, one sentence each with its figures.
  std::vector<std::string> warnings;
  StudyTotals totals;  // what every figure above was derived from; a merge reads it back

  // The trees that the chart painters draw. histogram holds the summed collision counts (an
  // empty tree when no interval was complete); binned holds the groups per bin, or is nullptr
  // when no group length was collected.
  std::unique_ptr<CountTree> histogram;
  std::unique_ptr<CountTree> bins;
  const CountTree* binned = nullptr;
};

// Derives every figure from a study's totals.
Summary Summarize(const StudyTotals& totals, const PoissonLaw& poisson);
// The same for runs seeded from merged.firstSeed on, in the window's rising bins (from 0.03).
Summary Summarize(const RunParameters& p, double seconds, const MergedResult& merged,
                  const PoissonLaw& poisson);
