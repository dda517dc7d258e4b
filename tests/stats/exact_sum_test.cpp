// Exact sums: independent of order, rounded once, written and read back without loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "stats/ExactSum.h"

namespace {

const double kTwo53 = 9007199254740992.0;  // 2^53: beyond it doubles step by 2
const double kSmallest = std::numeric_limits<double>::denorm_min();

ExactSum SumOf(const std::vector<double>& values) {
  ExactSum s;
  for (const double v : values) s.Add(v);
  return s;
}

// Values across the whole range of doubles, whose naive sums differ with the order.
TEST(ExactSum, SameBitsInEveryOrderAndRoundedOnce) {
  std::vector<double> values = {1e300,  1.0,  1e-300, kSmallest, 0.1,      0.2,  0.3,
                                kTwo53, 1e-5, 3.0,    0.0,       2.5e-310, 7e22, 1e-16};
  const ExactSum forward = SumOf(values);
  std::mt19937_64 shuffle(5);
  for (int trial = 0; trial < 20; ++trial) {
    std::shuffle(values.begin(), values.end(), shuffle);
    EXPECT_EQ(SumOf(values), forward) << "trial " << trial;
  }
  EXPECT_EQ(forward.Rounded(), 1e300);
  // Where a running double sum depends on the order (2^53 + 1 + 1 is 2^53 added left to right).
  ExactSum a = SumOf({1.0, kTwo53, 1.0});
  EXPECT_EQ(a, SumOf({kTwo53, 1.0, 1.0}));

  // One rounding at the end, halves to even.
  const struct {
    std::vector<double> values;
    double rounded;
  } cases[] = {
      {{kTwo53, 1.0, 1.0}, kTwo53 + 2},                   // added one by one: 2^53
      {{kTwo53, 1.0}, kTwo53},                            // a half: to even
      {{kTwo53, 1.0, std::ldexp(1.0, -60)}, kTwo53 + 2},  // above the half
      {{kTwo53 + 2, 1.0}, kTwo53 + 4},                    // a half: to even, upwards
      {{kSmallest, kSmallest, kSmallest}, 3 * kSmallest},
      {{0.1, 0.2}, 0.30000000000000004},
      {{}, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SumOf(c.values).Rounded(), c.rounded) << c.values.size() << " values";
  }
}

TEST(ExactSum, SquaresAndCountsAreExact) {
  const double x = 1.0 + std::ldexp(1.0, -52);
  ExactSum square;
  square.AddSquare(x);
  // x² = 1 + 2^-51 + 2^-104: the last bit is kept, and lost only in the rounding.
  EXPECT_EQ(square.HexText(), "0x1.00000000000020000000000001p+0");
  EXPECT_EQ(square.Rounded(), 1.0 + std::ldexp(1.0, -51));

  // A count is the same as that many additions, across the halves the count is cut into.
  for (const uint32_t count : {1U, 3U, 65535U, 65536U, 70001U}) {
    ExactSum once;
    once.Add(0.7, count);
    once.AddSquare(0.3, count);
    ExactSum oneByOne;
    for (uint32_t i = 0; i < count; ++i) {
      oneByOne.Add(0.7);
      oneByOne.AddSquare(0.3);
    }
    EXPECT_EQ(once, oneByOne) << count;
  }
  // The squares of the smallest and the largest doubles are inside the range.
  ExactSum extremes;
  extremes.AddSquare(kSmallest);
  EXPECT_EQ(extremes.HexText(), "0x1p-2148");
  EXPECT_EQ(extremes.Rounded(), 0.0);
  extremes.AddSquare(std::numeric_limits<double>::max());
  EXPECT_EQ(extremes.Rounded(), std::numeric_limits<double>::infinity());
}

// Values far from zero and close together, where Σx²/n - mean² loses every digit.
TEST(ExactSum, SpreadOfCloseValuesFromTheExactNumerator) {
  const struct {
    std::vector<double> values;
    double variance;
  } cases[] = {
      {{1e8 + 1, 1e8 + 2, 1e8 + 3}, 2.0 / 3},
      {{5.5}, 0.0},
      {{0.25, 0.25, 0.75, 0.75}, 0.0625},
  };
  for (const auto& c : cases) {
    ExactSum sum;
    ExactSum squares;
    for (const double v : c.values) {
      sum.Add(v);
      squares.AddSquare(v);
    }
    const auto n = static_cast<int64_t>(c.values.size());
    EXPECT_DOUBLE_EQ(squares.SpreadAbout(sum, n), c.variance) << c.values.front();
  }
  // Sums that no values have (Σx² too small for Σx) give no negative variance.
  ExactSum sum;
  sum.Add(10);
  ExactSum squares;
  squares.AddSquare(1);
  EXPECT_EQ(squares.SpreadAbout(sum, 2), 0.0);
}

TEST(ExactSum, TextReadsBackExactlyAndOnlyInItsOwnForm) {
  std::vector<ExactSum> sums(4);
  sums[1].Add(12);
  sums[2].Add(0.1, 7);
  sums[2].AddSquare(1e-200);
  sums[3].Add(1e300);
  sums[3].Add(kSmallest);
  EXPECT_EQ(sums[0].HexText(), "0x0p+0");
  EXPECT_EQ(sums[1].HexText(), "0x1.8p+3");
  for (const ExactSum& s : sums) {
    const std::string text = s.HexText();
    const std::optional<ExactSum> back = ExactSum::Parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, s) << text;
    // C reads the same text to the same nearest double.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), s.Rounded()) << text;
  }
  for (const char* text :
       {"", "0x", "0x1p", "0x1.8p3", "0x1.80p+3", "0x1.8P+3", "0X1.8p+3", "0x3p+2", "0x1.8p+03",
        "0x1.p+3", "0x1.8p-0", "0x0.8p+4", "12", "0x1.gp+0", "0x1p+5000", "0x1p-3000", "0x1p+99999",
        "-0x1p+0", "0x1.8p+3 "}) {
    EXPECT_FALSE(ExactSum::Parse(text)) << text;
  }
}

}  // namespace
