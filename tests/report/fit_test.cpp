// Incomplete gamma, Poisson tails and the chi-square test against reference values.
#include "report/Fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "stats/PoissonLaw.h"

namespace {

struct GammaCase {
  double a;
  double x;
  double p;  // reference P(a, x), 30 digits, rounded
  double q;  // reference Q(a, x)
};

class IncompleteGamma : public ::testing::TestWithParam<GammaCase> {};

// Both sides of a + 1 (series and continued fraction); each function keeps its own small tail
// precise, which 1 - (the other) would not.
TEST_P(IncompleteGamma, MatchesReferenceToRelativePrecision) {
  const GammaCase& c = GetParam();
  EXPECT_NEAR(GammaP(c.a, c.x), c.p, 1e-13 * c.p);
  EXPECT_NEAR(GammaQ(c.a, c.x), c.q, 1e-13 * c.q);
}

INSTANTIATE_TEST_SUITE_P(
    Reference, IncompleteGamma,
    ::testing::Values(GammaCase{1, 2, 0.864664716763387308, 0.135335283236612692},
                      GammaCase{0.5, 2, 0.954499736103641586, 0.0455002638963584144},
                      GammaCase{5, 3, 0.184736755476227934, 0.815263244523772066},
                      GammaCase{50, 40, 0.0703350666593949544, 0.929664933340605046},
                      GammaCase{50, 70, 0.994859497541494106, 0.00514050245850589390},
                      GammaCase{0.5, 1e-3, 0.0356705917296798854, 0.964329408270320115},
                      GammaCase{100, 100, 0.513298798279148665, 0.486701201720851335},
                      GammaCase{3, 0.5, 0.0143876779669706866, 0.985612322033029313},
                      GammaCase{2.5, 30, 0.999999999987845430, 1.21545697771830389e-11}));

TEST(IncompleteGamma, EndsOfTheRange) {
  EXPECT_EQ(GammaP(3, 0), 0);
  EXPECT_EQ(GammaQ(3, 0), 1);
  EXPECT_NEAR(GammaQ(1, 700), std::exp(-700.0), 1e-13 * std::exp(-700.0));
}

struct PValueCase {
  double x;
  int32_t df;
  double p;
};

class ChiSquareTail : public ::testing::TestWithParam<PValueCase> {};

TEST_P(ChiSquareTail, MatchesTables) {
  const PValueCase& c = GetParam();
  EXPECT_NEAR(ChiSquarePValue(c.x, c.df), c.p, 1e-12 * c.p);
}

// The critical values of the usual tables, and far tails.
INSTANTIATE_TEST_SUITE_P(Reference, ChiSquareTail,
                         ::testing::Values(PValueCase{3.841458820694124, 1, 0.05},
                                           PValueCase{18.307038053275146, 10, 0.05},
                                           PValueCase{124.34211340400407, 100, 0.05},
                                           PValueCase{9.21034037197618, 2, 0.01},
                                           PValueCase{0.5, 3, 0.918891411654675859},
                                           PValueCase{200, 10, 1.61393053369773048e-37}));

TEST(PoissonLaw, PmfAndUpperTail) {
  EXPECT_NEAR(PoissonPmf(3, 2), 8 * std::exp(-2.0) / 6, 1e-15);
  EXPECT_EQ(PoissonPmf(0, 0), 1);
  EXPECT_EQ(PoissonPmf(2, 0), 0);
  // P(X >= 5) for λ = 3 is 1 - e^-3 (1 + 3 + 9/2 + 27/6 + 81/24).
  EXPECT_NEAR(PoissonUpperTail(5, 3), 0.184736755476227934, 1e-15);
  EXPECT_EQ(PoissonUpperTail(0, 3), 1);
  EXPECT_EQ(PoissonUpperTail(1, 0), 0);
}

TEST(PoissonLaw, WindowProbabilityIsTheWindowsValueWhereThatIsFinite) {
  const PoissonLaw poisson;
  for (int32_t k = 0; k <= 100; k += 7) {
    EXPECT_EQ(WindowProbability(poisson, k, 100, 0.3, 0.035),
              poisson.Probability(k, 100, 0.3, 0.035));
  }
  // λ about 7e6: λ^100 overflows, the window's value is not a number, the law's is 0.
  const double huge = WindowProbability(poisson, 100, 100000, 100, 0.49);
  EXPECT_TRUE(std::isfinite(huge));
  EXPECT_EQ(huge, 0);
  // Near the mean of a large λ the law is far from 0: about 1 / sqrt(2πλ).
  const double lambda = WindowLambda(100000, 0.1, 0.0035);
  const auto k = static_cast<int32_t>(lambda);
  EXPECT_NEAR(WindowProbability(poisson, k, 100000, 0.1, 0.0035),
              1 / std::sqrt(2 * std::numbers::pi * lambda), 0.01 / std::sqrt(lambda));
}

// Every cell of a fit expects at least 5 (unless the whole sample does not), the cells cover
// the counts 0 .. K without gap, and their expectations add up to the sample.
void ExpectWellFormed(const ChiSquareFit& fit, const std::vector<int64_t>& counts) {
  int64_t total = 0;
  for (int64_t c : counts) total += c;
  ASSERT_FALSE(fit.cells.empty());
  EXPECT_EQ(fit.bins, static_cast<int32_t>(fit.cells.size()));
  EXPECT_EQ(fit.cells.front().from, 0);
  EXPECT_EQ(fit.cells.back().to, static_cast<int32_t>(counts.size()) - 1);
  double expected = 0;
  double observed = 0;
  for (std::size_t i = 0; i < fit.cells.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(fit.cells[i].from, fit.cells[i - 1].to + 1);
    }
    if (total >= kMinExpectedCount) {
      EXPECT_GE(fit.cells[i].expected, kMinExpectedCount);
    }
    expected += fit.cells[i].expected;
    observed += fit.cells[i].observed;
  }
  EXPECT_EQ(observed, static_cast<double>(total));
  EXPECT_NEAR(expected, static_cast<double>(total), 1e-9 * static_cast<double>(total));
}

