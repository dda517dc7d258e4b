// Gases arranged to stress the shared step: chains across the stretches, jumps across them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/CollisionModel.h"
#include "model/Random.h"
#include "model/ReferenceModel.h"
#include "run/RunDefaults.h"

namespace {

constexpr double kRadius = 0.006;
constexpr int32_t kChain = 150;    // discs of the column, the tracer among them
constexpr int32_t kLoose = 450;    // discs of the free gas beside it
constexpr double kFastSpeed = 60;  // box units a second: 0.9 of the box in one step

// A column of touching discs up the box, numbered from the top so that their chain of new
// contacts runs against the order of the slots (bottom row first); the tracer sits in its
// middle. Beside it a free gas, and one disc fast enough to cross every stretch of rows in a
// single step. The column stands in the middle of the box, or against its left wall, where
// every disc of it is turned back by the wall at every pass while its chain crosses the
// stretches: each disc's wall must follow its group's exchanges, wherever they are made.
std::vector<Particle> ArrangedGas(bool withFastDisc, bool atWall) {
  std::vector<Particle> discs;
  SeededRandom random(4242);
  const double spacing = 1.98 * kRadius;
  // Within a wall's reach: the centre closer to the wall than the radius.
  const double x = atWall ? -1 + 0.5 * kRadius : 0.0;
  for (int32_t k = 0; k < kChain; ++k) {
    const double y = 0.9 - spacing * k;
    // Pressed together on every step: alternate discs move up and down.
    const double vy = k % 2 == 0 ? -0.4 : 0.4;
    discs.emplace_back(Vector{x, y}, 0.01 * (k % 3 - 1), vy, kRadius,
                       static_cast<int32_t>(discs.size()));
  }
  // The tracer, disc 0, in the middle of the column.
  std::swap(discs[0].pos, discs[kChain / 2].pos);
  std::swap(discs[0].vel, discs[kChain / 2].vel);
  discs[0].isTracer = true;
  for (int32_t k = 0; k < kLoose; ++k) {
    const double x = 0.1 + 0.85 * random.NextUniform();
    const double y = -0.95 + 1.9 * random.NextUniform();
    const double vx = 2 * random.NextUniform() - 1;
    const double vy = 2 * random.NextUniform() - 1;
    discs.emplace_back(Vector{x, y}, vx, vy, kRadius, static_cast<int32_t>(discs.size()));
  }
  if (withFastDisc) discs[kChain + 1].vel = Vector{0.3, kFastSpeed};
  return discs;
}

struct ArrangedCase {
  std::string name;
  bool fastDisc;
  bool atWall;
  int32_t threads;
};

void PrintTo(const ArrangedCase& c, std::ostream* os) {
  *os << c.name;
}

class ThreadedArrangedTest : public ::testing::TestWithParam<ArrangedCase> {};

void ExpectSameDiscs(const CollisionModel& model, const ReferenceModel& reference, int step) {
  for (std::size_t i = 0; i < reference.discs.size(); ++i) {
    ASSERT_EQ(std::memcmp(&model.discs[i].pos, &reference.discs[i].pos, sizeof(Vector)), 0)
        << "step " << step << " disc " << i;
    ASSERT_EQ(std::memcmp(&model.discs[i].vel, &reference.discs[i].vel, sizeof(Vector)), 0)
        << "step " << step << " disc " << i;
  }
}

// The shared run against the plain loop over all pairs, which is what the one-thread run
// reproduces bit for bit.
TEST_P(ThreadedArrangedTest, EqualsThePlainLoopBitForBit) {
  const ArrangedCase& c = GetParam();
  ReferenceModel reference(ArrangedGas(c.fastDisc, c.atWall));
  CollisionModel model(ArrangedGas(c.fastDisc, c.atWall));
  model.SetThreads(c.threads);
  const double dt = kStepMs / 1000;
  constexpr int kSteps = 200;
  for (int step = 0; step < kSteps; ++step) {
    reference.Advance(kStepMs);
    model.Update();
    model.Move(dt);
    // The column touches along its whole length at the first pass: one chain of new contacts
    // across every stretch.
    if (step == 0) {
      ASSERT_GE(model.contacts.CountSet(), static_cast<std::size_t>(kChain - 1));
    }
    if (step % 20 == 0 || step == kSteps - 1) ExpectSameDiscs(model, reference, step);
  }
  const auto& mine = model.discs.front().trajectory;
  const auto& theirs = reference.discs.front().trajectory;
  ASSERT_EQ(mine.size(), theirs.size());
  EXPECT_EQ(std::memcmp(mine.data(), theirs.data(), mine.size() * sizeof(Vector)), 0);
  EXPECT_GT(mine.size(), 10u);
  for (const uint64_t key : model.contacts.Pairs()) {
    EXPECT_TRUE(reference.Flag(static_cast<std::size_t>(ContactFlags::RowOf(key)),
                               static_cast<std::size_t>(ContactFlags::ColumnOf(key))));
  }
}

INSTANTIATE_TEST_SUITE_P(Arrangements, ThreadedArrangedTest,
                         ::testing::Values(ArrangedCase{"Chain1", false, false, 1},
                                           ArrangedCase{"Chain2", false, false, 2},
                                           ArrangedCase{"Chain3", false, false, 3},
                                           ArrangedCase{"Chain8", false, false, 8},
                                           ArrangedCase{"ChainAndFast3", true, false, 3},
                                           ArrangedCase{"ChainAndFast8", true, false, 8},
                                           ArrangedCase{"WallChain2", false, true, 2},
                                           ArrangedCase{"WallChain3", false, true, 3},
                                           ArrangedCase{"WallChain8", false, true, 8}),
                         [](const auto& info) { return info.param.name; });

// A large gas on a fine grid, where a disc at kJumpSpeed leaves the rows that its thread counts
// in a single step (some 60 rows beyond them), again and again as it bounces between the walls,
// and a long column of touching discs crosses the stretches.
constexpr int32_t kJumpDiscs = 20000;
constexpr double kJumpRadius = 0.001;
constexpr double kJumpSpeed = 100;  // 1.5 box units a step
constexpr int32_t kJumpColumn = 300;

std::vector<Particle> GasWithJumpingDisc() {
  std::vector<Particle> discs;
  SeededRandom random(777);
  for (int32_t k = 0; k < kJumpDiscs; ++k) {
    const double x = -0.99 + 1.98 * random.NextUniform();
    const double y = -0.99 + 1.98 * random.NextUniform();
    const double vx = 2 * random.NextUniform() - 1;
    const double vy = 2 * random.NextUniform() - 1;
    discs.emplace_back(Vector{x, y}, vx, vy, kJumpRadius, k);
  }
  discs[0].isTracer = true;
  discs[1].vel = Vector{0.7, kJumpSpeed};
  // A column of touching discs, numbered from the top, over a third of the rows: a chain of
  // new contacts that reaches far beyond the boundaries of the stretches it crosses.
  for (int32_t k = 0; k < kJumpColumn; ++k) {
    Particle& p = discs[static_cast<std::size_t>(2 + k)];
    p.pos = Vector{0.5, 0.4 - 1.98 * kJumpRadius * k};
    p.vel = Vector{0, k % 2 == 0 ? -0.4 : 0.4};
  }
  return discs;
}

class ThreadedJumpTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(ThreadedJumpTest, EqualsOneThreadBitForBit) {
  CollisionModel alone(GasWithJumpingDisc());
  CollisionModel shared(GasWithJumpingDisc());
  shared.SetThreads(GetParam());
  const double dt = kStepMs / 1000;
  for (int step = 0; step < 120; ++step) {
    alone.Update();
    alone.Move(dt);
    shared.Update();
    shared.Move(dt);
  }
  for (std::size_t i = 0; i < alone.discs.size(); ++i) {
    ASSERT_EQ(std::memcmp(&alone.discs[i].pos, &shared.discs[i].pos, sizeof(Vector)), 0) << i;
    ASSERT_EQ(std::memcmp(&alone.discs[i].vel, &shared.discs[i].vel, sizeof(Vector)), 0) << i;
  }
  ASSERT_EQ(alone.contacts.Pairs(), shared.contacts.Pairs());
  // Still fast: the disc kept jumping across the rows to the end.
  EXPECT_GT(std::fabs(alone.discs[1].vel.y) + std::fabs(alone.discs[1].vel.x), 10.0);
}

INSTANTIATE_TEST_SUITE_P(Counts, ThreadedJumpTest, ::testing::Values(2, 3, 8));

// A gas on cells about as tall as the spacing of a column of touching discs (one column disc
// to a cell, or now and then two), numbered from the top. The column reaches from a few rows above
// the boundary between the two threads' stretches of slots, within the band near it, to far below
// the band: its group crosses the boundary and leaves the band at its lower end alone, through the
// column disc on the band's last slot. (A column that left the band above too would show from there
// that the group reaches far.) Of a set of discs parked along the floor and the ceiling,
// `belowColumn` lie on the floor: each of them moves every slot of the column up by one,
// while the boundary stays where it is.
constexpr int32_t kEdgeDiscs = 6000;
constexpr double kEdgeRadius = 0.006;
constexpr int32_t kEdgeColumn = 60;
constexpr double kColumnX = 0.3;
constexpr int32_t kParked = 64;  // more than the slots between two discs of the column

std::vector<Particle> GasWithColumnShifted(int32_t belowColumn) {
  std::vector<Particle> discs;
  SeededRandom random(31337);
  const auto add = [&](Vector at) {
    const double vx = 2 * random.NextUniform() - 1;
    const double vy = 2 * random.NextUniform() - 1;
    discs.emplace_back(at, vx, vy, kEdgeRadius, static_cast<int32_t>(discs.size()));
  };
  add(Vector{0.7, 0.7});  // the tracer
  for (int32_t k = 0; k < kEdgeColumn; ++k) {
    add(Vector{kColumnX, 0.05 - 1.98 * kEdgeRadius * k});
    discs.back().vel = Vector{0, k % 2 == 0 ? -0.4 : 0.4};
  }
  for (int32_t k = 0; k < kParked; ++k) {
    const double y = k < belowColumn ? -0.997 : 0.997;
    add(Vector{-0.98 + 0.015 * k, y});
  }
  // The free gas keeps clear of the column, so that the column's chain is a group of its own.
  while (discs.size() < static_cast<std::size_t>(kEdgeDiscs)) {
    const double x = -0.99 + 1.98 * random.NextUniform();
    const double y = -0.99 + 1.98 * random.NextUniform();
    if (std::fabs(x - kColumnX) > 3 * kEdgeRadius) add(Vector{x, y});
  }
  discs[0].isTracer = true;
  return discs;
}

// The shared pass must gather every group of new contacts that crosses the boundary, however
// far the group reaches: shifted slot by slot, the column puts one of its discs on the last
// slot that counts as near the boundary, with the chain running on below it.
TEST(ThreadedBandEdgeTest, ColumnAtEveryOffsetEqualsOneThreadBitForBit) {
  const std::size_t n = kEdgeDiscs;
  const std::size_t boundary = ContactGrid::PartBegin(n, 1, 2);
  const std::size_t edge = boundary - ContactGrid::kBandSlots;
  bool reachedEdge = false;
  for (int32_t shift = 0; shift < kParked; ++shift) {
    SCOPED_TRACE(::testing::Message() << shift << " discs below the column");
    CollisionModel alone(GasWithColumnShifted(shift));
    CollisionModel shared(GasWithColumnShifted(shift));
    shared.SetThreads(2);
    alone.Update();
    shared.Update();
    // What the case stands for: a column disc on the edge slot, the next one down on a lower
    // slot, and the top of the column above the boundary within the band.
    const std::vector<DiscSlot>& slots = alone.discs.Cells().entries;
    const auto slotOf = [&slots](int32_t disc) {
      std::size_t k = 0;
      while (slots[k].disc != disc) ++k;
      return k;
    };
    const int32_t onEdge = slots[edge].disc;
    if (onEdge >= 1 && onEdge < kEdgeColumn && slotOf(onEdge + 1) < edge) {
      const std::size_t top = slotOf(1);
      reachedEdge = reachedEdge || (top >= boundary && top < boundary + ContactGrid::kBandSlots);
    }
    const std::vector<Particle>& mine = shared.discs;
    const std::vector<Particle>& theirs = alone.discs;
    std::size_t same = 0;
    while (same < n && std::memcmp(&mine[same].vel, &theirs[same].vel, sizeof(Vector)) == 0) {
      ++same;
    }
    ASSERT_EQ(same, n) << "the first disc whose velocity differs";
    ASSERT_EQ(alone.contacts.Pairs(), shared.contacts.Pairs());
  }
  EXPECT_TRUE(reachedEdge) << "no shift put a disc of the column on the edge of the band";
}

}  // namespace
