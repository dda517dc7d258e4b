// Properties of random runs: exchanges conserve momentum and energy, nothing turns NaN, and no
// disc gets farther beyond a wall than one step carries it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestScale.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

constexpr double kStepS = kStepMs / 1000;

// Discs well inside the box, so that one pass only exchanges between pairs.
TEST(PropertiesTest, PassConservesMomentumAndEnergy) {
  SeededRandom random(42);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<Particle> discs;
    for (int32_t i = 0; i < 40; ++i) {
      const double x = 1.2 * random.NextUniform() - 0.6;
      const double y = 1.2 * random.NextUniform() - 0.6;
      discs.emplace_back(MakeVector(x, y), 2 * random.NextUniform() - 1,
                         2 * random.NextUniform() - 1, 0.08, i);
    }
    CollisionModel m(std::move(discs));
    double px = 0, py = 0, e = 0;
    for (const Particle& p : m.discs) {
      px += p.vel.x;
      py += p.vel.y;
      e += VecSqrLen(p.vel);
    }
    m.Update();
    ASSERT_GT(m.contacts.CountSet(), 0u);
    double qx = 0, qy = 0, f = 0;
    for (const Particle& p : m.discs) {
      qx += p.vel.x;
      qy += p.vel.y;
      f += VecSqrLen(p.vel);
    }
    EXPECT_NEAR(qx, px, 1e-12);
    EXPECT_NEAR(qy, py, 1e-12);
    EXPECT_NEAR(f, e, 1e-12);
  }
}

struct RunCase {
  std::string name;
  int32_t n;
  double radius;
  double speed;
  int steps;
  uint64_t seed;
};

class ContainmentTest : public ::testing::TestWithParam<RunCase> {};

// The window's smallest radius with full speed makes discs jump over a wall's reach; they must
// still come back.
TEST_P(ContainmentTest, NoNaNAndNoDiscEscapes) {
  const RunCase& c = GetParam();
  SeededRandom random(c.seed);
  SimulationRun run(c.n, c.radius, 0.3, 2, c.speed, random);
  for (int step = 0, steps = ScaledSteps(c.steps); step < steps; ++step) {
    run.Advance(kStepMs);
    for (const Particle& p : run.model.discs) {
      ASSERT_FALSE(std::isnan(p.vel.x) || std::isnan(p.vel.y)) << "step " << step;
      ASSERT_LT(std::fabs(p.pos.x), 1 + p.radius + std::fabs(p.vel.x) * kStepS)
          << "disc " << p.index << " step " << step;
      ASSERT_LT(std::fabs(p.pos.y), 1 + p.radius + std::fabs(p.vel.y) * kStepS)
          << "disc " << p.index << " step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ContainmentTest,
                         ::testing::Values(RunCase{"Defaults", 100, 0.035, 1.0, 20000, 1},
                                           RunCase{"SmallFast350", 350, 0.01, 1.0, 20000, 2},
                                           RunCase{"SmallFast350b", 350, 0.01, 1.0, 20000, 3},
                                           RunCase{"Two", 2, 0.035, 1.0, 20000, 4},
                                           RunCase{"SlowDense", 140, 0.025, 0.0001, 2000, 5}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
