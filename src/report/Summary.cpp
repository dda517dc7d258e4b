// Figures of the merged runs: the two histograms with their laws, the moments and the fits.
#include "report/Summary.h"

#include <limits>

#include "model/Random.h"
#include "report/DenseGasLaw.h"

namespace {

// The binning controller only lends its BinLengths and countTree; its one disc is never moved.
constexpr uint64_t kBinnerSeed = 0;

int32_t Saturated(int64_t v) {
  return v > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                 : static_cast<int32_t>(v);
}

}  // namespace

Summary Summarize(const RunParameters& p, double seconds, const MergedResult& merged,
                  const PoissonLaw& poisson) {
  Summary s;
  s.parameters = p;
  s.seconds = seconds;
  s.seeds = merged.seeds;
  s.tracerPoints = merged.tracerPoints;
  s.intervals = merged.intervals;

  s.histogram = std::make_unique<CountTree>(CompareCountRecords);
  const auto& counts = merged.collisionCounts;
  double sum = 0;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const auto key = static_cast<int32_t>(k);
    s.collisionHistogram.push_back(
        CollisionRow{key, counts[k], WindowProbability(poisson, key, p.discs, p.length, p.radius)});
    sum += static_cast<double>(k) * static_cast<double>(counts[k]);
    if (counts[k] > 0)
      s.histogram->Insert(std::make_unique<CountRecord>(key, Saturated(counts[k])));
  }
  if (s.intervals > 0) {
    const double n = static_cast<double>(s.intervals);
    const double mean = sum / n;
    double squares = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
      const double d = static_cast<double>(k) - mean;
      squares += d * d * static_cast<double>(counts[k]);
    }
    s.meanCollisions = mean;
    s.collisionVariance = squares / n;
    if (mean > 0) s.fano = *s.collisionVariance / mean;
    s.discCollisionsPerInterval = static_cast<double>(merged.discCollisions) / n;
    s.wallBouncesPerInterval = static_cast<double>(merged.wallBounces) / n;
  }
  s.poissonMean = WindowLambda(p.discs, p.length, p.radius);
  s.predictedDiscCollisions = PredictedDiscCollisions(p.discs, p.radius, p.length);
  s.predictedWallBounces = PredictedWallBounces(p.discs, p.radius, p.length);
  s.predictedMean = PredictedCollisions(p.discs, p.radius, p.length);
  if (merged.freePaths > 0) {
    s.meanFreePath = merged.pathLength / static_cast<double>(merged.freePaths);
  }
  s.meanFreePathTheory = p.length / s.poissonMean;

  SeededRandom random(kBinnerSeed);
  s.binner = std::make_unique<SimulationRun>(1, p.radius, p.length, p.group, p.speed, random);
  s.binned = s.binner->BinLengths(merged.groupLengths.get());
  s.binWidth = s.binner->binWidth;
  for (const auto& node : *merged.groupLengths) s.groups += node.data->value;
  if (s.binned != nullptr && s.binned->last != nullptr) {
    const int32_t largest = s.binned->last->data->key;
    CountRecord probe(0, 0);
    double edge = 0;  // bin 0 holds the lengths not above 0
    for (int32_t i = 0; i <= largest; ++i) {
      if (i > 0) edge = edge + s.binWidth;
      probe.key = i;
      const RedBlackNode<CountRecord>* node = s.binned->Find(probe);
      const int64_t groups = node != nullptr ? node->data->value : 0;
      s.pathLengthHistogram.push_back(
          LengthRow{i, edge, groups,
                    WindowProbability(poisson, p.group, p.discs, i * s.binWidth, 2 * p.radius)});
    }
  }

  s.fitWindowLaw = FitPoisson(
      counts, s.poissonMean,
      [&](int32_t k) { return WindowProbability(poisson, k, p.discs, p.length, p.radius); }, 0);
  const double measured = s.meanCollisions.value_or(0);
  s.fitMeasuredMean = FitPoisson(
      counts, measured, [&](int32_t k) { return PoissonPmf(k, measured); }, 1);
  return s;
}
