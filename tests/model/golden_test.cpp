// Determinism guards: a fixed-seed run reduced to one hash, and the model's pass against the
// plain all-pairs reference, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "TestScale.h"
#include "model/ReferenceModel.h"
#include "model/ScriptedRandom.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

class Fnv1a {
 public:
  void Add(double v) {
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3ull;
  }
  void Add(Vector v) {
    Add(v.x);
    Add(v.y);
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

uint64_t HashRun(const std::vector<Particle>& discs) {
  Fnv1a h;
  for (const Particle& p : discs) {
    h.Add(p.pos);
    h.Add(p.vel);
  }
  for (const Vector& v : discs.front().trajectory) h.Add(v);
  return h.Value();
}

// Any change that alters a single bit of a position, velocity or recorded point of this run
// changes the hash. Faster passes must keep it.
TEST(GoldenTest, WindowDefaultsFixedSeed) {
  SeededRandom random(20261231);
  SimulationRun c(100, 0.035, 0.3, 2, 1.0, random);
  for (int step = 0; step < 20000; ++step) c.Advance(kStepMs);
  EXPECT_EQ(c.model.discs.front().trajectory.size(), 1307u);
  EXPECT_EQ(HashRun(c.model.discs), 6179235236834576974ull);
}

TEST(GeneratorTest, SeededSequenceIsPortable) {
  // mt19937_64's 10000th output for the default seed is fixed by the C++ standard.
  std::mt19937_64 engine;
  engine.discard(9999);
  EXPECT_EQ(engine(), 9981545732273789042ull);
  SeededRandom a(7), b(7);
  for (int i = 0; i < 1000; ++i) {
    const double u = a.NextUniform();
    ASSERT_EQ(u, b.NextUniform());
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

struct EquivalenceCase {
  std::string name;
  int32_t n;
  double radius;
  double speed;
  int steps;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EquivalenceCase& c, std::ostream* os) {
  *os << c.name;
}

class PassEquivalenceTest : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P(PassEquivalenceTest, MatchesPlainReferenceBitForBit) {
  const EquivalenceCase& c = GetParam();
  SeededRandom random(1000 + static_cast<uint64_t>(c.n));
  SimulationRun run(c.n, c.radius, 0.3, 2, c.speed, random);
  ReferenceModel reference(run.model.discs);
  for (int step = 0, steps = ScaledSteps(c.steps); step < steps; ++step) {
    run.Advance(kStepMs);
    reference.Advance(kStepMs);
    if (step % 1000 != 999 && step != steps - 1) continue;
    for (std::size_t i = 0; i < reference.discs.size(); ++i) {
      const Particle& a = run.model.discs[i];
      const Particle& b = reference.discs[i];
      ASSERT_EQ(std::memcmp(&a.pos, &b.pos, sizeof a.pos), 0) << "step " << step << " disc " << i;
      ASSERT_EQ(std::memcmp(&a.vel, &b.vel, sizeof a.vel), 0) << "step " << step << " disc " << i;
    }
    const auto& ta = run.model.discs.front().trajectory;
    const auto& tb = reference.discs.front().trajectory;
    ASSERT_EQ(ta.size(), tb.size());
    ASSERT_EQ(std::memcmp(ta.data(), tb.data(), ta.size() * sizeof(Vector)), 0);
    std::size_t set = 0;
    for (std::size_t i = 0; i < reference.discs.size(); ++i) {
      for (std::size_t j = i + 1; j < reference.discs.size(); ++j) {
        const bool flag = reference.Flag(i, j);
        set += flag;
        ASSERT_EQ(run.model.contacts.Get(static_cast<int32_t>(i), static_cast<int32_t>(j)), flag);
      }
    }
    ASSERT_EQ(run.model.contacts.CountSet(), set);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, PassEquivalenceTest,
                         ::testing::Values(EquivalenceCase{"N2", 2, 0.035, 1.0, 20000},
                                           // Too few discs for the grid: the all-pairs pass
                                           // with many flags set and cleared.
                                           EquivalenceCase{"N12", 12, 0.15, 1.0, 20000},
                                           EquivalenceCase{"N100", 100, 0.035, 1.0, 20000},
                                           EquivalenceCase{"N350", 350, 0.01, 1.0, 20000},
                                           EquivalenceCase{"N350Dense", 350, 0.035, 0.05, 5000},
                                           // The headless tool's large runs: as crowded as
                                           // 100 000 discs of radius 0.001, many grid cells.
                                           EquivalenceCase{"N1000Headless", 1000, 0.01, 1.0, 20000},
                                           // Thousands of pairs in contact at every pass.
                                           EquivalenceCase{"N400Crowded", 400, 0.1, 1.0, 5000},
                                           // Grids of one, two and three cells a side: every
                                           // cell, or all but the middle one, at a wall.
                                           EquivalenceCase{"N20OneCell", 20, 0.5, 1.0, 5000},
                                           EquivalenceCase{"N20TwoCells", 20, 0.4, 1.0, 5000},
                                           EquivalenceCase{"N20ThreeCells", 20, 0.3, 1.0, 5000}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
