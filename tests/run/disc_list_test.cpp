// The discs read and changed between time steps while the pass keeps its own cell-ordered copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "model/ReferenceModel.h"
#include "model/ScriptedRandom.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

// Bit for bit, except that any two NaNs match: which operand's NaN an addition passes on
// depends on how the compiler ordered it, not on the pass.
bool Same(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

void ExpectSameDiscs(const std::vector<Particle>& a, const std::vector<Particle>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_TRUE(Same(a[i].pos.x, b[i].pos.x) && Same(a[i].pos.y, b[i].pos.y)) << "disc " << i;
    ASSERT_TRUE(Same(a[i].vel.x, b[i].vel.x) && Same(a[i].vel.y, b[i].vel.y)) << "disc " << i;
  }
  const auto& ta = a.front().trajectory;
  const auto& tb = b.front().trajectory;
  ASSERT_EQ(ta.size(), tb.size());
  for (std::size_t k = 0; k < ta.size(); ++k) {
    ASSERT_TRUE(Same(ta[k].x, tb[k].x) && Same(ta[k].y, tb[k].y)) << "point " << k;
  }
}

struct ChangeCase {
  std::string name;
  // Applied to the run's discs and to the reference's alike, between two steps.
  std::function<void(Particle&)> change;
  std::size_t disc;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class ChangedBetweenStepsTest : public ::testing::TestWithParam<ChangeCase> {};

// A change made through the list must reach the next pass, which runs on its own copy.
TEST_P(ChangedBetweenStepsTest, NextPassSeesTheChange) {
  const ChangeCase& c = GetParam();
  SeededRandom random(77);
  SimulationRun run(300, 0.02, 0.3, 2, 1.0, random);
  ReferenceModel reference(run.model.discs);
  const auto advanceBoth = [&](int steps) {
    for (int s = 0; s < steps; ++s) {
      run.Advance(kStepMs);
      reference.Advance(kStepMs);
    }
  };
  advanceBoth(200);
  c.change(run.model.discs[c.disc]);
  c.change(reference.discs[c.disc]);
  advanceBoth(400);
  ExpectSameDiscs(run.model.discs, reference.discs);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedBetweenStepsTest,
    ::testing::Values(
        ChangeCase{"Velocity",
                   [](Particle& p) {
                     p.vel = Vector{0.7, -0.3};
                   },
                   5},
        // Across the box: the disc changes cell, far from its slot's neighbours.
        ChangeCase{"PositionFarAway",
                   [](Particle& p) {
                     p.pos = Vector{-p.pos.x, -p.pos.y};
                   },
                   7},
        ChangeCase{"TracerPosition",
                   [](Particle& p) {
                     p.pos = Vector{0.5, 0.5};
                   },
                   0},
        // A larger radius needs larger cells: the grid is built anew.
        ChangeCase{"Radius", [](Particle& p) { p.radius = 0.06; }, 11},
        // A centre that is not finite hands the pass to the plain loop, and the NaN spreads.
        ChangeCase{"NotFinite",
                   [](Particle& p) {
                     p.pos = Vector{std::nan(""), 0.0};
                   },
                   3},
        // Radii that differ, one of them NaN: the plain loop tests that disc against every
        // other, so no pass may narrow its search by the largest radius.
        ChangeCase{"RadiusNotANumber", [](Particle& p) { p.radius = std::nan(""); }, 13}),
    [](const auto& info) { return info.param.name; });

// The tracer alone is brought up to date for its record, and the whole list agrees with it.
TEST(DiscListTest, TracerReadAloneAgreesWithTheWholeList) {
  SeededRandom random(78);
  SimulationRun run(500, 0.01, 0.3, 2, 1.0, random);
  ReferenceModel reference(run.model.discs);
  for (int s = 0; s < 300; ++s) {
    run.Advance(kStepMs);
    reference.Advance(kStepMs);
    const SimulationRun& observed = run;
    const Particle& tracer = observed.Tracer();
    ASSERT_EQ(std::memcmp(&tracer.pos, &reference.discs[0].pos, sizeof(Vector)), 0) << s;
    ASSERT_EQ(std::memcmp(&tracer.vel, &reference.discs[0].vel, sizeof(Vector)), 0) << s;
    ASSERT_EQ(tracer.trajectory.size(), reference.discs[0].trajectory.size()) << s;
  }
  const SimulationRun& observed = run;
  ExpectSameDiscs(observed.model.discs, reference.discs);
}

}  // namespace
