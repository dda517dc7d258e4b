// The benchmarks' independent event-driven gas against the model's exact gas, so that timing
// one beside the other compares two codes that do the same physics: on a small fixture both
// meet the same first collisions and bounces at the same times, and over a long run (long after
// rounding has set their paths apart) they meet collisions at the same rate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../bench/IndependentEventGas.h"
#include "model/Random.h"
#include "model/exact/EventDrivenGas.h"

namespace {

// side x side discs on a square lattice, none touching another or a wall, velocity components
// uniform in [-1, 1).
std::vector<Particle> LatticeGas(int32_t side, double r, uint64_t seed) {
  SeededRandom random(seed);
  std::vector<Particle> discs;
  const double pitch = 2.0 / side;
  for (int32_t k = 0; k < side * side; ++k) {
    const double vx = 2 * random.NextUniform() - 1;
    const double vy = 2 * random.NextUniform() - 1;
    discs.emplace_back(MakeVector(-1 + pitch * (k % side + 0.5), -1 + pitch * (k / side + 0.5)), vx,
                       vy, r, k);
  }
  return discs;
}

std::vector<PeerDisc> PeerCopy(const std::vector<Particle>& discs) {
  std::vector<PeerDisc> copy;
  for (const Particle& p : discs) copy.push_back(PeerDisc{p.pos.x, p.pos.y, p.vel.x, p.vel.y});
  return copy;
}

struct Fixture {
  const char* name;
  int32_t side;
  double radius;
  uint64_t seed;
};

class PeerAgainstExactGas : public ::testing::TestWithParam<Fixture> {};

TEST_P(PeerAgainstExactGas, SameFirstEventsThenTheSameRate) {
  const Fixture& f = GetParam();
  std::vector<Particle> discs = LatticeGas(f.side, f.radius, f.seed);
  IndependentEventGas peer(PeerCopy(discs), f.radius);
  EventDrivenGas gas(discs, {});
  std::vector<PeerCollision> ours;
  gas.onEvent = [&ours](const GasEvent& e) {
    if (e.kind == EventKind::kDisc) ours.push_back(PeerCollision{e.time, e.a, e.b});
    if (e.kind == EventKind::kWall) ours.push_back(PeerCollision{e.time, e.a, -1 - e.b});
  };
  std::vector<PeerCollision> theirs;
  constexpr std::size_t kCompared = 60;
  peer.log = &theirs;
  peer.logLimit = kCompared;
  const double seconds = 100;
  gas.AdvanceTo(seconds);
  peer.AdvanceTo(seconds);
  ASSERT_GE(ours.size(), kCompared);
  ASSERT_EQ(theirs.size(), kCompared);
  for (std::size_t k = 0; k < kCompared; ++k) {
    EXPECT_EQ(theirs[k].a, ours[k].a) << k;
    EXPECT_EQ(theirs[k].b, ours[k].b) << k;
    EXPECT_NEAR(theirs[k].time, ours[k].time, 1e-9) << k;
  }
  // Thousands of collisions each: the totals of two independent histories of the same gas.
  const auto collisions = static_cast<double>(gas.Counts().discCollisions);
  ASSERT_GT(collisions, 5000);
  EXPECT_NEAR(static_cast<double>(peer.Collisions()) / collisions, 1, 0.03);
  EXPECT_NEAR(static_cast<double>(peer.Bounces()) / static_cast<double>(gas.Counts().wallBounces),
              1, 0.03);
  // Energy is kept by both.
  double energy = 0;
  double peerEnergy = 0;
  for (std::size_t i = 0; i < discs.size(); ++i) {
    energy += VecSqrLen(discs[i].vel);
    const PeerDisc& d = peer.Discs()[i];
    peerEnergy += d.vx * d.vx + d.vy * d.vy;
  }
  EXPECT_NEAR(peerEnergy / energy, 1, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Gases, PeerAgainstExactGas,
                         ::testing::Values(Fixture{"Crowded", 8, 0.04, 3},
                                           Fixture{"Dilute", 15, 0.004, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