TEST(PoissonFit, ChiSquareOfCellsThatNeedNoMerging) {
  // λ = 1, 100 observations: expected 36.79, 36.79, 18.39 and 8.03 for "3 or more".
  const std::vector<int64_t> counts{40, 35, 20, 5};
  const double e = std::exp(-1.0);
  const double expected[] = {100 * e, 100 * e, 50 * e, 100 * (1 - 2.5 * e)};
  double chi = 0;
  for (int i = 0; i < 4; ++i)
    chi += std::pow(static_cast<double>(counts[i]) - expected[i], 2) / expected[i];

  const ChiSquareFit fit = FitPoisson(
      counts, 1, [](int32_t k) { return PoissonPmf(k, 1); }, 0);
  ExpectWellFormed(fit, counts);
  EXPECT_EQ(fit.bins, 4);
  ASSERT_TRUE(fit.chiSquare);
  EXPECT_NEAR(*fit.chiSquare, chi, 1e-12);
  EXPECT_EQ(fit.degreesOfFreedom, 3);
  ASSERT_TRUE(fit.pValue);
  EXPECT_NEAR(*fit.pValue, GammaQ(1.5, chi / 2), 1e-15);
}

TEST(PoissonFit, TailCellsAreMergedUntilTheyExpectFive) {
  // λ = 1.5, 30 observations: 3, 4 and "5 or more" expect 3.77, 1.41 and 0.56, so they form
  // one cell; 0, 1 and 2 expect 6.69, 10.04 and 7.53 and stay alone.
  const std::vector<int64_t> counts{10, 10, 5, 3, 1, 1};
  const ChiSquareFit fit = FitPoisson(
      counts, 1.5, [](int32_t k) { return PoissonPmf(k, 1.5); }, 1);
  ExpectWellFormed(fit, counts);
  ASSERT_EQ(fit.bins, 4);
  EXPECT_EQ(fit.cells[3].from, 3);
  EXPECT_EQ(fit.cells[3].observed, 5);
  EXPECT_NEAR(fit.cells[3].expected, 30 * PoissonUpperTail(3, 1.5), 1e-12);
  EXPECT_EQ(fit.degreesOfFreedom, 2);  // one parameter was estimated
}

