// What the docs claim of the exact gas against its laws, each claim with its tolerance: a few
// runs of the event-driven gas, and a statistical allowance of three standard errors taken from
// the spread of the runs' own figures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Random.h"
#include "report/Fit.h"
#include "run/DenseGasLaw.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"
#include "stats/ExactSum.h"
#include "stats/PathLengths.h"

namespace {

// Mean and standard error of the mean of a few runs' values.
struct Spread {
  double mean = 0;
  double standardError = 0;
};

Spread SpreadOf(const std::vector<double>& values) {
  Spread s;
  const auto n = static_cast<double>(values.size());
  for (const double v : values) s.mean += v / n;
  double squares = 0;
  for (const double v : values) squares += (v - s.mean) * (v - s.mean);
  s.standardError = std::sqrt(squares / (n - 1) / n);
  return s;
}

// One run's group lengths over k free paths, against law (shape k, rate ν) with ν the run's
// measured 1/mean free path: the ratios of the measured mean and variance to the law's k/ν and
// k/ν².
struct GroupRatios {
  std::vector<double> mean;
  std::vector<double> variance;
};

constexpr int32_t kDiscs = 100;
constexpr double kRadius = 0.035;
constexpr double kIntervalLength = 0.3;
constexpr double kSeconds = 300;
constexpr int32_t kRuns = 8;
constexpr int32_t kGroupSizes[] = {2, 5, 8};

// Chart 2's law is the length of k free paths at a constant rate ν. With ν the gas's own
// (1/mean free path), the gas's mean group length meets the law's k/ν within 3 %. Its variance
// lies above the law's k/ν² (by 7 % at k = 2, 18 % at k = 5 and 8, measured): a slow tracer
// meets more discs per unit of path and stays slow over several collisions, the same
// over-dispersion as chart 1's Fano factor above 1; the claim is that it stays below 25 %.
TEST(ExactGasPhysics, GroupLengthsFollowChartTwosLawAtTheMeasuredRate) {
  std::vector<GroupRatios> ratios(std::size(kGroupSizes));
  for (int32_t seed = 1; seed <= kRuns; ++seed) {
    SeededRandom random(static_cast<uint64_t>(seed));
    SimulationRun run(kDiscs, kRadius, kIntervalLength, 2, 1.0, random, Dynamics::kExact);
    const auto steps = static_cast<int64_t>(kSeconds * 1000 / kStepMs);
    for (int64_t step = 0; step < steps; ++step) run.Advance(kStepMs);
    const std::vector<Vector>& points = run.Tracer().trajectory;
    double path = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
      path += VecLen(VecSub(points[i], points[i - 1]));
    const double rate = static_cast<double>(points.size() - 1) / path;
    for (std::size_t c = 0; c < std::size(kGroupSizes); ++c) {
      const int32_t k = kGroupSizes[c];
      const std::unique_ptr<LengthTree> lengths = GroupLengths(points, k);
      ExactSum sum;
      ExactSum squares;
      int64_t groups = 0;
      for (const RedBlackNode<LengthRecord>& node : *lengths) {
        const auto count = static_cast<uint32_t>(node.data->value);
        sum.Add(node.data->key, count);
        squares.AddSquare(node.data->key, count);
        groups += count;
      }
      const double mean = sum.Rounded() / static_cast<double>(groups);
      const double variance = squares.SpreadAbout(sum, groups);
      ratios[c].mean.push_back(mean / LengthLawMean(k, rate));
      ratios[c].variance.push_back(variance / (k / (rate * rate)));
    }
  }
  for (std::size_t c = 0; c < std::size(kGroupSizes); ++c) {
    const Spread mean = SpreadOf(ratios[c].mean);
    const Spread variance = SpreadOf(ratios[c].variance);
    const auto k = kGroupSizes[c];
    EXPECT_NEAR(mean.mean, 1.0, 0.03 + 3 * mean.standardError) << "k = " << k;
    EXPECT_GT(variance.mean, 1.0 - 3 * variance.standardError) << "k = " << k;
    EXPECT_LT(variance.mean, 1.25 + 3 * variance.standardError) << "k = " << k;
  }
}

struct GasCase {
  const char* name;
  int32_t discs;
  double radius;
  int32_t runs;
};

class PredictedMean : public ::testing::TestWithParam<GasCase> {};

// The predicted collisions per unit of path, disc collisions with g and the box's factors and
// wall bounces, against the exact gas within 0.5 %. Every disc is a tracer as good as the
// first, so the gas's rate is all its collisions (two discs each) and bounces over all its
// discs' path, the speeds summed at the end of each step: a hundred times the data of the
// tracer's record, for standard errors near 0.1 %.
TEST_P(PredictedMean, MatchesTheExactGasToHalfAPerCent) {
  const GasCase& c = GetParam();
  std::vector<double> discRatios;
  std::vector<double> allRatios;
  const double discLaw = PredictedDiscCollisions(c.discs, c.radius, 1.0);
  const double allLaw = PredictedCollisions(c.discs, c.radius, 1.0);
  for (int32_t seed = 1; seed <= c.runs; ++seed) {
    SeededRandom random(static_cast<uint64_t>(seed));
    SimulationRun run(c.discs, c.radius, kIntervalLength, 2, 1.0, random, Dynamics::kExact);
    // A few collision times for the start's velocities to become the gas's own.
    const auto settle = static_cast<int64_t>(5 * 1000 / kStepMs);
    for (int64_t step = 0; step < settle; ++step) run.Advance(kStepMs);
    const GasCounts before = run.ExactGas()->Counts();
    double path = 0;
    const auto steps = static_cast<int64_t>(kSeconds * 1000 / kStepMs);
    for (int64_t step = 0; step < steps; ++step) {
      run.Advance(kStepMs);
      for (const Particle& p : run.model.discs) path += VecLen(p.vel) * (kStepMs / 1000);
    }
    const GasCounts& after = run.ExactGas()->Counts();
    const auto discs = static_cast<double>(2 * (after.discCollisions - before.discCollisions));
    const auto walls = static_cast<double>(after.wallBounces - before.wallBounces);
    discRatios.push_back(discs / path / discLaw);
    allRatios.push_back((discs + walls) / path / allLaw);
  }
  const Spread disc = SpreadOf(discRatios);
  const Spread all = SpreadOf(allRatios);
  EXPECT_LT(3 * disc.standardError, 0.005) << "too few runs to tell half a per cent";
  EXPECT_NEAR(disc.mean, 1.0, 0.005 + 3 * disc.standardError);
  EXPECT_NEAR(all.mean, 1.0, 0.005 + 3 * all.standardError);
}

INSTANTIATE_TEST_SUITE_P(Gases, PredictedMean,
                         ::testing::Values(GasCase{"WindowDefaults", 100, 0.035, 6},
                                           GasCase{"SmallDiscs", 350, 0.01, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
