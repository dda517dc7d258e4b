// The dense-gas prediction of collisions per interval: packing fraction, Enskog factor, disc
// collisions and wall bounces against values worked out by hand from their formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/DenseGasLaw.h"
#include "report/Fit.h"

namespace {

struct GasCase {
  std::string name;
  int n;
  double radius;
  double length;
  // Worked out separately: φ = nπr²/4, g = (1 − 7φ/16)/(1 − φ)², discs √2·L·r·n·g,
  // walls 2L/(π(1 − r))·(1 + 2φg).
  double phi;
  double g;
  double discs;
  double walls;
};

class DenseGasLawTest : public testing::TestWithParam<GasCase> {};

TEST_P(DenseGasLawTest, MatchesTheWorkedValues) {
  const GasCase& c = GetParam();
  constexpr double kRelative = 1e-13;
  EXPECT_NEAR(PackingFraction(c.n, c.radius), c.phi, kRelative * (c.phi + 1e-300));
  EXPECT_NEAR(EnskogFactor(c.phi), c.g, kRelative * c.g);
  EXPECT_NEAR(PredictedDiscCollisions(c.n, c.radius, c.length), c.discs,
              kRelative * (c.discs + 1e-300));
  EXPECT_NEAR(PredictedWallBounces(c.n, c.radius, c.length), c.walls, kRelative * c.walls);
  EXPECT_NEAR(PredictedCollisions(c.n, c.radius, c.length), c.discs + c.walls,
              kRelative * (c.discs + c.walls));
}

INSTANTIATE_TEST_SUITE_P(
    Gases, DenseGasLawTest,
    testing::Values(
        // The window's first run: the law's 1.485 raised by 17 % to 1.74, plus 0.24 bounces.
        GasCase{"window_defaults", 100, 0.035, 0.3, 0.09621127501618744, 1.1727076707291302,
                1.7413820472763029, 0.24257299337779273},
        // Dilute: g is nearly 1, the disc collisions nearly the law.
        GasCase{"dilute_350_discs", 350, 0.005, 0.3, 0.006872233929727673, 1.0108391037239273,
                0.7505097441783068, 0.19461244659050222},
        // No other disc: only the free particle's bounces, 2L/(π(1 − r)).
        GasCase{"lone_tracer", 0, 0.035, 0.3, 0.0, 1.0, 0.0, 0.19791288260132064}),
    [](const testing::TestParamInfo<GasCase>& info) { return info.param.name; });

// The disc part stays the window's law times g, whatever the factors' order in the law.
TEST(DenseGasLaw, DiscPartIsTheWindowLawTimesG) {
  const double g = EnskogFactor(PackingFraction(100, 0.035));
  EXPECT_DOUBLE_EQ(PredictedDiscCollisions(100, 0.035, 0.3), WindowLambda(100, 0.3, 0.035) * g);
  EXPECT_GT(g, 1.17);
  EXPECT_LT(g, 1.18);
}

}  // namespace
