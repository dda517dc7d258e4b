// Factorial table and Poisson law: table entries, contract limits, reference values, sums.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "stats/Factorial.h"
#include "stats/PoissonLaw.h"

namespace {

const double kSqrt2 = std::sqrt(2.0);
const double kHalfSqrt2Exp = std::exp(-kSqrt2 / 2);  // e^(-√2/2)

// A test name from a word and a number. Appending (rather than "word" + string) keeps GCC 12's
// -Wrestrict false positive out of optimised builds.
std::string NumberedName(const char* word, int64_t number) {
  std::string name(word);
  name += std::to_string(number);
  return name;
}

struct FactorialCase {
  int32_t k;
  double expected;
};

void PrintTo(const FactorialCase& c, std::ostream* os) {
  *os << "k = " << c.k;
}

class FactorialTable : public ::testing::TestWithParam<FactorialCase> {
 protected:
  void SetUp() override { PoissonLaw poisson; }
};

TEST_P(FactorialTable, HoldsKFactorial) {
  const FactorialCase& c = GetParam();
  EXPECT_TRUE(factorialsReady);
  EXPECT_EQ(GetFactorial(c.k), c.expected);
}

// Up to 22! every product is exact in a double. 100! is the chain of rounded products, which
// lies 4 ulp below 100! rounded once (0x1.b30964ec395dcp+524).
INSTANTIATE_TEST_SUITE_P(Entries, FactorialTable,
                         ::testing::Values(FactorialCase{0, 1.0}, FactorialCase{1, 1.0},
                                           FactorialCase{2, 2.0}, FactorialCase{5, 120.0},
                                           FactorialCase{20, 2432902008176640000.0},
                                           FactorialCase{100, 0x1.b30964ec395d8p+524}),
                         [](const ::testing::TestParamInfo<FactorialCase>& info) {
                           return NumberedName("K", info.param.k);
                         });

TEST(FactorialTableFill, SecondCalculatorDoesNotRefill) {
  PoissonLaw first;
  ASSERT_TRUE(factorialsReady);
  const double saved = Factorials[7];
  Factorials[7] = -1.0;  // a refill would overwrite this marker
  PoissonLaw second;
  const double seen = Factorials[7];
  Factorials[7] = saved;
  EXPECT_EQ(seen, -1.0);
  EXPECT_EQ(GetFactorial(7), 5040.0);
}

// Debug builds stop on a k outside the table; release builds return the documented stand-ins.
struct OutOfTableCase {
  int32_t k;
  double releaseValue;
};

void PrintTo(const OutOfTableCase& c, std::ostream* os) {
  *os << "k = " << c.k;
}

class FactorialOutsideTable : public ::testing::TestWithParam<OutOfTableCase> {};

TEST_P(FactorialOutsideTable, StopsInDebugAndIsSafeInRelease) {
  PoissonLaw poisson;
  const OutOfTableCase& c = GetParam();
  [[maybe_unused]] double value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_DEBUG_DEATH(value = GetFactorial(c.k), "");
#ifdef NDEBUG
  EXPECT_EQ(value, c.releaseValue);
#endif
}

INSTANTIATE_TEST_SUITE_P(Limits, FactorialOutsideTable,
                         ::testing::Values(OutOfTableCase{-1, 1.0},
                                           OutOfTableCase{std::numeric_limits<int32_t>::min(), 1.0},
                                           OutOfTableCase{101,
                                                          std::numeric_limits<double>::infinity()},
                                           OutOfTableCase{std::numeric_limits<int32_t>::max(),
                                                          std::numeric_limits<double>::infinity()}),
                         [](const ::testing::TestParamInfo<OutOfTableCase>& info) {
                           const int32_t k = info.param.k;
                           return NumberedName(k < 0 ? "Minus" : "Plus",
                                               k < 0 ? -int64_t{k} : int64_t{k});
                         });

struct PoissonCase {
  const char* name;
  int32_t k;
  int32_t n;
  double s;
  double d;
  double expected;
};

void PrintTo(const PoissonCase& c, std::ostream* os) {
  *os << c.name;
}

class PoissonValues : public ::testing::TestWithParam<PoissonCase> {
 protected:
  PoissonLaw poisson;
};

TEST_P(PoissonValues, MatchesClosedForm) {
  const PoissonCase& c = GetParam();
  const double p = poisson.Probability(c.k, c.n, c.s, c.d);
  if (c.expected == 0.0) {
    EXPECT_EQ(p, 0.0);
  } else {
    EXPECT_NEAR(p, c.expected, 4e-15 * c.expected);
  }
}

// λ = √2 × s × d × n. With s = 1/√2, d = 1, n = 1 the product is 1 up to one rounding.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoissonValues,
    ::testing::Values(PoissonCase{"ZeroLambdaK0", 0, 10, 0.0, 0.1, 1.0},
                      PoissonCase{"ZeroLambdaK1", 1, 10, 0.0, 0.1, 0.0},
                      PoissonCase{"ZeroLambdaK7", 7, 10, 0.0, 0.1, 0.0},
                      PoissonCase{"ZeroLambdaK100", 100, 10, 0.0, 0.1, 0.0},
                      PoissonCase{"ZeroLambdaK150", 150, 10, 0.0, 0.1, 0.0},
                      PoissonCase{"ZeroDiscsK0", 0, 0, 0.5, 0.1, 1.0},
                      PoissonCase{"HalfSqrt2K0", 0, 10, 0.5, 0.1, kHalfSqrt2Exp},
                      PoissonCase{"HalfSqrt2K1", 1, 10, 0.5, 0.1, kSqrt2 / 2 * kHalfSqrt2Exp},
                      PoissonCase{"HalfSqrt2K2", 2, 10, 0.5, 0.1, kHalfSqrt2Exp / 4},
                      PoissonCase{"UnitLambdaK0", 0, 1, 1 / kSqrt2, 1.0, std::exp(-1.0)},
                      PoissonCase{"UnitLambdaK1", 1, 1, 1 / kSqrt2, 1.0, std::exp(-1.0)},
                      PoissonCase{"UnitLambdaK2", 2, 1, 1 / kSqrt2, 1.0, std::exp(-1.0) / 2},
                      PoissonCase{"UnitLambdaK3", 3, 1, 1 / kSqrt2, 1.0, std::exp(-1.0) / 6},
                      // λ ≈ 2475: λ^100 overflows, the law itself is far below a double.
                      PoissonCase{"PowerBeyondDouble", 100, 350, 50.0, 0.1, 0.0},
                      PoissonCase{"NegativeK", -1, 10, 0.5, 0.1, 0.0},
                      PoissonCase{"MostNegativeK", std::numeric_limits<int32_t>::min(), 10, 0.5,
                                  0.1, 0.0}),
    [](const ::testing::TestParamInfo<PoissonCase>& info) { return info.param.name; });

