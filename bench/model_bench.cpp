// The time step against the plain all-pairs pass and the move-only bound, in the steady state
// of fixed-seed runs, with the allocations it makes; also whole 300-second runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchMain.h"
#include "CountingAllocator.h"
#include "IndependentCellList.h"
#include "IndependentPlainLoop.h"
#include "model/ReferenceModel.h"
#include "model/UsableCores.h"
#include "model/sweep/SweepWide.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

constexpr int kWarmUpSteps = 2000;
constexpr int kStepsIn300s = 20000;
constexpr int kThreadsWarmUpSteps = 50;
constexpr uint64_t kSeed = 20261231;
constexpr double kLength = 0.3;
constexpr int32_t kGroup = 2;
constexpr double kSpeed = 1;
// The window couples N and the radius (kMaxCountTimesRadius, kMaxBarRadius in RunDefaults.h).
// The headless tool's large case: its radius instead of the coupled one.
constexpr int32_t kLargeN = 100000;
constexpr double kLargeRadius = 0.001;
// A million discs at the same packing fraction (0.07): where the discs no longer fit in the
// last-level cache and the step is bound by main memory. Warmed up for fewer steps (each takes
// a few hundred milliseconds): the gas is uniform from its first step.
constexpr int32_t kHugeN = 1000000;
constexpr double kHugeRadius = 0.0003;
constexpr int kHugeWarmUpSteps = 100;

double CoupledRadius(int32_t n) {
  return std::min(kMaxBarRadius, kMaxCountTimesRadius / n);
}

std::string Label(const char* what, int32_t n, double radius) {
  char text[96];
  std::snprintf(text, sizeof text, "%s/N=%d/r=%g", what, n, radius);
  return text;
}

std::unique_ptr<SimulationRun> NewRun(int32_t n, double radius, int steps, int32_t threads = 1) {
  SeededRandom random(kSeed + static_cast<uint64_t>(n));
  auto run = std::make_unique<SimulationRun>(n, radius, kLength, kGroup, kSpeed, random);
  run->model.SetThreads(threads);
  for (int s = 0; s < steps; ++s) run->Advance(kStepMs);
  return run;
}

using RunKey = std::pair<int32_t, double>;

std::map<RunKey, std::unique_ptr<SimulationRun>>& WarmRuns() {
  static std::map<RunKey, std::unique_ptr<SimulationRun>> runs;
  return runs;
}

// One run per (N, radius) in its steady state (at least kWarmUpSteps advanced), shared by the
// benchmarks of that case so that each starts from the same state; the one that uses it goes
// on advancing it.
SimulationRun& WarmRun(int32_t n, double radius) {
  auto& run = WarmRuns()[{n, radius}];
  if (!run) run = NewRun(n, radius, n >= kHugeN ? kHugeWarmUpSteps : kWarmUpSteps);
  return *run;
}

// Allocations per step, and those among them that were not the tracer's record growing: its
// points and their kinds, two vectors that grow at the same steps (a pass may allocate nothing
// else, so this must read 0).
class StepAllocations {
 public:
  explicit StepAllocations(const Particle& tracer)
      : points_(tracer.trajectory),
        kinds_(tracer.pointKinds),
        pointsRoom_(points_.capacity()),
        kindsRoom_(kinds_.capacity()) {}
  // Called after every step, inside the timed loop: two comparisons.
  void AfterStep() {
    if (points_.capacity() != pointsRoom_) {
      pointsRoom_ = points_.capacity();
      ++recordGrowths_;
    }
    if (kinds_.capacity() != kindsRoom_) {
      kindsRoom_ = kinds_.capacity();
      ++recordGrowths_;
    }
  }
  void Report(benchmark::State& state, int32_t n) const {
    // Read before the counters are written: their map allocates too.
    const int64_t allocations = scope_.Allocations();
    const auto steps = static_cast<double>(state.iterations());
    state.counters["disc_steps/s"] = benchmark::Counter(steps * n, benchmark::Counter::kIsRate);
    state.counters["allocs/step"] = static_cast<double>(allocations) / steps;
    state.counters["other_allocs"] = static_cast<double>(allocations - recordGrowths_);
  }

 private:
  const std::vector<Vector>& points_;
  const std::vector<PathPoint>& kinds_;
  std::size_t pointsRoom_;
  std::size_t kindsRoom_;
  int64_t recordGrowths_ = 0;
  AllocationScope scope_;
};

