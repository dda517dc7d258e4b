// Independent runs of the simulation, on worker threads, merged in run order.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

// Steps of kStepMs in `seconds`, to the nearest (halves to even).
int64_t StepCount(double seconds);

struct RunParameters {
  int32_t discs;
  double radius;  // box units
  double length;  // interval length L, box units
  int32_t group;  // collisions per group k
  double speed;   // box units per second
  int64_t steps;
  int32_t threads = 1;  // that share each run; the result does not depend on it
};

// What one run leaves behind, collected once after its last step.
struct RunResult {
  uint64_t seed = 0;
  // (collision count, intervals with it), rising counts, as CountHistogram gives them.
  std::vector<std::pair<int32_t, int32_t>> collisionCounts;
  int64_t intervals = 0;
  // (group length, groups with it), rising lengths, as GroupLengths gives them.
  std::vector<std::pair<double, int32_t>> groupLengths;
  int64_t tracerPoints = 0;
  double pathLength = 0;  // the tracer's whole path, box units
};

// Sum of runs, added in run order so that the floating-point sums never depend on timing.
struct MergedResult {
  MergedResult();
  void Add(const RunResult& run);

  std::vector<uint64_t> seeds;
  std::vector<int64_t> collisionCounts;  // index = collisions, value = intervals
  int64_t intervals = 0;
  int64_t tracerPoints = 0;
  int64_t freePaths = 0;
  double pathLength = 0;
  // Group lengths of all runs in one tree; equal lengths share a pair (counts saturate at
  // the largest int32_t).
  std::unique_ptr<LengthTree> groupLengths;
};

// Runs one simulation with SeededRandom(seed) for p.steps steps of kStepMs, adding the steps
// done to *stepsDone in batches (all of them by the end) when given, and stops early
// (returning nothing) once *cancel is set.
std::optional<RunResult> RunOne(const RunParameters& p, uint64_t seed,
                                const std::atomic<bool>* cancel = nullptr,
                                std::atomic<int64_t>* stepsDone = nullptr);

// Progress callback: steps done so far out of all runs' steps; called on the calling thread.
using ProgressFn = std::function<void(int64_t done, int64_t total)>;

// Runs `runs` simulations, run i with seed + i (modulo 2^64), on min(jobs, runs) worker
// threads. The result is the same whatever jobs is. Calls progress, when given, about every
// progressPeriodMs and once at the end. Returns nothing when *cancel was set.
std::optional<MergedResult> RunAll(const RunParameters& p, uint64_t seed, int32_t runs,
                                   int32_t jobs, const ProgressFn& progress = nullptr,
                                   const std::atomic<bool>* cancel = nullptr,
                                   int32_t progressPeriodMs = 100);
