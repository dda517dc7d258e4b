// One run shared among threads gives the single-threaded run bit for bit, whatever the count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "TestScale.h"
#include "model/ScriptedRandom.h"
#include "model/UsableCores.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

struct ThreadedCase {
  std::string name;
  int32_t n;
  double radius;
  int steps;
  int32_t threads;
};

void PrintTo(const ThreadedCase& c, std::ostream* os) {
  *os << c.name;
}

// Positions, velocities and contacts of two gases equal bit for bit; the first disc that
// differs is named.
void ExpectSameGas(const CollisionModel& a, const CollisionModel& b) {
  for (std::size_t i = 0; i < a.discs.size(); ++i) {
    ASSERT_EQ(std::memcmp(&a.discs[i].pos, &b.discs[i].pos, sizeof(Vector)), 0) << "disc " << i;
    ASSERT_EQ(std::memcmp(&a.discs[i].vel, &b.discs[i].vel, sizeof(Vector)), 0) << "disc " << i;
  }
  ASSERT_EQ(a.contacts.Pairs(), b.contacts.Pairs());
}

class ThreadedRunTest : public ::testing::TestWithParam<ThreadedCase> {};

TEST_P(ThreadedRunTest, EqualsOneThreadBitForBit) {
  const ThreadedCase& c = GetParam();
  SeededRandom randomA(500 + static_cast<uint64_t>(c.n));
  SeededRandom randomB(500 + static_cast<uint64_t>(c.n));
  SimulationRun alone(c.n, c.radius, 0.3, 2, 1.0, randomA);
  SimulationRun shared(c.n, c.radius, 0.3, 2, 1.0, randomB);
  shared.model.SetThreads(c.threads);
  const int steps = ScaledSteps(c.steps);
  for (int step = 0; step < steps; ++step) {
    alone.Advance(kStepMs);
    shared.Advance(kStepMs);
    if (step % 500 != 499 && step != steps - 1) continue;
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_NO_FATAL_FAILURE(ExpectSameGas(alone.model, shared.model));
    const auto& ta = alone.Tracer().trajectory;
    const auto& tb = shared.Tracer().trajectory;
    ASSERT_EQ(ta.size(), tb.size());
    ASSERT_EQ(std::memcmp(ta.data(), tb.data(), ta.size() * sizeof(Vector)), 0);
  }
  // The run must have had contacts to share, or equality would prove nothing.
  EXPECT_GT(alone.Tracer().trajectory.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ThreadedRunTest,
    ::testing::Values(
        // As crowded as 100 000 discs of radius 0.001, on many cells and many rows per part.
        ThreadedCase{"Large1", 4000, 0.005, 1500, 1}, ThreadedCase{"Large2", 4000, 0.005, 1500, 2},
        ThreadedCase{"Large3", 4000, 0.005, 1500, 3}, ThreadedCase{"Large4", 4000, 0.005, 1500, 4},
        ThreadedCase{"Large8", 4000, 0.005, 1500, 8},
        // Thousands of pairs in contact at every pass.
        ThreadedCase{"Crowded3", 400, 0.1, 1000, 3}, ThreadedCase{"Crowded8", 400, 0.1, 1000, 8},
        // A third of the box covered: chains of new contacts across the threads' stretches.
        ThreadedCase{"Dense2", 3000, 0.012, 800, 2}, ThreadedCase{"Dense7", 3000, 0.012, 800, 7},
        // More threads than a part's worth of discs: some parts are nearly empty.
        ThreadedCase{"Tiny8", 20, 0.3, 2000, 8}),
    [](const auto& info) { return info.param.name; });

// The count may change between steps, back to one thread as well.
TEST(ThreadedRunTest, CountChangedDuringTheRun) {
  SeededRandom randomA(901);
  SeededRandom randomB(901);
  SimulationRun alone(2000, 0.007, 0.3, 2, 1.0, randomA);
  SimulationRun shared(2000, 0.007, 0.3, 2, 1.0, randomB);
  const int32_t counts[] = {2, 5, 1, 3};
  for (int step = 0; step < 800; ++step) {
    if (step % 200 == 0) shared.model.SetThreads(counts[step / 200]);
    alone.Advance(kStepMs);
    shared.Advance(kStepMs);
  }
  ExpectSameGas(alone.model, shared.model);
}

// More threads than cores: the workers sleep between rounds at once instead of spinning, and
// the run is still the one-thread run.
TEST(ThreadedRunTest, MoreThreadsThanCores) {
  SeededRandom randomA(902);
  SeededRandom randomB(902);
  SimulationRun alone(1500, 0.02, 0.3, 2, 1.0, randomA);
  SimulationRun shared(1500, 0.02, 0.3, 2, 1.0, randomB);
  shared.model.SetThreads(UsableCores() + 2);
  const int steps = ScaledSteps(1000);
  for (int step = 0; step < steps; ++step) {
    alone.Advance(kStepMs);
    shared.Advance(kStepMs);
  }
  ExpectSameGas(alone.model, shared.model);
  EXPECT_GT(alone.Tracer().trajectory.size(), 10u);
}

}  // namespace
