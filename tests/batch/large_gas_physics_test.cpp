// The exact gas at the headless tool's research size, 100 000 discs, through the run the tool
// builds: it sets up, resolves its start, and meets the dense-gas law for its collision rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "model/Random.h"
#include "run/DenseGasLaw.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

// 100 000 discs of r = 0.001 (area fraction 0.079), every disc a tracer as good as the first:
// all the gas's collisions (two discs each) and bounces over all its discs' path, the speeds
// summed at the end of each step. After 0.1 s (some 13 collision times, for the start's square
// law of velocities to become Maxwell's) 0.1 s more hold some 600 000 collisions: a
// statistical error near 0.15 %, against the law within 1 %.
TEST(LargeExactGas, HundredThousandDiscsMeetTheDenseGasLaw) {
  constexpr int32_t kDiscs = 100000;
  constexpr double kRadius = 0.001;
  constexpr int64_t kSettleSteps = 7;   // 0.105 s
  constexpr int64_t kMeasureSteps = 7;  // 0.105 s
  SeededRandom random(2027);
  SimulationRun run(kDiscs, kRadius, 0.3, 2, 1.0, random, Dynamics::kExact);
  for (int64_t step = 0; step < kSettleSteps; ++step) run.Advance(kStepMs);
  EXPECT_EQ(run.ExactGas()->OverlappingPairs(), 0u) << "the start's pairs are apart by now";
  const GasCounts before = run.ExactGas()->Counts();
  double path = 0;
  for (int64_t step = 0; step < kMeasureSteps; ++step) {
    run.Advance(kStepMs);
    for (const Particle& p : run.model.discs) path += VecLen(p.vel) * (kStepMs / 1000);
  }
  const GasCounts& after = run.ExactGas()->Counts();
  const auto discs = static_cast<double>(2 * (after.discCollisions - before.discCollisions));
  const auto walls = static_cast<double>(after.wallBounces - before.wallBounces);
  ASSERT_GT(discs, 1e6);
  EXPECT_NEAR(discs / path / PredictedDiscCollisions(kDiscs, kRadius, 1.0), 1, 0.01);
  EXPECT_NEAR((discs + walls) / path / PredictedCollisions(kDiscs, kRadius, 1.0), 1, 0.01);
  for (const Particle& p : run.model.discs) {
    ASSERT_LE(std::fabs(p.pos.x), 1 + 1e-12);
    ASSERT_LE(std::fabs(p.pos.y), 1 + 1e-12);
  }
}

}  // namespace
