// The model's disc list lent to the exact gas: whoever reads it, whenever, sees the discs the gas
// would have written back after every step.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/DiscList.h"
#include "model/Random.h"
#include "model/exact/EventDrivenGas.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

// 8 x 8 discs on a jittered lattice, apart, with velocities at random.
std::vector<Particle> LatticeDiscs() {
  SeededRandom random(41);
  std::vector<Particle> discs;
  constexpr int32_t kSide = 8;
  const double pitch = 2.0 / kSide;
  for (int32_t k = 0; k < kSide * kSide; ++k) {
    const double x = -1 + pitch * (k % kSide + 0.5 + 0.3 * (random.NextUniform() - 0.5));
    const double y = -1 + pitch * (k / kSide + 0.5 + 0.3 * (random.NextUniform() - 0.5));
    discs.emplace_back(MakeVector(x, y), 2 * random.NextUniform() - 1, 2 * random.NextUniform() - 1,
                       0.04, k);
  }
  discs[0].isTracer = true;
  return discs;
}

void ExpectSameMotion(const Particle& seen, const Particle& written, const char* where) {
  EXPECT_EQ(seen.pos.x, written.pos.x) << where << ", disc " << written.index;
  EXPECT_EQ(seen.pos.y, written.pos.y) << where << ", disc " << written.index;
  EXPECT_EQ(seen.vel.x, written.vel.x) << where << ", disc " << written.index;
  EXPECT_EQ(seen.vel.y, written.vel.y) << where << ", disc " << written.index;
}

void ExpectSamePath(const Particle& seen, const Particle& written) {
  ASSERT_EQ(seen.trajectory.size(), written.trajectory.size());
  for (std::size_t k = 0; k < written.trajectory.size(); ++k) {
    EXPECT_EQ(seen.trajectory[k].x, written.trajectory[k].x) << "point " << k;
    EXPECT_EQ(seen.trajectory[k].y, written.trajectory[k].y) << "point " << k;
  }
}

// A twin gas on a plain vector writes every disc back after each AdvanceTo; the lent list must
// show the same through each way of reading it: the tracer alone, the grid's cell order, the
// whole list, and the list left behind when the gas ends.
TEST(LentDiscList, EveryReadSeesTheDiscsAsWrittenBack) {
  std::vector<Particle> written = LatticeDiscs();
  EventDrivenGas twin(written, {});
  DiscList list(LatticeDiscs());
  const DiscList& view = list;
  {
    EventDrivenGas gas(list, {});
    twin.AdvanceTo(0.25);
    gas.AdvanceTo(0.25);
    ExpectSameMotion(view.front(), written.front(), "the tracer alone");
    const CellOrder& cells = list.Cells();
    for (std::size_t k = 0; k < written.size(); ++k) {
      const DiscSlot& s = cells.entries[k];
      const Particle& p = written[static_cast<std::size_t>(s.disc)];
      EXPECT_EQ(s.x, p.pos.x) << "the cell order, disc " << s.disc;
      EXPECT_EQ(s.y, p.pos.y) << "the cell order, disc " << s.disc;
      EXPECT_EQ(s.vx, p.vel.x) << "the cell order, disc " << s.disc;
      EXPECT_EQ(s.vy, p.vel.y) << "the cell order, disc " << s.disc;
    }
    twin.AdvanceTo(0.5);
    gas.AdvanceTo(0.5);
    for (std::size_t k = 0; k < written.size(); ++k) {
      ExpectSameMotion(view[k], written[k], "the whole list");
    }
    twin.AdvanceTo(1);
    gas.AdvanceTo(1);
    EXPECT_GT(twin.Counts().discCollisions, 10) << "the discs must meet";
  }
  for (std::size_t k = 0; k < written.size(); ++k) {
    ExpectSameMotion(view[k], written[k], "after the gas");
  }
  ExpectSamePath(view.front(), written.front());
}

// A run whose tracer alone is read at each step leaves every disc where a run read whole at
// each step does.
TEST(LentDiscList, ReadingTheTracerAloneChangesNothing) {
  SeededRandom randomWhole(20270102);
  SeededRandom randomTracer(20270102);
  SimulationRun whole(100, 0.035, kDefaultIntervalLength, kDefaultGroupSize, kDefaultSpeed,
                      randomWhole, Dynamics::kExact);
  SimulationRun tracerOnly(100, 0.035, kDefaultIntervalLength, kDefaultGroupSize, kDefaultSpeed,
                           randomTracer, Dynamics::kExact);
  const DiscList& wholeView = whole.model.discs;
  for (int s = 0; s < 200; ++s) {
    whole.Advance(kStepMs);
    tracerOnly.Advance(kStepMs);
    const std::vector<Particle>& discs = wholeView;
    ExpectSameMotion(tracerOnly.Tracer(), discs.front(), "the tracer");
  }
  const DiscList& tracerOnlyView = tracerOnly.model.discs;
  for (std::size_t k = 0; k < wholeView.size(); ++k) {
    ExpectSameMotion(tracerOnlyView[k], wholeView[k], "every disc at the end");
  }
  ExpectSamePath(tracerOnly.Tracer(), whole.Tracer());
  EXPECT_GT(whole.ExactGas()->Counts().discCollisions, 100) << "the run must see collisions";
}

}  // namespace
