// The step's worker threads: a part that throws ends the round like any other, and its
// exception reaches the caller only once no part is still running on the caller's task.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include "model/StepWorkers.h"

namespace {

struct ThrowCase {
  const char* name;
  int32_t threads;
  int32_t throwing;  // the part that throws std::bad_alloc
};

void PrintTo(const ThrowCase& c, std::ostream* os) {
  *os << c.name;
}

class ThreadedStepWorkers : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ThreadedStepWorkers, APartThatThrowsEndsTheRoundAndTheNextRunsWhole) {
  const ThrowCase& c = GetParam();
  StepWorkers workers(c.threads);
  ASSERT_EQ(workers.Count(), c.threads);
  std::vector<std::atomic<int32_t>> ended(static_cast<std::size_t>(c.threads));
  std::atomic<int32_t> running{0};
  bool throwing = true;
  auto task = [&](int32_t part) {
    running.fetch_add(1);
    if (throwing && part == c.throwing) {
      running.fetch_sub(1);
      throw std::bad_alloc();
    }
    ended[static_cast<std::size_t>(part)].fetch_add(1);
    running.fetch_sub(1);
  };
  EXPECT_THROW(workers.Run(task), std::bad_alloc);
  EXPECT_EQ(running.load(), 0) << "a part still ran on the task after Run returned";
  for (int32_t part = 0; part < c.threads; ++part) {
    EXPECT_EQ(ended[static_cast<std::size_t>(part)].load(), part == c.throwing ? 0 : 1) << part;
  }
  throwing = false;
  workers.Run(task);
  for (int32_t part = 0; part < c.threads; ++part) {
    EXPECT_EQ(ended[static_cast<std::size_t>(part)].load(), part == c.throwing ? 1 : 2) << part;
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, ThreadedStepWorkers,
                         ::testing::Values(ThrowCase{"Caller", 4, 0}, ThrowCase{"Worker", 4, 2},
                                           ThrowCase{"LastWorker", 3, 2}),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
