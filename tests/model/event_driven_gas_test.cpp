// The exact gas on hand-built cases with collision times worked out by hand, and its invariants.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "model/ContactFlags.h"
#include "model/exact/EventDrivenGas.h"
#include "model/exact/EventQueue.h"

namespace {

// A small generator of its own for the queue's random changes (a linear congruential step).
struct SeededRandomForQueue {
  uint64_t state = 12345;
  uint64_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  }
};

// One event as the gas met it, with the first disc's centre at that time.
struct Met {
  EventKind kind;
  int32_t a;
  int32_t b;
  double time;
  Vector at;
};

// Collisions and bounces only: cell crossings depend on the cell size, not on the physics.
std::vector<Met> Record(EventDrivenGas& gas, const std::vector<Particle>& discs, double until) {
  std::vector<Met> met;
  gas.onEvent = [&met, &discs](const GasEvent& e) {
    if (e.kind == EventKind::kCell) return;
    met.push_back(Met{e.kind, e.a, e.b, e.time, discs[static_cast<std::size_t>(e.a)].pos});
  };
  gas.AdvanceTo(until);
  return met;
}

Particle Disc(double x, double y, double vx, double vy, int32_t index, double r = 0.1) {
  return Particle(MakeVector(x, y), vx, vy, r, index);
}

struct HandCase {
  std::string name;
  std::vector<Particle> discs;  // disc 0 is the tracer
  double until;
  std::vector<Met> expected;
  std::vector<Vector> finalVelocities;
};

void PrintTo(const HandCase& c, std::ostream* os) {
  *os << c.name;
}

// Glancing: disc 1 at rest 0.15 above the line of disc 0. Contact when the x gap is
// sqrt(0.2^2 - 0.15^2); then disc 1 takes the normal part of disc 0's velocity.
HandCase Glancing() {
  const double gap = std::sqrt(0.04 - 0.0225);
  const double nx = gap / 0.2;
  const double ny = 0.15 / 0.2;
  const double t = 1 - gap;
  return HandCase{"Glancing",
                  {Disc(-0.5, 0, 1, 0, 0), Disc(0.5, 0.15, 0, 0, 1)},
                  t + 0.01,
                  {{EventKind::kDisc, 0, 1, t, {-0.5 + t, 0}}},
                  {{1 - nx * nx, -nx * ny}, {nx * nx, nx * ny}}};
}

std::vector<HandCase> HandCases() {
  return {
      // Closing speed 2 over the gap 1 - 0.2; then each runs 0.8 to its wall.
      HandCase{"HeadOn",
               {Disc(-0.5, 0, 1, 0, 0), Disc(0.5, 0, -1, 0, 1)},
               1.3,
               {{EventKind::kDisc, 0, 1, 0.4, {-0.1, 0}},
                {EventKind::kWall, 0, kLeftWall, 1.2, {-0.9, 0}},
                {EventKind::kWall, 1, kRightWall, 1.2, {0.9, 0}}},
               {{1, 0}, {-1, 0}}},
      Glancing(),
      // Both walls at once at (0.9, 0.9), the x wall first; back along the diagonal, 1.8 on
      // each axis, to the opposite corner.
      HandCase{"IntoACorner",
               {Disc(0.5, 0.5, 1, 1, 0)},
               2.3,
               {{EventKind::kWall, 0, kRightWall, 0.4, {0.9, 0.9}},
                {EventKind::kWall, 0, kTopWall, 0.4, {0.9, 0.9}},
                {EventKind::kWall, 0, kLeftWall, 2.2, {-0.9, -0.9}},
                {EventKind::kWall, 0, kBottomWall, 2.2, {-0.9, -0.9}}},
               {{1, 1}}},
      // Three in a row: the motion passes 0 -> 1 after a gap of 0.4, 1 -> 2 after 0.1 more,
      // and disc 2 runs 0.6 to the wall.
      HandCase{"ThreeInARow",
               {Disc(-0.6, 0, 1, 0, 0), Disc(0, 0, 0, 0, 1), Disc(0.3, 0, 0, 0, 2)},
               1.15,
               {{EventKind::kDisc, 0, 1, 0.4, {-0.2, 0}},
                {EventKind::kDisc, 1, 2, 0.5, {0.1, 0}},
                {EventKind::kWall, 2, kRightWall, 1.1, {0.9, 0}}},
               {{0, 0}, {0, 0}, {-1, 0}}},
      // Between two walls at speed 0.5: 0.9 to the right wall, then 1.8 each way.
      HandCase{"TracerBetweenTwoWalls",
               {Disc(0, 0, 0.5, 0, 0)},
               9.5,
               {{EventKind::kWall, 0, kRightWall, 1.8, {0.9, 0}},
                {EventKind::kWall, 0, kLeftWall, 5.4, {-0.9, 0}},
                {EventKind::kWall, 0, kRightWall, 9.0, {0.9, 0}}},
               {{-0.5, 0}}},
  };
}

