// The default number of workers follows the CPUs the process is allowed, not the host's.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <string>

#include "model/UsableCores.h"

namespace {

struct MaskCase {
  std::string name;
  int cpus;  // how many of the allowed CPUs the thread keeps, at most
};

void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << c.name;
}

// Narrows this thread's affinity to the first CPUs of its mask for one test, then gives the
// whole mask back, so that the other tests run as before.
class NarrowedAffinity {
 public:
  explicit NarrowedAffinity(int keep) {
    CPU_ZERO(&original_);
    ok_ = sched_getaffinity(0, sizeof original_, &original_) == 0;
    if (!ok_) return;
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    for (int cpu = 0; cpu < CPU_SETSIZE && kept_ < keep; ++cpu) {
      if (!CPU_ISSET(cpu, &original_)) continue;
      CPU_SET(cpu, &narrowed);
      ++kept_;
    }
    ok_ = sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
  }
  ~NarrowedAffinity() { sched_setaffinity(0, sizeof original_, &original_); }
  NarrowedAffinity(const NarrowedAffinity&) = delete;
  NarrowedAffinity& operator=(const NarrowedAffinity&) = delete;

  bool Ok() const { return ok_; }
  int Kept() const { return kept_; }

 private:
  cpu_set_t original_;
  bool ok_ = false;
  int kept_ = 0;
};

class UsableCoresTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(UsableCoresTest, CountsTheAffinityMask) {
  NarrowedAffinity narrowed(GetParam().cpus);
  ASSERT_TRUE(narrowed.Ok());
  ASSERT_GE(narrowed.Kept(), 1);
  EXPECT_EQ(UsableCores(), narrowed.Kept());
}

INSTANTIATE_TEST_SUITE_P(Masks, UsableCoresTest,
                         ::testing::Values(MaskCase{"OneCpu", 1}, MaskCase{"TwoCpus", 2},
                                           MaskCase{"ThreeCpus", 3}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
