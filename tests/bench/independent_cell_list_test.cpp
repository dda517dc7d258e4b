// The benchmarks' independent cell-list pass does the model's work: the same pairs in contact
// at every pass and the same gas bit for bit, so that its times compare equal work.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "IndependentCellList.h"
#include "model/CollisionModel.h"
#include "model/Random.h"
#include "run/SimulationRun.h"

namespace {

constexpr double kDt = 0.015;

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Steps the model and the yardstick side by side from the same discs: after every pass the
// same sorted pairs in contact, at the end the same centres and velocities bit for bit and the
// same count of the tracer's collisions.
void ExpectSameGas(std::vector<Particle> start, int steps) {
  start.front().isTracer = true;
  IndependentCellList peer(start);
  CollisionModel model(start);
  for (int s = 0; s < steps; ++s) {
    model.Update();
    peer.Pass();
    ASSERT_EQ(peer.Contacts(), model.contacts.Pairs()) << "pass " << s;
    model.Move(kDt);
    peer.Move(kDt);
  }
  const std::vector<Particle> ours = peer.Discs();
  const std::vector<Particle>& theirs = model.discs;
  ASSERT_EQ(ours.size(), theirs.size());
  for (std::size_t k = 0; k < ours.size(); ++k) {
    ASSERT_TRUE(
        SameBits(ours[k].pos.x, theirs[k].pos.x) && SameBits(ours[k].pos.y, theirs[k].pos.y) &&
        SameBits(ours[k].vel.x, theirs[k].vel.x) && SameBits(ours[k].vel.y, theirs[k].vel.y))
        << "disc " << k;
  }
  EXPECT_EQ(peer.Recorded(), model.discs.front().trajectory.size());
}

std::vector<Particle> RunDiscs(int32_t n, double radius, uint64_t seed) {
  SeededRandom random(seed);
  const SimulationRun run(n, radius, 0.3, 2, 1, random);
  std::vector<Particle> discs = run.model.discs;
  for (Particle& p : discs) {
    p.trajectory.clear();
    p.pointKinds.clear();
  }
  return discs;
}

struct GasCase {
  const char* name;
  int32_t n;
  double radius;
  int steps;
};

void PrintTo(const GasCase& c, std::ostream* out) {
  *out << c.name;
}

class IndependentCellListGas : public testing::TestWithParam<GasCase> {};

// The window's gas (the sweep's size), a dense one (the grid's), and a large dilute one, where
// the model's grid takes its larger cells.
INSTANTIATE_TEST_SUITE_P(Sizes, IndependentCellListGas,
                         testing::Values(GasCase{"window", 350, 0.01, 600},
                                         GasCase{"dense", 3000, 0.008, 200},
                                         GasCase{"large", 60000, 0.001, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(IndependentCellListGas, FindsTheModelsContactsAndMovesTheSameGas) {
  const GasCase& c = GetParam();
  ExpectSameGas(RunDiscs(c.n, c.radius, 20270102 + static_cast<uint64_t>(c.n)), c.steps);
}

// The edges of both: discs beyond the walls and in the corners, a cluster of three in mutual
// contact, coincident centres, and unequal radii.
TEST(IndependentCellListEdges, WallsCornersClustersAndUnequalRadii) {
  std::vector<Particle> discs;
  const auto add = [&](double x, double y, double vx, double vy, double r) {
    discs.emplace_back(Vector{x, y}, vx, vy, r, static_cast<int32_t>(discs.size()));
  };
  add(-0.995, -0.995, -1, -1, 0.01);  // the tracer, in a corner heading into it
  add(1.02, 0.3, 0.5, 0, 0.01);       // beyond the right wall
  add(0.2, -1.01, 0, -0.4, 0.02);     // beyond the bottom wall
  add(0.0, 0.0, 1, 0, 0.02);          // three in mutual contact
  add(0.03, 0.0, -1, 0, 0.02);
  add(0.015, 0.025, 0, -1, 0.02);
  add(-0.5, 0.5, 1, 1, 0.01);  // coincident centres
  add(-0.5, 0.5, -1, 0, 0.01);
  add(-0.985, -0.99, 0.3, -0.2, 0.03);  // touching the tracer in the corner
  SeededRandom random(7);
  while (discs.size() < 200) {
    add(2 * random.NextUniform() - 1, 2 * random.NextUniform() - 1, 2 * random.NextUniform() - 1,
        2 * random.NextUniform() - 1, 0.004 + 0.01 * random.NextUniform());
  }
  ExpectSameGas(discs, 400);
}

}  // namespace