class HandBuilt : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandBuilt, MeetsTheHandComputedEventsAndRecordsTheTracer) {
  const HandCase& c = GetParam();
  std::vector<Particle> discs = c.discs;
  discs[0].isTracer = true;
  EventDrivenGas gas(discs, {});
  const std::vector<Met> met = Record(gas, discs, c.until);
  ASSERT_EQ(met.size(), c.expected.size());
  std::vector<Vector> tracerPoints;
  for (std::size_t k = 0; k < met.size(); ++k) {
    const Met& want = c.expected[k];
    EXPECT_EQ(met[k].kind, want.kind) << k;
    EXPECT_EQ(met[k].a, want.a) << k;
    EXPECT_EQ(met[k].b, want.b) << k;
    EXPECT_NEAR(met[k].time, want.time, 1e-12) << k;
    EXPECT_NEAR(met[k].at.x, want.at.x, 1e-12) << k;
    EXPECT_NEAR(met[k].at.y, want.at.y, 1e-12) << k;
    if (want.a == 0) tracerPoints.push_back(want.at);
  }
  const Particle& tracer = discs[0];
  ASSERT_EQ(tracer.trajectory.size(), tracerPoints.size());
  for (std::size_t k = 0; k < tracerPoints.size(); ++k) {
    EXPECT_NEAR(tracer.trajectory[k].x, tracerPoints[k].x, 1e-12) << k;
    EXPECT_NEAR(tracer.trajectory[k].y, tracerPoints[k].y, 1e-12) << k;
    const PathPoint kind =
        c.expected[k].kind == EventKind::kWall ? PathPoint::kWall : PathPoint::kDisc;
    EXPECT_EQ(tracer.pointKinds[k], kind) << k;
  }
  ASSERT_EQ(c.finalVelocities.size(), discs.size());
  for (std::size_t i = 0; i < discs.size(); ++i) {
    EXPECT_NEAR(discs[i].vel.x, c.finalVelocities[i].x, 1e-12) << i;
    EXPECT_NEAR(discs[i].vel.y, c.finalVelocities[i].y, 1e-12) << i;
  }
  EXPECT_EQ(gas.Now(), c.until);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandBuilt, ::testing::ValuesIn(HandCases()),
                         [](const ::testing::TestParamInfo<HandCase>& info) {
                           return info.param.name;
                         });

// Pairs that overlap at the start pass through each other and meet no collision until apart;
// a pair that only touches the start list is no different from any other once apart.
TEST(OverlappingStart, PairsPassThroughUntilApart) {
  // Centres 0.1 apart (contact 0.2), closing at 2: they cross and are apart again when their
  // gap has gone from +0.1 through 0 to -0.2, at t = 0.15.
  std::vector<Particle> discs{Disc(-0.05, 0, 1, 0, 0), Disc(0.05, 0, -1, 0, 1)};
  EventDrivenGas gas(discs, {ContactFlags::Key(0, 1)});
  EXPECT_EQ(gas.OverlappingPairs(), 1u);
  std::vector<GasEvent> seen;
  gas.onEvent = [&seen](const GasEvent& e) {
    if (e.kind != EventKind::kCell) seen.push_back(e);
  };
  gas.AdvanceTo(0.5);
  ASSERT_GE(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, EventKind::kApart);
  EXPECT_NEAR(seen[0].time, 0.15, 1e-12);
  EXPECT_EQ(gas.OverlappingPairs(), 0u);
  EXPECT_EQ(gas.Counts().discCollisions, 0);
  EXPECT_NEAR(discs[0].pos.x, 0.45, 1e-12);  // moved on through, unturned
}

