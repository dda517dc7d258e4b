// The dense-gas prediction of collisions per interval: packing fraction, Enskog factor, disc
// collisions and wall bounces against values worked out by hand from their formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/Fit.h"
#include "run/DenseGasLaw.h"

namespace {

struct GasCase {
  std::string name;
  int n;
  double radius;
  double length;
  // Worked out separately: φ = nπr²/4, g = (1 − 7φ/16)/(1 − φ)², the box's factors
  // (n − 1)/n, g(φ/(1 − r)²)/(g(φ)(1 − r)²) and 1 − 4σ/(πa) − 8Jρσ³/a (σ = 2r, a = 2 − 2r,
  // ρ = (n − 1)/a², J = 5/6 − 16/(9π)), discs √2·L·r·n·g times the three, walls
  // 2L/(π(1 − r))·(1 + 2φg).
  double phi;
  double g;
  double confinement;
  double wallContact;
  double discs;
  double walls;
};

class DenseGasLawTest : public testing::TestWithParam<GasCase> {};

TEST_P(DenseGasLawTest, MatchesTheWorkedValues) {
  const GasCase& c = GetParam();
  constexpr double kRelative = 1e-13;
  EXPECT_NEAR(PackingFraction(c.n, c.radius), c.phi, kRelative * (c.phi + 1e-300));
  EXPECT_NEAR(EnskogFactor(c.phi), c.g, kRelative * c.g);
  if (c.n > 0) {
    EXPECT_DOUBLE_EQ(OtherDiscsFactor(c.n), (c.n - 1.0) / c.n);
    EXPECT_NEAR(ConfinementFactor(c.n, c.radius), c.confinement, kRelative);
    EXPECT_NEAR(WallContactFactor(c.n, c.radius), c.wallContact, kRelative);
  }
  EXPECT_NEAR(PredictedDiscCollisions(c.n, c.radius, c.length), c.discs,
              kRelative * (c.discs + 1e-300));
  EXPECT_NEAR(PredictedWallBounces(c.n, c.radius, c.length), c.walls, kRelative * c.walls);
  EXPECT_NEAR(PredictedCollisions(c.n, c.radius, c.length), c.discs + c.walls,
              kRelative * (c.discs + c.walls));
}

INSTANTIATE_TEST_SUITE_P(
    Gases, DenseGasLawTest,
    testing::Values(
        // The window's first run: the law's 1.485 raised by 17 % to 1.74 by g, to 1.77 by the
        // box (×0.990, ×1.087, ×0.944), plus 0.24 bounces.
        GasCase{"window_defaults", 100, 0.035, 0.3, 0.09621127501618744, 1.1727076707291302,
                1.0874004892164952, 0.9437141131389365, 1.7691278991413062, 0.24257299337779273},
        // Dilute: g is nearly 1, the disc collisions nearly the law.
        GasCase{"dilute_350_discs", 350, 0.005, 0.3, 0.006872233929727673, 1.0108391037239273,
                1.0101856687053, 0.9935070573856418, 0.751079446055124, 0.19461244659050222},
        // No other disc: only the free particle's bounces, 2L/(π(1 − r)).
        GasCase{"lone_tracer", 0, 0.035, 0.3, 0.0, 1.0, 0.0, 0.0, 0.0, 0.19791288260132064}),
    [](const testing::TestParamInfo<GasCase>& info) { return info.param.name; });

// The disc part stays the window's law times g and the box's factors, whatever the factors'
// order in the law; a single disc meets no other.
TEST(DenseGasLaw, DiscPartIsTheWindowLawTimesGAndTheBox) {
  const double g = EnskogFactor(PackingFraction(100, 0.035));
  EXPECT_DOUBLE_EQ(PredictedDiscCollisions(100, 0.035, 0.3),
                   WindowLambda(100, 0.3, 0.035) * g * OtherDiscsFactor(100) *
                       ConfinementFactor(100, 0.035) * WallContactFactor(100, 0.035));
  EXPECT_GT(g, 1.17);
  EXPECT_LT(g, 1.18);
  EXPECT_EQ(PredictedDiscCollisions(1, 0.035, 0.3), 0.0);
}

}  // namespace
