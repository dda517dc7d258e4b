// The shortest text of a real written without std::to_chars (as the WebAssembly build writes its
// JSON) against std::to_chars itself: the saved figures of the web page and of the desktop are
// the same bytes only if the two agree on every double.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "report/Writers.h"

namespace {

std::string StandardText(double v) {
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  EXPECT_EQ(ec, std::errc());
  return std::string(buf, end);
}

// Where the forms change (fixed against exponent, whole numbers written exactly), the ends of
// the doubles and the figures the JSON holds.
TEST(ShortestNumberText, EqualsToCharsAtTheFormsEdges) {
  const std::vector<double> cases = {0.0,
                                     -0.0,
                                     1.0,
                                     -1.0,
                                     0.1,
                                     0.3,
                                     2.5,
                                     100,
                                     1e15,
                                     1e16,
                                     1.5e16,
                                     123456789012345678.0,
                                     9007199254740993.0,
                                     1e21,
                                     1e22,
                                     1.2345e20,
                                     1e-4,
                                     1e-5,
                                     0.001234,
                                     1.5e-7,
                                     3e100,
                                     1e300,
                                     5e-324,
                                     std::numeric_limits<double>::min(),
                                     std::numeric_limits<double>::max(),
                                     0.035,
                                     0.3,
                                     0.0001,
                                     1.0 / 3,
                                     2.0 / 3,
                                     4.949747468305833};
  for (const double v : cases) EXPECT_EQ(ShortestNumberText(v), StandardText(v)) << v;
}

// Every bit pattern is a double as likely as any other; magnitudes spread evenly over the
// figures' range.
TEST(ShortestNumberText, EqualsToCharsOnRandomDoubles) {
  std::mt19937_64 bits(20270102);
  std::uniform_real_distribution<double> decade(-30, 30);
  int differing = 0;
  constexpr int kDraws = 30000;
  for (int i = 0; i < kDraws && differing < 5; ++i) {
    const uint64_t word = bits();
    double v = 0;
    std::memcpy(&v, &word, sizeof v);
    for (const double u : {v, std::pow(10.0, decade(bits))}) {
      if (!std::isfinite(u)) continue;
      const std::string mine = ShortestNumberText(u);
      const std::string standard = StandardText(u);
      if (mine != standard) {
        ++differing;
        ADD_FAILURE() << mine << " for " << standard;
      }
    }
  }
}

}  // namespace
