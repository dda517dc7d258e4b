// Independent runs of the simulation, on worker threads, merged in run order.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "report/RunResult.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

// Steps of kStepMs in `seconds`, to the nearest (halves to even).
int64_t StepCount(double seconds);

// Runs one simulation with SeededRandom(seed) for p.steps steps of kStepMs (simulated time in
// either dynamics), adding the steps done to *stepsDone in batches (all of them by the end) when
// given, and stops early (returning nothing) once *cancel is set. With fixedBins, its group
// lengths are binned as they come (RunResult::binnedGroups) instead of kept.
std::optional<RunResult> RunOne(const RunParameters& p, uint64_t seed,
                                const std::atomic<bool>* cancel = nullptr,
                                std::atomic<int64_t>* stepsDone = nullptr,
                                const FixedBinEdges* fixedBins = nullptr);

// Progress callback: steps done so far out of all runs' steps; called on the calling thread.
using ProgressFn = std::function<void(int64_t done, int64_t total)>;

// Runs `runs` simulations, run i with seed + i (modulo 2^64), on min(jobs, runs) worker
// threads. The result is the same whatever jobs is. Calls progress, when given, about every
// progressPeriodMs and once at the end. Returns nothing when *cancel was set. A worker's
// exception (std::bad_alloc, std::system_error for a thread that could not start) ends the
// other runs and is rethrown here once every worker has ended.
std::optional<MergedResult> RunAll(const RunParameters& p, uint64_t seed, int32_t runs,
                                   int32_t jobs, const ProgressFn& progress = nullptr,
                                   const std::atomic<bool>* cancel = nullptr,
                                   int32_t progressPeriodMs = 100);
// The same, the group lengths binned as each run is merged in bins of fixedBinWidth (box
// units) when given (see MergedResult).
std::optional<MergedResult> RunAll(const RunParameters& p, uint64_t seed, int32_t runs,
                                   int32_t jobs, std::optional<double> fixedBinWidth,
                                   const ProgressFn& progress = nullptr,
                                   const std::atomic<bool>* cancel = nullptr,
                                   int32_t progressPeriodMs = 100);
