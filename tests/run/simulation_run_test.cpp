// Set-up of a run from the generator's draws, and the time step.
#include <gtest/gtest.h>

#include <memory>

#include "model/ScriptedRandom.h"
#include "model/Utils.h"
#include "run/SimulationRun.h"

namespace {

// Four draws make one disc, and each draw u in [0, 1) is spread to 2u - 1, times the speed for a
// velocity. At speed 2 the draw 0.75 gives vx = 2 * 0.5 = 1, and 0.0 puts y on the wall at -1.
// These values are exact in binary, so plain equality holds.
TEST(ControllerTest, DrawsInOrderVxVyXY) {
  ScriptedRandom random({0.75, 0.25, 0.5, 0.0});
  SimulationRun c(1, 0.1, 0.3, 2, 2.0, random);
  const Particle& p = c.model.discs[0];
  EXPECT_EQ(p.pos.x, 0.0);
  EXPECT_EQ(p.pos.y, -1.0);
  EXPECT_EQ(p.vel.x, 1.0);
  EXPECT_EQ(p.vel.y, -1.0);
  EXPECT_EQ(random.Taken(), 4u);
}

// Disc 1 takes the second four draws, so its x comes from the seventh, 0.7. The tracer's record
// already holds its start before any step.
TEST(ControllerTest, FreshRun) {
  ScriptedRandom random({0.1, 0.2, 0.3, 0.4, 0.9, 0.8, 0.7, 0.6});
  SimulationRun c(2, 0.035, 0.3, 2, 1.0, random);
  ASSERT_EQ(c.model.discs.size(), 2u);
  EXPECT_TRUE(c.model.discs[0].isTracer);
  EXPECT_FALSE(c.model.discs[1].isTracer);
  EXPECT_EQ(c.model.discs[1].index, 1);
  EXPECT_DOUBLE_EQ(c.model.discs[1].pos.x, 2 * 0.7 - 1);
  ASSERT_EQ(c.model.discs[0].trajectory.size(), 1u);
  EXPECT_EQ(c.model.discs[0].trajectory[0].x, c.model.discs[0].pos.x);
  EXPECT_EQ(c.model.discs[0].trajectory[0].y, c.model.discs[0].pos.y);
  EXPECT_EQ(c.binWidth, 0.03);
  EXPECT_EQ(c.countTree.root, nullptr);
  EXPECT_EQ(c.radius, 0.035);
  EXPECT_EQ(c.intervalLength, 0.3);
  EXPECT_EQ(c.groupSize, 2);
  EXPECT_EQ(c.speed, 1.0);
}

// A controller with one disc placed by hand.
std::unique_ptr<SimulationRun> Single(double x, double y, double vx, double vy, double r) {
  ScriptedRandom random({});
  auto c = std::make_unique<SimulationRun>(1, r, 0.3, 2, 1.0, random);
  Particle& p = c->model.discs[0];
  p.pos = MakeVector(x, y);
  p.vel = MakeVector(vx, vy);
  // The record is restarted because the constructor entered the drawn position; the tests count
  // points from this one.
  p.trajectory = {p.pos};
  return c;
}

// The step is in milliseconds: 100 ms at vy = -2 moves the disc by -0.2.
TEST(ControllerTest, AdvanceMovesByVelocityTimesStep) {
  auto c = Single(0, 0, 1, -2, 0.1);
  c->Advance(100);
  EXPECT_DOUBLE_EQ(c->model.discs[0].pos.x, 0.1);
  EXPECT_DOUBLE_EQ(c->model.discs[0].pos.y, -0.2);
  EXPECT_EQ(c->model.discs[0].trajectory.size(), 1u);  // met nothing
}

TEST(ControllerTest, WallFirstThenMove) {
  auto c = Single(0.95, 0, 1, 0, 0.1);
  c->Advance(15);
  EXPECT_EQ(c->model.discs[0].vel.x, -1.0);
  EXPECT_DOUBLE_EQ(c->model.discs[0].pos.x, 0.935);
  EXPECT_EQ(c->model.discs[0].trajectory.size(), 2u);
}

// Draws of 0.5 mean rest at the centre; 0.52 puts disc 1 at x = 0.04, within the contact distance
// 2 * 0.035 = 0.07.
TEST(ControllerTest, AdvanceZeroResolvesContactsButMovesNothing) {
  ScriptedRandom random({0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.52, 0.5});
  SimulationRun c(2, 0.035, 0.3, 2, 1.0, random);
  const Vector before = c.model.discs[1].pos;
  c.Advance(0);
  EXPECT_TRUE(c.model.contacts.Get(0, 1));
  EXPECT_EQ(c.model.discs[0].trajectory.size(), 2u);
  EXPECT_EQ(c.model.discs[1].pos.x, before.x);
  EXPECT_EQ(c.model.discs[1].pos.y, before.y);
}

TEST(UtilsTest, MinMax) {
  EXPECT_EQ(IntMin(2, 3), 2);
  EXPECT_EQ(IntMin(3, 2), 2);
  EXPECT_EQ(IntMax(2, 3), 3);
  EXPECT_EQ(IntMax(-1, -5), -1);
  EXPECT_EQ(RealMax(0.25, 0.5), 0.5);
  EXPECT_EQ(RealMax(0.5, 0.25), 0.5);
}

#ifndef NDEBUG
// Built only without NDEBUG, which turns assert off. Each statement breaks one precondition and
// dies in a child process, so the next still runs.
TEST(ControllerDeathTest, PreconditionsAreChecked) {
  ScriptedRandom random({});
  EXPECT_DEATH(SimulationRun(1, 0.035, 0.0, 2, 1.0, random), "");
  EXPECT_DEATH(SimulationRun(1, 0.0, 0.3, 2, 1.0, random), "");
  EXPECT_DEATH(SimulationRun(1, 0.035, 0.3, 0, 1.0, random), "");
  EXPECT_DEATH(SimulationRun(0, 0.035, 0.3, 2, 1.0, random), "");
}
#endif

}  // namespace