// The timed loop of every benchmark of one run's step, with the allocations it made.
void TimeSteps(benchmark::State& state, SimulationRun& run, int32_t n) {
  StepAllocations allocations(run.Tracer());
  for (auto _ : state) {
    run.Advance(kStepMs);
    allocations.AfterStep();
    benchmark::ClobberMemory();
  }
  allocations.Report(state, n);
}

void Advance(benchmark::State& state, int32_t n, double radius) {
  SimulationRun& run = WarmRun(n, radius);
  TimeSteps(state, run, n);
}

void PlainPass(benchmark::State& state, int32_t n, double radius) {
  static std::map<RunKey, std::unique_ptr<ReferenceModel>> models;
  auto& model = models[{n, radius}];
  if (!model) model = std::make_unique<ReferenceModel>(WarmRun(n, radius).model.discs);
  StepAllocations allocations(model->discs.front());
  for (auto _ : state) {
    model->Advance(kStepMs);
    allocations.AfterStep();
    benchmark::ClobberMemory();
  }
  allocations.Report(state, n);
  const double pairs = 0.5 * n * (n - 1) * static_cast<double>(state.iterations());
  state.counters["time/pair"] =
      benchmark::Counter(pairs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every disc moved once, as the time step moves them, with no contact test at all.
void MoveOnly(benchmark::State& state, int32_t n, double radius) {
  std::vector<Particle> discs = WarmRun(n, radius).model.discs;
  const double dt = kStepMs / 1000;
  StepAllocations allocations(discs.front());
  for (auto _ : state) {
    for (Particle& p : discs) {
      p.pos.x = p.pos.x + dt * p.vel.x;
      p.pos.y = p.pos.y + dt * p.vel.y;
    }
    benchmark::ClobberMemory();
  }
  allocations.Report(state, n);
}

// The independent cell-list pass (bench/IndependentCellList.cpp) over the same steady-state
// discs: the same work as Advance, done the way a good engineer's grid does it.
void CellListPeer(benchmark::State& state, int32_t n, double radius) {
  IndependentCellList peer(WarmRun(n, radius).model.discs);
  // Its first pass takes every contact of the warm gas for a new one.
  for (int s = 0; s < 3; ++s) peer.Step(kStepMs / 1000);
  for (auto _ : state) {
    peer.Step(kStepMs / 1000);
    benchmark::ClobberMemory();
  }
  state.counters["disc_steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
}

// The floor of any step: each disc's position and velocity (32 bytes) read once and written
// once, packed, as a copy from one buffer into another.
void CopyFloor(benchmark::State& state, int32_t n, double /*radius*/) {
  struct Values {
    double x, y, vx, vy;
  };
  std::vector<Values> from(static_cast<std::size_t>(n), Values{0.5, 0.25, 1, -1});
  std::vector<Values> to(static_cast<std::size_t>(n));
  for (auto _ : state) {
    std::copy(from.begin(), from.end(), to.begin());
    from.swap(to);
    benchmark::ClobberMemory();
  }
  state.counters["disc_steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
}

// A whole run as the headless tool makes one: set-up and 300 simulated seconds. The last run
// made becomes the case's steady-state run when it has none yet.
void Run300s(benchmark::State& state, int32_t n, double radius) {
  for (auto _ : state) {
    auto run = NewRun(n, radius, kStepsIn300s);
    benchmark::DoNotOptimize(run->Tracer().trajectory.size());
    state.PauseTiming();
    auto& warm = WarmRuns()[{n, radius}];
    if (!warm) warm = std::move(run);
    state.ResumeTiming();
  }
  const auto steps = static_cast<double>(state.iterations()) * kStepsIn300s;
  state.counters["disc_steps/s"] = benchmark::Counter(steps * n, benchmark::Counter::kIsRate);
}

void PlainRun300s(benchmark::State& state, int32_t n, double radius) {
  for (auto _ : state) {
    SeededRandom random(kSeed + static_cast<uint64_t>(n));
    SimulationRun setUp(n, radius, kLength, kGroup, kSpeed, random);
    ReferenceModel model(setUp.model.discs);
    for (int s = 0; s < kStepsIn300s; ++s) model.Advance(kStepMs);
    benchmark::DoNotOptimize(model.discs.front().trajectory.size());
  }
  const auto steps = static_cast<double>(state.iterations()) * kStepsIn300s;
  state.counters["disc_steps/s"] = benchmark::Counter(steps * n, benchmark::Counter::kIsRate);
}

// The plain loop written apart from the model (bench/IndependentPlainLoop.cpp, built at -O2),
// over the same discs and the same 300 s: the yardstick that no shortcut of the in-binary
// reference's own habits flatters.
void IndependentPlainRun300s(benchmark::State& state, int32_t n, double radius) {
  SeededRandom random(kSeed + static_cast<uint64_t>(n));
  const SimulationRun setUp(n, radius, kLength, kGroup, kSpeed, random);
  const std::vector<Particle>& discs = setUp.model.discs;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunIndependentPlainLoop(discs, kStepsIn300s, kStepMs / 1000));
  }
  const auto steps = static_cast<double>(state.iterations()) * kStepsIn300s;
  state.counters["disc_steps/s"] = benchmark::Counter(steps * n, benchmark::Counter::kIsRate);
  const double pairs = 0.5 * n * (n - 1) * steps;
  state.counters["time/pair"] =
      benchmark::Counter(pairs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The large run shared among threads: the whole 300 s, and the step in the steady state of
// the one-thread run (the same discs: the result does not depend on the count).
void Run300sThreads(benchmark::State& state, int32_t n, double radius, int32_t threads) {
  for (auto _ : state) {
    auto run = NewRun(n, radius, kStepsIn300s, threads);
    benchmark::DoNotOptimize(run->Tracer().trajectory.size());
  }
  const auto steps = static_cast<double>(state.iterations()) * kStepsIn300s;
  state.counters["disc_steps/s"] = benchmark::Counter(steps * n, benchmark::Counter::kIsRate);
}

// Allocations counted in every thread: a step shared among them allocates nothing either, once
// the parts' lists have grown (in the steps before the timed ones).
void AdvanceThreads(benchmark::State& state, int32_t n, double radius, int32_t threads) {
  SimulationRun& run = WarmRun(n, radius);
  run.model.SetThreads(threads);
  for (int step = 0; step < kThreadsWarmUpSteps; ++step) run.Advance(kStepMs);
  TimeSteps(state, run, n);
  run.model.SetThreads(1);
}

// The same with one more thread than the run's kept busy all the while (as another process
// would keep one of the cores busy): the run's threads still think they each have a core.
void AdvanceThreadsBusyCore(benchmark::State& state, int32_t n, double radius, int32_t threads) {
  std::atomic<bool> done{false};
  std::thread busy([&done] {
    uint64_t spins = 0;
    while (!done.load(std::memory_order_relaxed)) benchmark::DoNotOptimize(++spins);
  });
  AdvanceThreads(state, n, radius, threads);
  done.store(true);
  busy.join();
}

// The step with the pairs found one given way, in a run of its own warmed up the same way: the
// crossover of the grid and the sweep along x, which the model's choice by size follows.
void AdvanceBy(benchmark::State& state, int32_t n, double radius,
               CollisionModel::PairSearch search) {
  SeededRandom random(kSeed + static_cast<uint64_t>(n));
  SimulationRun run(n, radius, kLength, kGroup, kSpeed, random);
  run.model.SearchPairsBy(search);
  for (int s = 0; s < kWarmUpSteps; ++s) run.Advance(kStepMs);
  TimeSteps(state, run, n);
}

// The sweep with its window tests and keys in SSE2, as on a processor without AVX2 (where
// AdvanceSweep itself runs this form).
void AdvanceSweepNarrow(benchmark::State& state, int32_t n, double radius) {
  SeededRandom random(kSeed + static_cast<uint64_t>(n));
  SimulationRun run(n, radius, kLength, kGroup, kSpeed, random);
  run.model.SearchPairsBy(CollisionModel::PairSearch::kSweep);
  run.model.UseSweepForm(AvailableSweepForms().front());
  for (int s = 0; s < kWarmUpSteps; ++s) run.Advance(kStepMs);
  TimeSteps(state, run, n);
}

void RegisterCrossover() {
  using Search = CollisionModel::PairSearch;
  benchmark::RegisterBenchmark(Label("AdvanceSweepNarrow", 350, CoupledRadius(350)).c_str(),
                               AdvanceSweepNarrow, 350, CoupledRadius(350))
      ->Unit(benchmark::kMicrosecond);
  for (const int32_t n : {100, 350, 500, 700, 1000, 1400, 2000, 10000}) {
    for (const auto& [name, search] :
         {std::pair{"AdvanceGrid", Search::kGrid}, std::pair{"AdvanceSweep", Search::kSweep}}) {
      benchmark::RegisterBenchmark(Label(name, n, CoupledRadius(n)).c_str(), AdvanceBy, n,
                                   CoupledRadius(n), search)
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

std::string ThreadsLabel(const char* what, int32_t n, double radius, int32_t threads) {
  return Label(what, n, radius) + "/threads=" + std::to_string(threads);
}

struct StepCase {
  int32_t n;
  double radius;
  bool plain;  // the plain pass is affordable at this size
};

void RegisterSteps(const StepCase& c) {
  benchmark::RegisterBenchmark(Label("Advance", c.n, c.radius).c_str(), Advance, c.n, c.radius)
      ->Unit(benchmark::kMicrosecond);
  if (c.plain) {
    benchmark::RegisterBenchmark(Label("PlainPass", c.n, c.radius).c_str(), PlainPass, c.n,
                                 c.radius)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark(Label("MoveOnly", c.n, c.radius).c_str(), MoveOnly, c.n, c.radius)
      ->Unit(benchmark::kMicrosecond);
}

void RegisterAll() {
  for (const int32_t n : {2, 100, 350, 10000}) RegisterSteps({n, CoupledRadius(n), true});
  RegisterCrossover();
  benchmark::RegisterBenchmark(Label("Run300s", 100, kMaxBarRadius).c_str(), Run300s, 100,
                               kMaxBarRadius)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(Label("Run300s", 350, CoupledRadius(350)).c_str(), Run300s, 350,
                               CoupledRadius(350))
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(Label("PlainRun300s", 350, CoupledRadius(350)).c_str(), PlainRun300s,
                               350, CoupledRadius(350))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  // The whole large run first: it also serves as the steady state of the large step cases,
  // which the plain pass (5·10^9 pairs a step) cannot follow.
  benchmark::RegisterBenchmark(Label("Run300s", kLargeN, kLargeRadius).c_str(), Run300s, kLargeN,
                               kLargeRadius)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  RegisterSteps({kLargeN, kLargeRadius, false});
  RegisterSteps({kHugeN, kHugeRadius, false});
  // The step beside the independent cell-list pass and the copy floor at each size, each
  // pair measured in the same minutes.
  for (const auto& [n, radius] :
       {std::pair{350, CoupledRadius(350)}, std::pair{10000, CoupledRadius(10000)},
        std::pair{kLargeN, kLargeRadius}, std::pair{kHugeN, kHugeRadius}}) {
    benchmark::RegisterBenchmark(Label("CellListPeer", n, radius).c_str(), CellListPeer, n, radius)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(Label("CopyFloor", n, radius).c_str(), CopyFloor, n, radius)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark(Label("IndependentPlainRun300s", 350, CoupledRadius(350)).c_str(),
                               IndependentPlainRun300s, 350, CoupledRadius(350))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  const int32_t cores = UsableCores();
  std::vector<int32_t> counts;
  for (const int32_t threads : {2, 4, 8, cores}) {
    if (threads > 1 && threads <= cores &&
        std::find(counts.begin(), counts.end(), threads) == counts.end()) {
      counts.push_back(threads);
    }
  }
  for (const int32_t threads : counts) {
    benchmark::RegisterBenchmark(
        ThreadsLabel("AdvanceThreads", kLargeN, kLargeRadius, threads).c_str(), AdvanceThreads,
        kLargeN, kLargeRadius, threads)
        ->Unit(benchmark::kMicrosecond);
  }
  // One thread more than the cores: the workers sleep between rounds instead of spinning,
  // which costs their wake-ups and must not cost a spinning thread's stolen time.
  benchmark::RegisterBenchmark(
      ThreadsLabel("AdvanceThreads", kLargeN, kLargeRadius, cores + 1).c_str(), AdvanceThreads,
      kLargeN, kLargeRadius, cores + 1)
      ->Unit(benchmark::kMicrosecond);
  for (const int32_t threads : counts) {
    benchmark::RegisterBenchmark(
        ThreadsLabel("AdvanceThreads", kHugeN, kHugeRadius, threads).c_str(), AdvanceThreads,
        kHugeN, kHugeRadius, threads)
        ->Unit(benchmark::kMicrosecond);
  }
  // Every usable core a thread of the run's, one of them shared with a thread kept busy.
  for (const auto& [n, radius] :
       {std::pair{kLargeN, kLargeRadius}, std::pair{kHugeN, kHugeRadius}}) {
    benchmark::RegisterBenchmark(ThreadsLabel("AdvanceThreadsBusyCore", n, radius, cores).c_str(),
                                 AdvanceThreadsBusyCore, n, radius, cores)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const int32_t threads : counts) {
    benchmark::RegisterBenchmark(
        ThreadsLabel("Run300sThreads", kLargeN, kLargeRadius, threads).c_str(), Run300sThreads,
        kLargeN, kLargeRadius, threads)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunRegisteredBenchmarks(argc, argv);
}
