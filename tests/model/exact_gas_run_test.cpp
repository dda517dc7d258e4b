// The exact gas's runs pinned bit for bit: a faster queue, other cells or a cheaper prediction
// must meet the same collisions at the same times and leave every disc where it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/ContactFlags.h"
#include "model/Random.h"
#include "model/exact/EventDrivenGas.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

class Fnv1a {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < size; ++k) hash_ = (hash_ ^ bytes[k]) * 0x100000001b3ull;
  }
  void Add(double v) { Add(&v, sizeof v); }
  void Add(int64_t v) { Add(&v, sizeof v); }
  void Add(Vector v) {
    Add(v.x);
    Add(v.y);
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

void AddDiscs(Fnv1a& h, const std::vector<Particle>& discs) {
  for (const Particle& p : discs) {
    h.Add(p.pos);
    h.Add(p.vel);
  }
}

struct PinnedRun {
  std::string name;
  int32_t n;
  double radius;
  uint64_t seed;
  uint64_t hash;
};

void PrintTo(const PinnedRun& c, std::ostream* os) {
  *os << c.name;
}

// The run as the headless tool builds it (its start's overlapping pairs included), 20 simulated
// seconds in steps of the window: every disc at every step's end, the tracer's path and the
// numbers of collisions and bounces. Crossings are left out: they follow the cells, not the
// physics.
class PinnedExactRun : public ::testing::TestWithParam<PinnedRun> {};

TEST_P(PinnedExactRun, SameDiscsAtEveryStep) {
  const PinnedRun& c = GetParam();
  SeededRandom random(c.seed);
  SimulationRun run(c.n, c.radius, kDefaultIntervalLength, kDefaultGroupSize, kDefaultSpeed, random,
                    Dynamics::kExact);
  Fnv1a h;
  constexpr int kSteps = 20000 / 15;
  for (int s = 0; s < kSteps; ++s) {
    run.Advance(kStepMs);
    AddDiscs(h, run.model.discs.Items());
  }
  for (const Vector& v : run.Tracer().trajectory) h.Add(v);
  const GasCounts& counts = run.ExactGas()->Counts();
  h.Add(counts.discCollisions);
  h.Add(counts.wallBounces);
  EXPECT_GT(counts.discCollisions, 1000) << "the run must see many collisions";
  EXPECT_EQ(h.Value(), c.hash) << "collisions " << counts.discCollisions << ", bounces "
                               << counts.wallBounces;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PinnedExactRun,
    ::testing::Values(PinnedRun{"N100", 100, 0.035, 20261231, 5229761386527968446ull},
                      PinnedRun{"N350", 350, 0.01, 20270102, 11583874296731801189ull}),
    [](const auto& info) { return info.param.name; });

// Every collision, bounce and parting of the first 6000, in the order met: its kind, discs,
// time and both discs' centres and velocities after it; then every disc after 6 s. Started on
// a jittered lattice of 20 x 20 discs with a few pairs overlapping, so that partings are met.
TEST(PinnedExactEvents, SameEventsInTheSameOrder) {
  SeededRandom random(97);
  std::vector<Particle> discs;
  constexpr int32_t kSide = 20;
  constexpr double kRadius = 0.012;
  const double pitch = 2.0 / kSide;
  for (int32_t k = 0; k < kSide * kSide; ++k) {
    const double x = -1 + pitch * (k % kSide + 0.5 + 0.3 * (random.NextUniform() - 0.5));
    const double y = -1 + pitch * (k / kSide + 0.5 + 0.3 * (random.NextUniform() - 0.5));
    discs.emplace_back(MakeVector(x, y), 2 * random.NextUniform() - 1, 2 * random.NextUniform() - 1,
                       kRadius, k);
  }
  // Discs 0 and 1, 40 and 41 overlapping at the start.
  std::vector<uint64_t> overlapping;
  for (const int32_t a : {0, 40}) {
    discs[static_cast<std::size_t>(a) + 1].pos =
        VecAdd(discs[static_cast<std::size_t>(a)].pos, MakeVector(1.5 * kRadius, 0.2 * kRadius));
    overlapping.push_back(ContactFlags::Key(a, a + 1));
  }
  discs[0].isTracer = true;
  EventDrivenGas gas(discs, overlapping);
  Fnv1a h;
  int64_t recorded = 0;
  int64_t partings = 0;
  gas.onEvent = [&](const GasEvent& e) {
    if (e.kind == EventKind::kCell || recorded == 6000) return;
    ++recorded;
    partings += e.kind == EventKind::kApart ? 1 : 0;
    h.Add(static_cast<int64_t>(e.kind));
    h.Add(static_cast<int64_t>(e.a));
    h.Add(static_cast<int64_t>(e.b));
    h.Add(e.time);
    for (const int32_t i : {e.a, e.b}) {
      if (i < 0 || (e.kind != EventKind::kDisc && e.kind != EventKind::kApart && i != e.a))
        continue;
      h.Add(discs[static_cast<std::size_t>(i)].pos);
      h.Add(discs[static_cast<std::size_t>(i)].vel);
    }
  };
  gas.AdvanceTo(6);
  AddDiscs(h, discs);
  EXPECT_EQ(recorded, 6000) << "the run must meet enough events";
  EXPECT_EQ(partings, 2);
  EXPECT_EQ(h.Value(), 9583812325446150903ull);
}

}  // namespace
