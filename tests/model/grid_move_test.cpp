// The grid's move, on one thread or shared among threads, leaves the moved centres to its next
// counting sort: whatever reads or changes the discs in between must see the gas exactly as if
// every disc had moved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model/CollisionModel.h"
#include "model/ReferenceModel.h"

namespace {

constexpr int32_t kDiscs = 1200;
constexpr double kRadius = 0.004;
constexpr double kDt = 0.015;  // seconds: some two cells a step at speed 0.5
constexpr int kSteps = 80;

std::vector<Particle> Gas() {
  std::mt19937_64 random(20270102);
  std::uniform_real_distribution<double> place(-0.99, 0.99);
  std::uniform_real_distribution<double> speed(-0.5, 0.5);
  std::vector<Particle> discs;
  for (int32_t k = 0; k < kDiscs; ++k) {
    const double x = place(random);
    const double y = place(random);
    const double vx = speed(random);
    discs.emplace_back(Vector{x, y}, vx, speed(random), kRadius, k);
  }
  discs.front().isTracer = true;
  return discs;
}

bool SameBits(const Vector& a, const Vector& b) {
  return std::memcmp(&a, &b, sizeof(Vector)) == 0;
}

// What happens to the grid's gas after each of its moves, and the same to the reference.
struct BetweenSteps {
  std::string name;
  void (*grid)(CollisionModel& model, int step);
  void (*reference)(ReferenceModel& reference, int step);
};

void PrintTo(const BetweenSteps& between, std::ostream* os) {
  *os << between.name;
}

void MoveAll(ReferenceModel& reference) {
  for (Particle& p : reference.discs) {
    p.pos.x = p.pos.x + kDt * p.vel.x;
    p.pos.y = p.pos.y + kDt * p.vel.y;
  }
}

const BetweenSteps kBetweenSteps[] = {
    {"Nothing", [](CollisionModel&, int) {}, [](ReferenceModel&, int) {}},
    // The run layer reads the tracer at every step; the other discs stay in the cell order.
    {"TracerRead",
     [](CollisionModel& m, int) {
       const CollisionModel& model = m;
       const Particle& tracer = model.discs.front();
       EXPECT_TRUE(std::isfinite(tracer.pos.x));
     },
     [](ReferenceModel&, int) {}},
    // Every disc read back into index order, the cell order kept as the master copy.
    {"AllRead",
     [](CollisionModel& m, int) {
       const CollisionModel& model = m;
       const std::vector<Particle>& discs = model.discs;
       EXPECT_EQ(discs.size(), static_cast<std::size_t>(kDiscs));
     },
     [](ReferenceModel&, int) {}},
    // A disc changed through the list: the discs become the master copy.
    {"DiscTurned",
     [](CollisionModel& m, int step) {
       Particle& p = m.discs[static_cast<std::size_t>(step % kDiscs)];
       p.vel.x = -p.vel.x;
     },
     [](ReferenceModel& r, int step) {
       Particle& p = r.discs[static_cast<std::size_t>(step % kDiscs)];
       p.vel.x = -p.vel.x;
     }},
    // The sweep finds every other pass's pairs and moves the gas after it.
    {"SweepEveryOtherStep",
     [](CollisionModel& m, int step) {
       m.SearchPairsBy(step % 2 == 0 ? CollisionModel::PairSearch::kSweep
                                     : CollisionModel::PairSearch::kGrid);
     },
     [](ReferenceModel&, int) {}},
    // The move and the sort shared among three threads from the first step on, the tracer
    // read between steps as the run layer does.
    {"SharedAmongThreads",
     [](CollisionModel& m, int step) {
       if (step == 0) m.SetThreads(3);
       const CollisionModel& model = m;
       EXPECT_TRUE(std::isfinite(model.discs.front().pos.x));
     },
     [](ReferenceModel&, int) {}},
    // A second move before the next pass.
    {"MovedTwice", [](CollisionModel& m, int) { m.Move(kDt); },
     [](ReferenceModel& r, int) { MoveAll(r); }},
};

class GridMoveTest : public ::testing::TestWithParam<BetweenSteps> {};

TEST_P(GridMoveTest, GasIsTheReferenceBitForBit) {
  const BetweenSteps& between = GetParam();
  CollisionModel model(Gas());
  ReferenceModel reference(Gas());
  model.SearchPairsBy(CollisionModel::PairSearch::kGrid);
  for (int step = 0; step < kSteps; ++step) {
    model.Update();
    model.Move(kDt);
    reference.Update();
    MoveAll(reference);
    between.grid(model, step);
    between.reference(reference, step);
  }
  const CollisionModel& settled = model;
  const std::vector<Particle>& discs = settled.discs;
  int32_t same = 0;
  while (same < kDiscs &&
         SameBits(discs[static_cast<std::size_t>(same)].pos,
                  reference.discs[static_cast<std::size_t>(same)].pos) &&
         SameBits(discs[static_cast<std::size_t>(same)].vel,
                  reference.discs[static_cast<std::size_t>(same)].vel)) {
    ++same;
  }
  EXPECT_EQ(same, kDiscs) << "disc " << same << " differs";
  const std::vector<Vector>& path = discs.front().trajectory;
  const std::vector<Vector>& expected = reference.discs.front().trajectory;
  ASSERT_EQ(path.size(), expected.size());
  // The gas is dense enough for the tracer to meet discs or walls within the run.
  EXPECT_GE(path.size(), 1u);
  for (std::size_t q = 0; q < path.size(); ++q) EXPECT_TRUE(SameBits(path[q], expected[q])) << q;
}

INSTANTIATE_TEST_SUITE_P(Interruptions, GridMoveTest, ::testing::ValuesIn(kBetweenSteps),
                         [](const auto& info) { return info.param.name; });

}  // namespace
