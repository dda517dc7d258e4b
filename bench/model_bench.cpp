// The collision pass and the time step against the plain all-pairs pass and the move-only
// bound, in the steady state of fixed-seed runs; also whole 300-second runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CountingAllocator.h"
#include "model/ControllerUnit.h"
#include "model/ReferenceModel.h"

namespace {

constexpr double kStepMs = 15;
constexpr int kWarmUpSteps = 2000;
constexpr int kStepsIn300s = 20000;
constexpr uint64_t kSeed = 20261231;
constexpr double kLength = 0.3;
constexpr int32_t kGroup = 2;
constexpr double kSpeed = 1;
// The window couples N and the radius: N × radius never above 3.5, radius at most 0.035.
constexpr double kCoupling = 3.5;
constexpr double kMaxRadius = 0.035;
// A step can record a point per new contact and per wall; this bounds what a benchmark
// reserves ahead so that the recorded points do not allocate inside the timed loop.
constexpr std::size_t kPointsPerStepBound = 16;

double CoupledRadius(int32_t n) {
  return std::min(kMaxRadius, kCoupling / n);
}

std::string Label(const char* what, int32_t n, double radius) {
  char text[96];
  std::snprintf(text, sizeof text, "%s/N=%d/r=%g", what, n, radius);
  return text;
}

std::unique_ptr<TController> NewRun(int32_t n, double radius, int warmUpSteps) {
  SeededRandom random(kSeed + static_cast<uint64_t>(n));
  auto run = std::make_unique<TController>(n, radius, kLength, kGroup, kSpeed, random);
  for (int s = 0; s < warmUpSteps; ++s) run->Advance(kStepMs);
  return run;
}

// One warmed-up run per (N, radius), shared by the three benchmarks of that case so that each
// starts from the same steady state; the benchmark that uses it goes on advancing it.
TController& WarmRun(int32_t n, double radius) {
  static std::map<std::pair<int32_t, double>, std::unique_ptr<TController>> runs;
  auto& run = runs[{n, radius}];
  if (!run) run = NewRun(n, radius, kWarmUpSteps);
  return *run;
}

void ReserveTrajectory(Particle& tracer, benchmark::IterationCount steps) {
  tracer.trajectory.reserve(tracer.trajectory.size() +
                            static_cast<std::size_t>(steps) * kPointsPerStepBound);
}

void SetStepCounters(benchmark::State& state, int32_t n, int64_t allocations) {
  const auto steps = static_cast<double>(state.iterations());
  state.counters["disc_steps/s"] = benchmark::Counter(steps * n, benchmark::Counter::kIsRate);
  state.counters["allocs/step"] = static_cast<double>(allocations) / steps;
}

void Advance(benchmark::State& state, int32_t n, double radius) {
  TController& run = WarmRun(n, radius);
  ReserveTrajectory(run.model.discs.front(), state.max_iterations);
  const AllocationScope scope;
  for (auto _ : state) {
    run.Advance(kStepMs);
    benchmark::ClobberMemory();
  }
  SetStepCounters(state, n, scope.Allocations());
}

void PlainPass(benchmark::State& state, int32_t n, double radius) {
  static std::map<std::pair<int32_t, double>, std::unique_ptr<ReferenceModel>> models;
  auto& model = models[{n, radius}];
  if (!model) model = std::make_unique<ReferenceModel>(WarmRun(n, radius).model.discs);
  ReserveTrajectory(model->discs.front(), state.max_iterations);
  const AllocationScope scope;
  for (auto _ : state) {
    model->Advance(kStepMs);
    benchmark::ClobberMemory();
  }
  SetStepCounters(state, n, scope.Allocations());
  const double pairs = 0.5 * n * (n - 1) * static_cast<double>(state.iterations());
  state.counters["time/pair"] =
      benchmark::Counter(pairs, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every disc moved once, as the time step moves them, with no contact test at all.
void MoveOnly(benchmark::State& state, int32_t n, double radius) {
  std::vector<Particle> discs = WarmRun(n, radius).model.discs;
  const double dt = kStepMs / 1000;
  const AllocationScope scope;
  for (auto _ : state) {
    for (Particle& p : discs) {
      p.pos.x = p.pos.x + dt * p.vel.x;
      p.pos.y = p.pos.y + dt * p.vel.y;
    }
    benchmark::ClobberMemory();
  }
  SetStepCounters(state, n, scope.Allocations());
}

// A whole run as the headless tool makes one: set-up and 300 simulated seconds.
void Run300s(benchmark::State& state, int32_t n, double radius) {
  for (auto _ : state) {
    auto run = NewRun(n, radius, kStepsIn300s);
    benchmark::DoNotOptimize(run->Tracer().trajectory.size());
  }
  const auto steps = static_cast<double>(state.iterations()) * kStepsIn300s;
  state.counters["disc_steps/s"] = benchmark::Counter(steps * n, benchmark::Counter::kIsRate);
}

void PlainRun300s(benchmark::State& state, int32_t n, double radius) {
  for (auto _ : state) {
    SeededRandom random(kSeed + static_cast<uint64_t>(n));
    TController setUp(n, radius, kLength, kGroup, kSpeed, random);
    ReferenceModel model(setUp.model.discs);
    for (int s = 0; s < kStepsIn300s; ++s) model.Advance(kStepMs);
    benchmark::DoNotOptimize(model.discs.front().trajectory.size());
  }
  const auto steps = static_cast<double>(state.iterations()) * kStepsIn300s;
  state.counters["disc_steps/s"] = benchmark::Counter(steps * n, benchmark::Counter::kIsRate);
}

struct StepCase {
  int32_t n;
  double radius;
  bool plain;  // the plain pass is affordable at this size
};

void RegisterAll() {
  const StepCase cases[] = {
      {2, CoupledRadius(2), true},          {100, CoupledRadius(100), true},
      {350, CoupledRadius(350), true},      {10000, CoupledRadius(10000), true},
      {100000, CoupledRadius(100000), false}, {100000, 0.001, false},
  };
  for (const StepCase& c : cases) {
    benchmark::RegisterBenchmark(Label("Advance", c.n, c.radius).c_str(), Advance, c.n, c.radius)
        ->Unit(benchmark::kMicrosecond);
    if (c.plain) {
      benchmark::RegisterBenchmark(Label("PlainPass", c.n, c.radius).c_str(), PlainPass, c.n,
                                   c.radius)
          ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(Label("MoveOnly", c.n, c.radius).c_str(), MoveOnly, c.n,
                                 c.radius)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark(Label("Run300s", 350, CoupledRadius(350)).c_str(), Run300s, 350,
                               CoupledRadius(350))
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(Label("PlainRun300s", 350, CoupledRadius(350)).c_str(),
                               PlainRun300s, 350, CoupledRadius(350))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark(Label("Run300s", 100000, 0.001).c_str(), Run300s, 100000, 0.001)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
