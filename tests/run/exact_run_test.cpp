// A run of the exact dynamics: the stepped run's draws and first pass, then no overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "model/Random.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"
#include "stats/BrokenLine.h"

namespace {

// The same seed places the same discs with the same velocities in both dynamics, and the
// tracer's record starts with the same points: its start and the first pass's contacts.
TEST(ExactRun, SameDrawsAndFirstPassAsTheSteppedRun) {
  SeededRandom a(17);
  SeededRandom b(17);
  SimulationRun stepped(kDefaultDiscCount, kDefaultRadius, kDefaultIntervalLength,
                        kDefaultGroupSize, kDefaultSpeed, a);
  SimulationRun exact(kDefaultDiscCount, kDefaultRadius, kDefaultIntervalLength, kDefaultGroupSize,
                      kDefaultSpeed, b, Dynamics::kExact);
  EXPECT_EQ(stepped.Motion(), Dynamics::kStepped);
  EXPECT_EQ(exact.Motion(), Dynamics::kExact);
  EXPECT_EQ(stepped.ExactGas(), nullptr);
  ASSERT_NE(exact.ExactGas(), nullptr);
  EXPECT_GT(exact.ExactGas()->OverlappingPairs(), 0u) << "uniform centres overlap at the start";
  ASSERT_EQ(stepped.model.discs.size(), exact.model.discs.size());
  for (std::size_t i = 0; i < stepped.model.discs.size(); ++i) {
    EXPECT_EQ(stepped.model.discs[i].pos.x, exact.model.discs[i].pos.x) << i;
    EXPECT_EQ(stepped.model.discs[i].pos.y, exact.model.discs[i].pos.y) << i;
  }
  stepped.model.Update();  // the stepped run's first pass, before any disc moves
  for (std::size_t i = 0; i < stepped.model.discs.size(); ++i) {
    EXPECT_EQ(stepped.model.discs[i].vel.x, exact.model.discs[i].vel.x) << i;
    EXPECT_EQ(stepped.model.discs[i].vel.y, exact.model.discs[i].vel.y) << i;
  }
  EXPECT_EQ(stepped.Tracer().trajectory.size(), exact.Tracer().trajectory.size());
  EXPECT_EQ(stepped.Tracer().pointKinds, exact.Tracer().pointKinds);
}

// Once the pairs of the start are apart, no two discs overlap at the end of any step, every
// disc stays in the box, the energy stays, and each step is kStepMs of simulated time.
TEST(ExactRun, NoOverlapOnceTheStartIsResolved) {
  SeededRandom random(5);
  SimulationRun run(kDefaultDiscCount, kDefaultRadius, kDefaultIntervalLength, kDefaultGroupSize,
                    kDefaultSpeed, random, Dynamics::kExact);
  double energy = 0;
  for (const Particle& p : run.model.discs) energy += VecSqrLen(p.vel);
  int64_t step = 0;
  for (; step < 2000 && run.ExactGas()->OverlappingPairs() > 0; ++step) run.Advance(kStepMs);
  ASSERT_EQ(run.ExactGas()->OverlappingPairs(), 0u) << "the start is resolved within 30 s";
  const double contact = 2 * kDefaultRadius * (1 - 1e-12);
  int64_t overlaps = 0;
  for (int64_t k = 0; k < 1000; ++k, ++step) {
    run.Advance(kStepMs);
    const auto& discs = run.model.discs;
    for (std::size_t i = 0; i < discs.size(); ++i) {
      EXPECT_LE(std::fabs(discs[i].pos.x), 1 + 1e-12);
      EXPECT_LE(std::fabs(discs[i].pos.y), 1 + 1e-12);
      for (std::size_t j = i + 1; j < discs.size(); ++j) {
        if (VecLen(VecSub(discs[i].pos, discs[j].pos)) < contact) ++overlaps;
      }
    }
  }
  EXPECT_EQ(overlaps, 0);
  EXPECT_DOUBLE_EQ(run.ExactGas()->Now(), static_cast<double>(step) * kStepMs / 1000);
  double after = 0;
  for (const Particle& p : run.model.discs) after += VecSqrLen(p.vel);
  EXPECT_NEAR(after, energy, 1e-12 * energy);
  EXPECT_GT(run.Tracer().trajectory.size(), 20u);
}

// Disc collisions per interval over `runs` runs of 300 s at the defaults, seeds 1, 2, ...
double DiscCollisionsPerInterval(Dynamics dynamics, int32_t runs) {
  int64_t intervals = 0;
  int64_t discCollisions = 0;
  for (int32_t k = 1; k <= runs; ++k) {
    SeededRandom random(static_cast<uint64_t>(k));
    SimulationRun run(kDefaultDiscCount, kDefaultRadius, kDefaultIntervalLength, kDefaultGroupSize,
                      kDefaultSpeed, random, dynamics);
    for (int32_t s = 0; s < 20000; ++s) run.Advance(kStepMs);
    const auto lines = run.BuildIntervals();
    intervals += static_cast<int64_t>(lines->size());
    for (const BrokenLine& line : *lines) discCollisions += line.collisions - line.wallBounces;
  }
  return static_cast<double>(discCollisions) / static_cast<double>(intervals);
}

// At the defaults the exact gas meets the dilute law sqrt(2) L r N times the Enskog factor
// g = (1 - 7 phi / 16) / (1 - phi)^2, phi = N pi r^2 / 4, within 3% (some 11 000 intervals: a
// statistical error near 0.8%); the stepped gas, which loses contacts between its steps,
// meets fewer.
TEST(ExactRun, DiscCollisionsMeetTheEnskogLawAtTheDefaults) {
  constexpr int32_t kRuns = 15;
  const double n = kDefaultDiscCount;
  const double r = kDefaultRadius;
  const double phi = n * M_PI * r * r / 4;
  const double g = (1 - 7 * phi / 16) / ((1 - phi) * (1 - phi));
  const double law = std::sqrt(2.0) * kDefaultIntervalLength * r * n * g;
  const double exact = DiscCollisionsPerInterval(Dynamics::kExact, kRuns);
  EXPECT_NEAR(exact / law, 1, 0.03) << exact << " against " << law;
  const double stepped = DiscCollisionsPerInterval(Dynamics::kStepped, kRuns);
  EXPECT_LT(stepped, exact);
}

}  // namespace
