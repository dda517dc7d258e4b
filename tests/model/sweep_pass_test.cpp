// The sweep along x forced at every size and in every awkward gas, against the plain reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "TestScale.h"
#include "model/ReferenceModel.h"
#include "model/ScriptedRandom.h"
#include "model/sweep/SweepWide.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

struct SweepCase {
  std::string name;
  int32_t n;
  double radius;
  double speed;
  int steps;
  // Applied to the discs of both models before the first step; none: the run's own start.
  std::function<void(std::vector<Particle>&)> arrange;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

// Bit for bit, except that any two NaNs match: which operand's NaN an addition passes on
// depends on how the compiler ordered it, not on the pass.
bool Same(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Positions, velocities, the tracer's record and every flag of the two models alike.
void ExpectSameState(const CollisionModel& model, const ReferenceModel& reference, int step) {
  const std::vector<Particle>& discs = model.discs;
  for (std::size_t i = 0; i < reference.discs.size(); ++i) {
    const Particle& a = discs[i];
    const Particle& b = reference.discs[i];
    ASSERT_TRUE(Same(a.pos.x, b.pos.x) && Same(a.pos.y, b.pos.y))
        << "step " << step << " disc " << i;
    ASSERT_TRUE(Same(a.vel.x, b.vel.x) && Same(a.vel.y, b.vel.y))
        << "step " << step << " disc " << i;
  }
  const auto& ta = discs.front().trajectory;
  const auto& tb = reference.discs.front().trajectory;
  ASSERT_EQ(ta.size(), tb.size()) << "step " << step;
  for (std::size_t k = 0; k < ta.size(); ++k) {
    ASSERT_TRUE(Same(ta[k].x, tb[k].x) && Same(ta[k].y, tb[k].y)) << "step " << step;
  }
  std::size_t set = 0;
  for (std::size_t i = 0; i < reference.discs.size(); ++i) {
    for (std::size_t j = i + 1; j < reference.discs.size(); ++j) {
      const bool flag = reference.Flag(i, j);
      set += flag;
      ASSERT_EQ(model.contacts.Get(static_cast<int32_t>(i), static_cast<int32_t>(j)), flag)
          << "step " << step << " pair " << i << ", " << j;
    }
  }
  ASSERT_EQ(model.contacts.CountSet(), set) << "step " << step;
}

const char* FormName(SweepForm form) {
  switch (form) {
    case SweepForm::kScalar:
      return "Scalar";
    case SweepForm::kSse2:
      return "Sse2";
    case SweepForm::kAvx2:
      return "Avx2";
  }
  return "Unknown";
}

// Each case in each vector form of the window tests that this build runs on this processor.
class SweepPassTest : public ::testing::TestWithParam<std::tuple<SweepCase, SweepForm>> {};

TEST_P(SweepPassTest, MatchesPlainReferenceBitForBit) {
  const auto& [c, form] = GetParam();
  SeededRandom random(2000 + static_cast<uint64_t>(c.n));
  SimulationRun run(c.n, c.radius, 0.3, 2, c.speed, random);
  if (c.arrange) c.arrange(run.model.discs.Items());
  run.model.SearchPairsBy(CollisionModel::PairSearch::kSweep);
  run.model.UseSweepForm(form);
  ReferenceModel reference(run.model.discs);
  const int steps = ScaledSteps(c.steps);
  for (int step = 0; step < steps; ++step) {
    run.Advance(kStepMs);
    reference.Advance(kStepMs);
    if (step % 500 != 499 && step != steps - 1) continue;
    ExpectSameState(run.model, reference, step);
    if (HasFatalFailure()) return;
  }
}

// Every centre on a wall or beyond it: the walls' band and the clamped keys.
void OntoTheWalls(std::vector<Particle>& discs) {
  for (std::size_t k = 0; k < discs.size(); ++k) {
    const double along = -1 + 2 * static_cast<double>(k) / static_cast<double>(discs.size());
    const double side = k % 4 < 2 ? 1.0 : -1.0;
    const double beyond = k % 3 == 0 ? 0.004 : 0.0;
    if (k % 2 == 0) {
      discs[k].pos = Vector{side * (1 + beyond), along};
    } else {
      discs[k].pos = Vector{along, side * (1 - beyond)};
    }
  }
}

// Radii of three sizes, the largest twice the smallest.
void MixedRadii(std::vector<Particle>& discs) {
  for (std::size_t k = 0; k < discs.size(); ++k) discs[k].radius *= 1 + 0.5 * (k % 3);
}

// Many centres on one vertical line: long runs of equal x keys.
void OnOneLine(std::vector<Particle>& discs) {
  for (std::size_t k = 0; k < discs.size(); k += 2) discs[k].pos.x = 0.25;
}

// One centre not finite: the pass hands over to the plain loop, and the NaN spreads alike.
void OneNaN(std::vector<Particle>& discs) {
  discs[3].pos = Vector{std::nan(""), 0.5};
}

INSTANTIATE_TEST_SUITE_P(
    Gases, SweepPassTest,
    ::testing::Combine(
        ::testing::Values(SweepCase{"N2", 2, 0.035, 1.0, 20000, nullptr},
                          SweepCase{"N12", 12, 0.15, 1.0, 20000, nullptr},
                          SweepCase{"N100", 100, 0.035, 1.0, 20000, nullptr},
                          SweepCase{"N350", 350, 0.01, 1.0, 20000, nullptr},
                          SweepCase{"N1000", 1000, 0.0035, 1.0, 3000, nullptr},
                          SweepCase{"N1000Headless", 1000, 0.01, 1.0, 3000, nullptr},
                          SweepCase{"N350DenseSlow", 350, 0.035, 0.05, 5000, nullptr},
                          // Thousands of pairs in contact, windows of dozens of discs.
                          SweepCase{"N400Crowded", 400, 0.1, 1.0, 3000, nullptr},
                          SweepCase{"N20Huge", 20, 0.5, 1.0, 3000, nullptr},
                          SweepCase{"N200AtTheWalls", 200, 0.01, 1.0, 3000, OntoTheWalls},
                          SweepCase{"N300MixedRadii", 300, 0.012, 1.0, 5000, MixedRadii},
                          SweepCase{"N300OnOneLine", 300, 0.01, 1.0, 3000, OnOneLine},
                          SweepCase{"N100NaN", 100, 0.035, 1.0, 1000, OneNaN}),
        ::testing::ValuesIn(AvailableSweepForms())),
    [](const auto& info) {
      return std::get<0>(info.param).name + "_" + FormName(std::get<1>(info.param));
    });

// The build offers the SSE2 form wherever SSE2 is compiled, and AVX2 exactly where the
// processor has it, so that the cases above run every form this machine can take.
TEST(SweepPassTest, OffersTheFormsOfThisBuildAndProcessor) {
  const std::vector<SweepForm>& forms = AvailableSweepForms();
  ASSERT_FALSE(forms.empty());
#if FREEPATH_SSE2
  EXPECT_EQ(forms.front(), SweepForm::kSse2);
#else
  EXPECT_EQ(forms, std::vector<SweepForm>{SweepForm::kScalar});
#endif
#if FREEPATH_AVX2_DISPATCH
  const bool avx2 = __builtin_cpu_supports("avx2");
  EXPECT_EQ(forms.back() == SweepForm::kAvx2, avx2);
#endif
}

// The run changes hands between the grid (shared among threads) and the sweep, which must
// then find its order anew from the grid's slots.
TEST(SweepPassTest, HandsOverToTheGridAndBack) {
  SeededRandom random(2024);
  SimulationRun run(300, 0.01, 0.3, 2, 1.0, random);
  ReferenceModel reference(run.model.discs);
  for (int step = 0; step < 1200; ++step) {
    if (step % 300 == 0) run.model.SetThreads(step % 600 == 0 ? 1 : 3);
    run.Advance(kStepMs);
    reference.Advance(kStepMs);
  }
  ExpectSameState(run.model, reference, 1200);
}

}  // namespace