// The queue meets events in (time, first disc, kind, second index) order, whatever order the
// slots were set in, so equal times never depend on the order of prediction.
TEST(EventQueueOrder, TiesBrokenByIndicesThenKind) {
  const std::vector<GasEvent> sorted{
      {0.5, 0, 1, EventKind::kDisc, 0, 0},  {0.5, 0, 2, EventKind::kDisc, 0, 0},
      {0.5, 0, 0, EventKind::kWall, 0, 0},  {0.5, 1, 2, EventKind::kDisc, 0, 0},
      {0.5, 1, 3, EventKind::kWall, 0, 0},  {0.5, 1, 0, EventKind::kCell, 0, 0},
      {0.75, 0, 1, EventKind::kDisc, 0, 0},
  };
  for (const std::vector<int>& order :
       {std::vector<int>{6, 5, 4, 3, 2, 1, 0}, std::vector<int>{3, 0, 6, 1, 5, 2, 4}}) {
    EventQueue queue(7);
    // Slot k holds the event at place order[k].
    for (int32_t slot = 0; slot < 7; ++slot) {
      queue.Set(slot, sorted[static_cast<std::size_t>(order[static_cast<std::size_t>(slot)])]);
    }
    EXPECT_EQ(queue.Size(), 7u);
    for (const GasEvent& want : sorted) {
      ASSERT_FALSE(queue.Empty());
      const GasEvent got = queue.First();
      EXPECT_EQ(got.time, want.time);
      EXPECT_EQ(got.a, want.a);
      EXPECT_EQ(got.b, want.b);
      EXPECT_EQ(got.kind, want.kind);
      queue.Clear(queue.FirstSlot());
    }
    EXPECT_TRUE(queue.Empty());
  }
}

// Slots set, moved later, moved sooner and cleared at random, against the least of all the
// slots found by a plain scan after every change: the replay's early stop must never leave a
// node's winner behind. 37 slots, so that the tree has empty leaves too.
TEST(EventQueueOrder, FirstIsTheLeastSlotAfterEveryChange) {
  constexpr int32_t kSlots = 37;
  EventQueue queue(kSlots);
  std::vector<GasEvent> held(kSlots);
  std::vector<bool> filled(kSlots, false);
  SeededRandomForQueue random;
  for (int step = 0; step < 5000; ++step) {
    const auto slot = static_cast<int32_t>(random.Next() % kSlots);
    const auto k = static_cast<std::size_t>(slot);
    if (random.Next() % 5 == 0) {
      queue.Clear(slot);
      filled[k] = false;
    } else {
      // Few distinct times, so that ties are common.
      held[k] = GasEvent{0.25 * static_cast<double>(random.Next() % 8),
                         slot,
                         static_cast<int32_t>(random.Next() % 3),
                         EventKind::kWall,
                         0,
                         0};
      queue.Set(slot, held[k]);
      filled[k] = true;
    }
    int32_t least = -1;
    std::size_t count = 0;
    for (int32_t s = 0; s < kSlots; ++s) {
      if (!filled[static_cast<std::size_t>(s)]) continue;
      ++count;
      if (least < 0 ||
          EventBefore(held[static_cast<std::size_t>(s)], held[static_cast<std::size_t>(least)])) {
        least = s;
      }
    }
    ASSERT_EQ(queue.Size(), count) << step;
    ASSERT_EQ(queue.Empty(), count == 0) << step;
    if (least >= 0) {
      ASSERT_EQ(queue.FirstSlot(), least) << step;
    }
  }
}

}  // namespace