// For these arguments every other order of the four factors rounds λ differently; the value
// below is √2 × 0.7 × 0.035 × 350 evaluated left to right.
TEST(PoissonLambda, FactorsMultipliedLeftToRight) {
  PoissonLaw poisson;
  const double lambda = 12.126881297349291;
  EXPECT_EQ(poisson.Probability(0, 350, 0.7, 0.035), std::exp(-lambda));
  EXPECT_EQ(poisson.Probability(1, 350, 0.7, 0.035), lambda * std::exp(-lambda));
  EXPECT_EQ(poisson.Probability(3, 350, 0.7, 0.035),
            lambda * lambda * lambda * std::exp(-lambda) / 6);
  // The table's last entry still takes the product form: λ^k by repeated multiplication, then
  // × e^-λ, then / k!. The log-space form lands about 5e-14 (relative) away from it.
  double power = 1.0;
  for (int32_t i = 0; i < kFactorialTableMax; ++i) power *= lambda;
  EXPECT_EQ(poisson.Probability(kFactorialTableMax, 350, 0.7, 0.035),
            power * std::exp(-lambda) / GetFactorial(kFactorialTableMax));
}

struct LambdaCase {
  int32_t n;
  double s;
  double d;
};

void PrintTo(const LambdaCase& c, std::ostream* os) {
  *os << "n = " << c.n << ", s = " << c.s << ", d = " << c.d;
}

std::string LambdaName(const ::testing::TestParamInfo<LambdaCase>& info) {
  const LambdaCase& c = info.param;
  std::string name = NumberedName("Lambda", static_cast<int64_t>(kSqrt2 * c.s * c.d * c.n * 100));
  name += "Hundredths";
  return name;
}

class PoissonSums : public ::testing::TestWithParam<LambdaCase> {
 protected:
  PoissonLaw poisson;
};

class PoissonBeyondTable : public ::testing::TestWithParam<LambdaCase> {
 protected:
  PoissonLaw poisson;
};

// λ from 0.2 to about 21: the mass beyond k = 100 is far below the tolerance.
TEST_P(PoissonSums, AddUpToOneOverTheTable) {
  const LambdaCase& c = GetParam();
  double sum = 0.0;
  for (int32_t k = 0; k <= kFactorialTableMax; ++k) sum += poisson.Probability(k, c.n, c.s, c.d);
  EXPECT_NEAR(sum, 1.0, 1e-13);
}

// λ from about 12 to 99: the curve beyond the table agrees with a long double log-space value
// and with the ratio P(k) / P(k - 1) = λ / k, in particular across k = 100 to 101.
TEST_P(PoissonBeyondTable, ContinuesSmoothly) {
  const LambdaCase& c = GetParam();
  const double lambda = kSqrt2 * c.s * c.d * c.n;
  for (int32_t k = 95; k <= 160; ++k) {
    const long double kl = k;
    const long double ref =
        std::exp(kl * std::log(static_cast<long double>(lambda)) - lambda - std::lgamma(kl + 1));
    const double p = poisson.Probability(k, c.n, c.s, c.d);
    EXPECT_NEAR(p, static_cast<double>(ref), 1e-11 * static_cast<double>(ref)) << "k = " << k;
    const double ratio = p / poisson.Probability(k - 1, c.n, c.s, c.d);
    EXPECT_NEAR(ratio, lambda / k, 1e-11 * lambda / k) << "k = " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(SmallLambdas, PoissonSums,
                         ::testing::Values(LambdaCase{100, 0.3, 0.035}, LambdaCase{2, 1.0, 0.07},
                                           LambdaCase{350, 0.7, 0.035}, LambdaCase{300, 0.5, 0.1}),
                         LambdaName);

INSTANTIATE_TEST_SUITE_P(LargeLambdas, PoissonBeyondTable,
                         ::testing::Values(LambdaCase{350, 0.7, 0.035}, LambdaCase{350, 1.0, 0.1},
                                           LambdaCase{350, 1.0, 0.2}),
                         LambdaName);

}  // namespace
