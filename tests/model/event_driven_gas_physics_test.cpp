// The exact gas at scale: conservation and no overlap at every event, and the dilute-gas laws.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <vector>

#include "model/CollisionModel.h"
#include "model/ContactFlags.h"
#include "model/Random.h"
#include "model/exact/EventDrivenGas.h"

namespace {

// side x side discs of radius r on a square lattice, none touching another or a wall, with
// velocity components uniform in [-1, 1).
std::vector<Particle> LatticeGas(int32_t side, double r, uint64_t seed) {
  SeededRandom random(seed);
  std::vector<Particle> discs;
  const double pitch = 2.0 / side;
  for (int32_t k = 0; k < side * side; ++k) {
    const double x = -1 + pitch * (k % side + 0.5);
    const double y = -1 + pitch * (k / side + 0.5);
    const double vx = 2 * random.NextUniform() - 1;
    const double vy = 2 * random.NextUniform() - 1;
    discs.emplace_back(MakeVector(x, y), vx, vy, r, k);
  }
  discs[0].isTracer = true;
  return discs;
}

// Each collision keeps the pair's energy and momentum to rounding; at every event no two discs
// overlap beyond rounding, the colliding pair is at contact distance and a bouncing disc at
// its wall's reach.
TEST(ExactGasInvariants, ConservationAndNoOverlapAtEveryEvent) {
  const double r = 0.04;
  std::vector<Particle> discs = LatticeGas(8, r, 3);
  std::vector<Vector> before;
  for (const Particle& p : discs) before.push_back(p.vel);
  EventDrivenGas gas(discs, {});
  int64_t worstOverlapEvents = 0;
  double worstExchange = 0;
  gas.onEvent = [&](const GasEvent& e) {
    const auto a = static_cast<std::size_t>(e.a);
    if (e.kind == EventKind::kDisc) {
      const auto b = static_cast<std::size_t>(e.b);
      const Vector va = discs[a].vel;
      const Vector vb = discs[b].vel;
      const double energyBefore = VecSqrLen(before[a]) + VecSqrLen(before[b]);
      const double energyAfter = VecSqrLen(va) + VecSqrLen(vb);
      const double tolerance = 8 * DBL_EPSILON * (energyBefore + 1);
      EXPECT_NEAR(energyAfter, energyBefore, tolerance);
      EXPECT_NEAR(va.x + vb.x, before[a].x + before[b].x, tolerance);
      EXPECT_NEAR(va.y + vb.y, before[a].y + before[b].y, tolerance);
      worstExchange = std::max(worstExchange, std::fabs(energyAfter - energyBefore));
      EXPECT_NEAR(VecLen(VecSub(discs[a].pos, discs[b].pos)), 2 * r, 1e-12);
      before[b] = vb;
    }
    if (e.kind == EventKind::kWall) {
      const double u = e.b <= kRightWall ? discs[a].pos.x : discs[a].pos.y;
      EXPECT_NEAR(std::fabs(u), 1 - r, 1e-12);
    }
    before[a] = discs[a].vel;
    for (int32_t i = 0; i < static_cast<int32_t>(discs.size()); ++i) {
      const Vector pi = gas.PositionAt(i, e.time);
      for (int32_t j = i + 1; j < static_cast<int32_t>(discs.size()); ++j) {
        if (VecLen(VecSub(gas.PositionAt(j, e.time), pi)) < 2 * r * (1 - 1e-12)) {
          ++worstOverlapEvents;
        }
      }
    }
  };
  gas.AdvanceTo(20);
  EXPECT_GT(gas.Counts().discCollisions, 1000) << "the test must see many collisions";
  EXPECT_GT(gas.Counts().wallBounces, 100);
  EXPECT_EQ(worstOverlapEvents, 0);
  EXPECT_LE(worstExchange, 8 * DBL_EPSILON * 3);
}

// A start with overlapping discs, resolved by the stepped gas's first pass: at every event
// after it, the only overlapping pairs are those of the start that are not yet apart, and once
// apart a pair never overlaps again.
TEST(ExactGasInvariants, OnlyTheStartsPairsOverlapAndOnlyUntilApart) {
  const double r = 0.035;
  SeededRandom random(8);
  std::vector<Particle> drawn;
  for (int32_t i = 0; i < 100; ++i) {
    const double vx = 2 * random.NextUniform() - 1;
    const double vy = 2 * random.NextUniform() - 1;
    const double x = 2 * random.NextUniform() - 1;
    const double y = 2 * random.NextUniform() - 1;
    drawn.emplace_back(MakeVector(x, y), vx, vy, r, i);
  }
  CollisionModel first(drawn);
  first.Update();
  std::vector<Particle> discs = first.discs;
  const std::vector<uint64_t>& start = first.contacts.Pairs();
  ASSERT_GT(start.size(), 5u);
  std::set<uint64_t> stillOverlapping(start.begin(), start.end());
  EventDrivenGas gas(discs, start);
  int64_t strayOverlaps = 0;
  int64_t aparts = 0;
  gas.onEvent = [&](const GasEvent& e) {
    if (e.kind == EventKind::kApart) {
      ++aparts;
      EXPECT_EQ(stillOverlapping.erase(ContactFlags::Key(e.a, e.b)), 1u);
    }
    for (int32_t i = 0; i < 100; ++i) {
      const Vector pi = gas.PositionAt(i, e.time);
      for (int32_t j = i + 1; j < 100; ++j) {
        const bool near = VecLen(VecSub(gas.PositionAt(j, e.time), pi)) < 2 * r * (1 - 1e-12);
        if (near && stillOverlapping.count(ContactFlags::Key(i, j)) == 0) ++strayOverlaps;
      }
    }
  };
  gas.AdvanceTo(10);
  EXPECT_EQ(strayOverlaps, 0);
  EXPECT_EQ(aparts,
            static_cast<int64_t>(start.size()) - static_cast<int64_t>(stillOverlapping.size()));
  EXPECT_EQ(gas.OverlappingPairs(), stillOverlapping.size());
  EXPECT_TRUE(stillOverlapping.empty()) << "10 s part every pair of the start";
  EXPECT_GT(gas.Counts().discCollisions, 1000);
}

// A dilute gas: the collision rate per disc is sqrt(2) n sigma <v> with the cross-section
// sigma = 4 r (a centre within 2 r on either side of the path), n the density of centres over
// the area they can reach, (2 - 2 r)^2, and <v> of the Maxwell law that the gas relaxes to,
// sqrt(pi <v^2> / 4); the free paths between disc collisions follow exp(-s / l), l the mean.
TEST(ExactGasLaws, DiluteRateAndExponentialFreePaths) {
  const double r = 0.004;
  std::vector<Particle> discs = LatticeGas(15, r, 11);
  const auto n = static_cast<double>(discs.size());
  double squares = 0;
  for (const Particle& p : discs) squares += VecSqrLen(p.vel);
  const double meanSpeed = std::sqrt(M_PI * squares / n / 4);
  EventDrivenGas gas(discs, {});
  gas.AdvanceTo(20);  // relaxing from the square law of the start to Maxwell's
  const int64_t collisionsBefore = gas.Counts().discCollisions;
  std::vector<double> lastCollision(discs.size(), -1);
  std::vector<double> speedSince(discs.size(), 0);
  std::vector<double> freePaths;
  gas.onEvent = [&](const GasEvent& e) {
    if (e.kind != EventKind::kDisc) return;
    for (const int32_t i : {e.a, e.b}) {
      const auto k = static_cast<std::size_t>(i);
      // The path since the last collision: its time times the speed along it, which walls do
      // not change. The disc already has its new velocity here.
      if (lastCollision[k] >= 0) freePaths.push_back((e.time - lastCollision[k]) * speedSince[k]);
      lastCollision[k] = e.time;
      speedSince[k] = VecLen(discs[k].vel);
    }
  };
  const double seconds = 200;
  gas.AdvanceTo(20 + seconds);
  const double collisions = static_cast<double>(gas.Counts().discCollisions - collisionsBefore);
  const double density = n / ((2 - 2 * r) * (2 - 2 * r));
  const double phi = n * M_PI * r * r / 4;
  const double enskog = (1 - 7 * phi / 16) / ((1 - phi) * (1 - phi));
  const double expected = std::sqrt(2.0) * density * 4 * r * meanSpeed * enskog;
  const double measured = 2 * collisions / n / seconds;
  EXPECT_NEAR(measured / expected, 1, 0.03) << measured << " against " << expected;

  // The mean free path is <v> over the rate per disc. Free paths of a Maxwell gas are not
  // exactly exponential (a fast disc goes further between collisions: some 4% fewer paths
  // beyond half and beyond one mean, more in the far tail); the survival at a few multiples of
  // the mean stays within some hundredths of exp(-k).
  ASSERT_GT(freePaths.size(), 10000u);
  double mean = 0;
  for (const double s : freePaths) mean += s;
  mean /= static_cast<double>(freePaths.size());
  EXPECT_NEAR(mean * expected / meanSpeed, 1, 0.03) << mean;
  for (const double k : {0.5, 1.0, 2.0, 3.0}) {
    double beyond = 0;
    for (const double s : freePaths) beyond += s > k * mean ? 1 : 0;
    const double survival = beyond / static_cast<double>(freePaths.size());
    EXPECT_NEAR(survival, std::exp(-k), 0.05) << k;
  }
}

}  // namespace
