// Chart 2's law as a chi-square test of the binned path lengths, and the runs' length moments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "report/Fit.h"
#include "report/RunResult.h"
#include "report/Summary.h"
#include "stats/PoissonLaw.h"

namespace {

// The edges as the binning makes them: a running sum of the width.
std::vector<double> RunningEdges(double width, std::size_t bins) {
  std::vector<double> edges;
  double edge = 0;
  for (std::size_t b = 0; b < bins; ++b) {
    if (b > 0) edge = edge + width;
    edges.push_back(edge);
  }
  return edges;
}

// The Erlang law of shape 2 (k = 2) by its closed form: 1 − e^−x (1 + x).
double ShapeTwoCdf(double x) {
  return 1 - std::exp(-x) * (1 + x);
}

// counts[b] = the nearest whole number of `total` × the law's share of bin b, for a law of
// shape 2 and the given rate.
std::vector<int64_t> CountsOfTheLaw(double rate, const std::vector<double>& edges, double total) {
  std::vector<int64_t> counts(edges.size(), 0);
  for (std::size_t b = 1; b < edges.size(); ++b) {
    const double beyond = b + 1 == edges.size() ? 1.0 : ShapeTwoCdf(rate * edges[b]);
    counts[b] =
        static_cast<int64_t>(std::nearbyint(total * (beyond - ShapeTwoCdf(rate * edges[b - 1]))));
  }
  return counts;
}

constexpr double kRate = 4.95;  // √2·r·N at the window's first gas, near enough
constexpr double kWidth = 0.03;
constexpr std::size_t kBins = 21;

TEST(LengthLaw, RateAndMeanAreChartTwosCurve) {
  EXPECT_DOUBLE_EQ(LengthLawRate(100, 0.035), std::sqrt(2.0) * 0.035 * 100);
  EXPECT_DOUBLE_EQ(LengthLawMean(2, 10.0), 0.2);
}

TEST(LengthLaw, ExpectedCountsAreTheLawsSharesOfEachBin) {
  const std::vector<double> edges = RunningEdges(kWidth, kBins);
  const std::vector<int64_t> counts = CountsOfTheLaw(kRate, edges, 1e6);
  const ChiSquareFit fit = FitLengthLaw(counts, edges, 2, kRate);
  const auto total = static_cast<double>(std::accumulate(counts.begin(), counts.end(), 0LL));
  double expected = 0;
  for (const FitCell& cell : fit.cells) {
    expected += cell.expected;
    if (cell.from == cell.to && cell.from > 0 && cell.to + 1 < static_cast<int32_t>(kBins)) {
      const auto b = static_cast<std::size_t>(cell.from);
      const double share = ShapeTwoCdf(kRate * edges[b]) - ShapeTwoCdf(kRate * edges[b - 1]);
      EXPECT_NEAR(cell.expected, total * share, 1e-9 * total * share) << "bin " << b;
    }
  }
  EXPECT_NEAR(expected, total, 1e-9 * total) << "the last bin takes the law's whole tail";
  EXPECT_EQ(fit.cells.front().from, 0) << "bin 0, where the law has nothing, joins bin 1";
  EXPECT_DOUBLE_EQ(fit.lambda, 2 / kRate);
}

struct LawCase {
  const char* name;
  double sampleRate;  // of the law the counts were drawn from
  bool agrees;        // whether the test should accept chart 2's law
};

class LengthLawFit : public ::testing::TestWithParam<LawCase> {};

TEST_P(LengthLawFit, AcceptsItsOwnLawAndRejectsAnother) {
  const LawCase& c = GetParam();
  const std::vector<double> edges = RunningEdges(kWidth, kBins);
  const ChiSquareFit fit = FitLengthLaw(CountsOfTheLaw(c.sampleRate, edges, 1e5), edges, 2, kRate);
  ASSERT_TRUE(fit.pValue.has_value()) << fit.unavailable;
  EXPECT_EQ(fit.degreesOfFreedom, fit.bins - 1);
  if (c.agrees) {
    EXPECT_GT(*fit.pValue, 0.99);
  } else {
    EXPECT_LT(*fit.pValue, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, LengthLawFit,
                         ::testing::Values(LawCase{"TheLawItself", kRate, true},
                                           LawCase{"TwentyPercentSlower", kRate * 0.8, false},
                                           LawCase{"HalfTheRate", kRate / 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LengthLaw, NothingToTestWithoutGroups) {
  const ChiSquareFit fit = FitLengthLaw({}, {}, 2, kRate);
  EXPECT_FALSE(fit.chiSquare.has_value());
  EXPECT_FALSE(fit.pValue.has_value());
  EXPECT_EQ(fit.unavailable, "no group of collisions to test");
}

// Mean and variance of the values themselves, each length taken as often as counted.
std::pair<double, double> DirectSpread(
    const std::vector<std::vector<std::pair<double, int32_t>>>& runs) {
  double n = 0;
  double sum = 0;
  for (const auto& run : runs) {
    for (const auto& [key, count] : run) {
      n += count;
      sum += key * count;
    }
  }
  const double mean = sum / n;
  double squares = 0;
  for (const auto& run : runs) {
    for (const auto& [key, count] : run) squares += (key - mean) * (key - mean) * count;
  }
  return {mean, squares / n};
}

struct SpreadCase {
  const char* name;
  std::vector<std::vector<std::pair<double, int32_t>>> runs;
};

class LengthSpreadOfRuns : public ::testing::TestWithParam<SpreadCase> {};

// The mean and variance that the figures show for runs with these group lengths.
std::pair<std::optional<double>, std::optional<double>> ShownSpread(
    const std::vector<std::vector<std::pair<double, int32_t>>>& runs) {
  MergedResult merged;
  for (const auto& lengths : runs) {
    RunResult run;
    run.groupLengths = lengths;
    merged.Add(run);
  }
  const PoissonLaw poisson;
  const Summary s = Summarize(RunParameters{20, 0.03, 0.3, 2, 1, 100}, 1.5, merged, poisson);
  return {s.meanGroupLength, s.groupLengthVariance};
}

TEST_P(LengthSpreadOfRuns, EqualsTheSpreadOfAllTheirLengths) {
  const auto [shownMean, shownVariance] = ShownSpread(GetParam().runs);
  const auto [mean, variance] = DirectSpread(GetParam().runs);
  ASSERT_TRUE(shownMean && shownVariance);
  EXPECT_NEAR(*shownMean, mean, 1e-14 * mean);
  EXPECT_NEAR(*shownVariance, variance, 1e-9 * variance);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LengthSpreadOfRuns,
    ::testing::Values(SpreadCase{"OneRun", {{{0.1, 2}, {0.25, 1}, {0.4, 3}}}},
                      SpreadCase{"TwoRuns", {{{0.1, 2}, {0.25, 1}}, {{0.3, 1}, {0.9, 4}}}},
                      SpreadCase{"AnEmptyRunBetween", {{{0.2, 1}, {0.5, 1}}, {}, {{0.7, 2}}}},
                      SpreadCase{"CloseLengthsFarFromZero",
                                 {{{1000.001, 1}, {1000.002, 1}}, {{1000.003, 2}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sums are exact, so the figures are the same bits however the lengths fall into runs.
TEST(LengthSpreadOfRuns, SameBitsHoweverTheLengthsFallIntoRuns) {
  const auto together = ShownSpread({{{0.1, 2}, {0.25, 1}, {0.4, 3}, {0.7, 1}}});
  for (const auto& runs : std::vector<std::vector<std::vector<std::pair<double, int32_t>>>>{
           {{{0.4, 3}}, {{0.1, 2}, {0.7, 1}}, {{0.25, 1}}},
           {{{0.7, 1}}, {{0.25, 1}, {0.4, 3}}, {}, {{0.1, 2}}}}) {
    const auto apart = ShownSpread(runs);
    EXPECT_EQ(apart.first, together.first);
    EXPECT_EQ(apart.second, together.second);
  }
}

TEST(LengthSpreadOfRuns, AbsentWithoutAnyGroup) {
  const auto [mean, variance] = ShownSpread({{}, {}});
  EXPECT_FALSE(mean.has_value());
  EXPECT_FALSE(variance.has_value());
}

}  // namespace
