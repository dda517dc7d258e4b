// The statistics that every running tick recomputes from the tracer's whole record: the
// intervals, their count histogram, and the group lengths with their bins.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "CountingAllocator.h"
#include "run/SimulationRun.h"

namespace {

constexpr uint64_t kSeed = 20261231;
constexpr double kRadius = 0.035;
constexpr double kLength = 0.3;
constexpr int32_t kGroup = 2;
// Mean free path of the window's first run (N = 100, radius 0.035, speed 1), box units: its
// 300 s record holds about 1300 points over about 230 units of path.
constexpr double kMeanFreePath = 0.18;
constexpr double kPi = 3.14159265358979323846;

// Folds a coordinate back into [-1, 1] as a reflection at the walls would.
double Fold(double v) {
  while (v > 1 || v < -1) v = v > 1 ? 2 - v : -2 - v;
  return v;
}

// A run of one disc whose record is a random walk of `points` points with exponential free
// paths: the shape of a real record at a fraction of the cost of simulating one that long.
std::unique_ptr<SimulationRun> RunWithRecord(int64_t points) {
  SeededRandom random(kSeed);
  auto run = std::make_unique<SimulationRun>(1, kRadius, kLength, kGroup, 1.0, random);
  std::vector<Vector>& record = run->model.discs.front().trajectory;
  Vector at = record.front();
  while (static_cast<int64_t>(record.size()) < points) {
    const double angle = 2 * kPi * random.NextUniform();
    const double step = -kMeanFreePath * std::log(1 - random.NextUniform());
    at = MakeVector(Fold(at.x + step * std::cos(angle)), Fold(at.y + step * std::sin(angle)));
    record.push_back(at);
  }
  return run;
}

SimulationRun& Run(int64_t points) {
  static std::map<int64_t, std::unique_ptr<SimulationRun>> runs;
  auto& run = runs[points];
  if (!run) run = RunWithRecord(points);
  return *run;
}

void PerCall(benchmark::State& state, const AllocationScope& scope, int64_t points) {
  const int64_t allocations = scope.Allocations();  // before the counters' map allocates
  const auto calls = static_cast<double>(state.iterations());
  state.counters["allocs/call"] = static_cast<double>(allocations) / calls;
  state.counters["points/s"] =
      benchmark::Counter(calls * static_cast<double>(points), benchmark::Counter::kIsRate);
}

void BuildIntervals(benchmark::State& state, int64_t points) {
  SimulationRun& run = Run(points);
  const AllocationScope scope;
  for (auto _ : state) {
    std::unique_ptr<BrokenLineList> lines = run.BuildIntervals();
    benchmark::DoNotOptimize(lines->size());
  }
  PerCall(state, scope, points);
}

void CountHistogram(benchmark::State& state, int64_t points) {
  SimulationRun& run = Run(points);
  const std::unique_ptr<BrokenLineList> lines = run.BuildIntervals();
  const AllocationScope scope;
  for (auto _ : state) benchmark::DoNotOptimize(run.CountHistogram(lines.get()));
  PerCall(state, scope, points);
  state.counters["intervals"] = static_cast<double>(lines->size());
}

void GroupAndBinLengths(benchmark::State& state, int64_t points) {
  SimulationRun& run = Run(points);
  const AllocationScope scope;
  for (auto _ : state) {
    const std::unique_ptr<LengthTree> lengths = run.GroupLengths();
    benchmark::DoNotOptimize(run.BinLengths(lengths.get()));
  }
  PerCall(state, scope, points);
}

void RegisterAll() {
  for (const int64_t points : {1000, 10000, 100000}) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "/points=%lld/L=%g/k=%d", static_cast<long long>(points),
                  kLength, kGroup);
    benchmark::RegisterBenchmark(("BuildIntervals" + std::string(suffix)).c_str(), BuildIntervals,
                                 points)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("CountHistogram" + std::string(suffix)).c_str(), CountHistogram,
                                 points)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("GroupLengths+BinLengths" + std::string(suffix)).c_str(),
                                 GroupAndBinLengths, points)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunRegisteredBenchmarks(argc, argv);
}