TEST(PoissonFit, HeadShortOfFiveJoinsTheCellNextToIt) {
  // λ = 8, 40 observations: every single count expects less than 5 below 4 and the head
  // 0 .. 3 together only 1.7.
  std::vector<int64_t> counts(15, 0);
  const int64_t draws[] = {1, 2, 3, 4, 4, 2, 5, 6, 4, 3, 2, 1, 1, 1, 1};
  for (std::size_t k = 0; k < counts.size(); ++k) counts[k] = draws[k];
  const ChiSquareFit fit = FitPoisson(
      counts, 8, [](int32_t k) { return PoissonPmf(k, 8); }, 0);
  ExpectWellFormed(fit, counts);
  EXPECT_GT(fit.cells.front().to, 3);
}

// Laws of binary fractions, whose expected counts are exact: a cell that expects exactly the
// minimum keeps its place, one that expects less joins the next.
struct CellCase {
  std::string name;
  std::vector<int64_t> counts;
  std::vector<double> shares;  // of each value, the last one the tail from it on
  int32_t bins;
  int32_t degreesOfFreedom;
};

void PrintTo(const CellCase& c, std::ostream* os) {
  *os << c.name;
}

class ChiSquareCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(ChiSquareCells, ExactlyFiveExpectedKeepsItsCell) {
  const CellCase& c = GetParam();
  const auto share = [&c](int32_t k) { return c.shares[static_cast<std::size_t>(k)]; };
  const ChiSquareFit fit = FitCounts(c.counts, share, share, 0);
  ExpectWellFormed(fit, c.counts);
  EXPECT_EQ(fit.bins, c.bins);
  EXPECT_EQ(fit.degreesOfFreedom, c.degreesOfFreedom);
  EXPECT_EQ(fit.pValue.has_value(), c.degreesOfFreedom >= 1);
}

INSTANTIATE_TEST_SUITE_P(
    DyadicLaws, ChiSquareCells,
    ::testing::Values(
        CellCase{"TwoHalvesOfTen", {5, 5}, {0.5, 0.5}, 2, 1},
        CellCase{"TwoHalvesOfNine", {5, 4}, {0.5, 0.5}, 1, 0},
        CellCase{"FourQuartersOfTwenty", {6, 4, 5, 5}, {0.25, 0.25, 0.25, 0.25}, 4, 3},
        CellCase{"HeadOfFiveAfterTheTail", {4, 6, 10}, {0.25, 0.25, 0.5}, 3, 2},
        CellCase{"EighthsOfForty", {20, 10, 5, 5}, {0.5, 0.25, 0.125, 0.125}, 4, 3},
        CellCase{"EighthsOfThirtyNine", {20, 10, 6, 3}, {0.5, 0.25, 0.125, 0.125}, 3, 2}),
    [](const auto& info) { return info.param.name; });

TEST(PoissonFit, TooSmallOrEmptySamplesHaveNoPValue) {
  const ChiSquareFit empty = FitPoisson(
      {}, 1, [](int32_t k) { return PoissonPmf(k, 1); }, 0);
  EXPECT_FALSE(empty.chiSquare);
  EXPECT_FALSE(empty.pValue);
  EXPECT_EQ(empty.bins, 0);
  EXPECT_NE(empty.unavailable.find("no complete interval"), std::string::npos);

  const std::vector<int64_t> few{1, 2};
  const ChiSquareFit one = FitPoisson(
      few, 1, [](int32_t k) { return PoissonPmf(k, 1); }, 0);
  ExpectWellFormed(one, few);
  EXPECT_EQ(one.bins, 1);
  EXPECT_LT(one.degreesOfFreedom, 1);
  EXPECT_FALSE(one.pValue);
  EXPECT_NE(one.unavailable.find("too few bins: 1"), std::string::npos) << one.unavailable;

  const std::vector<int64_t> enough{30, 30, 20, 10, 5};
  const ChiSquareFit tested = FitPoisson(
      enough, 1.2, [](int32_t k) { return PoissonPmf(k, 1.2); }, 1);
  ASSERT_GE(tested.degreesOfFreedom, 1);
  EXPECT_TRUE(tested.unavailable.empty()) << tested.unavailable;
}

}  // namespace
