// The step's worker threads when they sleep between rounds, as a thread does after it finds
// that it lost its core: every part still runs once a round, its writes reach the caller, and
// the workers still stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/StepWorkers.h"

namespace {

// More rounds than one nap lasts, so that the threads also go back to spinning and watching.
constexpr int32_t kRounds = 600;

class NappingStepWorkers : public ::testing::TestWithParam<int32_t> {};

TEST_P(NappingStepWorkers, EveryPartRunsOnceARoundAndItsWritesReachTheCaller) {
  const int32_t threads = GetParam();
  StepWorkers workers(threads);
  // Plain counters, one a part: only the ordering that Run promises makes them safe to read.
  std::vector<int64_t> served(static_cast<std::size_t>(threads), 0);
  std::vector<int64_t> lastRound(static_cast<std::size_t>(threads), -1);
  int64_t round = 0;
  auto task = [&](int32_t part) {
    const auto p = static_cast<std::size_t>(part);
    EXPECT_EQ(lastRound[p], round - 1) << "part " << part << " missed or repeated a round";
    lastRound[p] = round;
    ++served[p];
  };
  for (; round < kRounds; ++round) {
    // Naps begun early and again near the end, after the first have run out.
    if (round == 3 || round == kRounds - 20) workers.NapAllForTesting();
    workers.Run(task);
    for (int32_t part = 0; part < threads; ++part) {
      ASSERT_EQ(served[static_cast<std::size_t>(part)], round + 1) << "part " << part;
    }
  }
  // Each thread sees the first request at its next wait, and the second one too.
  EXPECT_GE(workers.NapsBegun(), 2 * threads);
}

TEST_P(NappingStepWorkers, WorkersStopWhileTheyNap) {
  const int32_t threads = GetParam();
  std::vector<int32_t> served(static_cast<std::size_t>(threads), 0);
  auto task = [&](int32_t part) { ++served[static_cast<std::size_t>(part)]; };
  {
    StepWorkers workers(threads);
    workers.NapAllForTesting();
    for (int round = 0; round < 3; ++round) workers.Run(task);
    EXPECT_GE(workers.NapsBegun(), threads);
  }  // the destructor wakes the sleeping workers and joins them
  for (int32_t part = 0; part < threads; ++part) {
    EXPECT_EQ(served[static_cast<std::size_t>(part)], 3) << "part " << part;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, NappingStepWorkers, ::testing::Values(2, 3, 8));

}  // namespace
