// One run to its end, the pool of workers, and the in-order merge of their results.
#include "batch/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "model/Random.h"

int64_t StepCount(double seconds) {
  return static_cast<int64_t>(std::nearbyint(seconds / (kStepMs / 1000)));
}

namespace {

// Steps a run makes between two additions to the shared count of steps done: some
// milliseconds of work, far below the progress line's period.
constexpr int64_t kReportedSteps = 256;

// Starts `count` threads running `work`. When one cannot start, hands its exception and the
// count started to `failed`, and returns the threads that did start.
template <class Work, class Failed>
std::vector<std::thread> StartWorkers(int32_t count, Work& work, Failed&& failed) {
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(count));
  try {
    for (int32_t w = 0; w < count; ++w) pool.emplace_back(work);
  } catch (...) {
    failed(std::current_exception(), static_cast<int32_t>(pool.size()));
  }
  return pool;
}

}  // namespace

std::optional<RunResult> RunOne(const RunParameters& p, uint64_t seed,
                                const std::atomic<bool>* cancel, std::atomic<int64_t>* stepsDone,
                                const FixedBinEdges* fixedBins) {
  SeededRandom random(seed);
  SimulationRun controller(p.discs, p.radius, p.length, p.group, p.speed, random, p.dynamics);
  controller.model.SetThreads(p.threads);
  // The tracer's record is handed over after every step and dropped, so that a run's memory
  // does not grow with its points or intervals.
  RunCollector collector(controller, fixedBins);
  Particle& tracer = controller.model.discs.front();
  collector.TakeRecord(tracer);
  // Every worker adding to one shared counter after each step of a few microseconds keeps its
  // cache line moving between cores; steps are handed over in batches instead.
  int64_t unreported = 0;
  for (int64_t step = 0; step < p.steps; ++step) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return std::nullopt;
    controller.Advance(kStepMs);
    collector.TakeRecord(tracer);
    if (++unreported == kReportedSteps || step + 1 == p.steps) {
      if (stepsDone != nullptr) stepsDone->fetch_add(unreported, std::memory_order_relaxed);
      unreported = 0;
    }
  }

  return collector.Result(seed);
}

std::optional<MergedResult> RunAll(const RunParameters& p, uint64_t seed, int32_t runs,
                                   int32_t jobs, const ProgressFn& progress,
                                   const std::atomic<bool>* cancel, int32_t progressPeriodMs) {
  return RunAll(p, seed, runs, jobs, std::nullopt, progress, cancel, progressPeriodMs);
}

std::optional<MergedResult> RunAll(const RunParameters& p, uint64_t seed, int32_t runs,
                                   int32_t jobs, std::optional<double> fixedBinWidth,
                                   const ProgressFn& progress, const std::atomic<bool>* cancel,
                                   int32_t progressPeriodMs) {
  const int32_t workers = std::min(std::max(jobs, 1), runs);
  const int64_t totalSteps = p.steps * runs;
  std::atomic<int64_t> stepsDone{0};
  std::atomic<int32_t> nextRun{0};
  std::atomic<bool> stop{false};  // a run was cancelled: the others need not go on

  // Finished runs wait, keyed by their index, until every earlier run is merged; then they are
  // merged and released, so memory holds only the runs that finished out of order (a study of
  // a billion runs costs no billion slots).
  std::mutex mutex;
  std::condition_variable finished;
  std::map<int32_t, RunResult> waiting;
  int32_t nextMerge = 0;
  int32_t running = workers;
  MergedResult merged(fixedBinWidth);

  // The first failure of a worker (memory, a thread that could not start), rethrown on the
  // calling thread once every worker has ended: an exception leaving a thread ends the process.
  std::exception_ptr failure;
  const auto fail = [&](std::exception_ptr e) {
    stop.store(true);
    const std::lock_guard<std::mutex> lock(mutex);
    if (!failure) failure = std::move(e);
  };

  auto work = [&] {
    try {
      for (;;) {
        const int32_t i = nextRun.fetch_add(1);
        if (i >= runs || stop.load()) break;
        std::optional<RunResult> r =
            RunOne(p, seed + static_cast<uint64_t>(i), cancel, &stepsDone, merged.fixedEdges.get());
        if (!r) {
          stop.store(true);
          break;
        }
        std::lock_guard<std::mutex> lock(mutex);
        waiting.emplace(i, std::move(*r));
        for (auto next = waiting.find(nextMerge); next != waiting.end();
             next = waiting.find(nextMerge)) {
          merged.Add(next->second);
          waiting.erase(next);
          ++nextMerge;
        }
      }
    } catch (...) {
      fail(std::current_exception());
    }
    std::lock_guard<std::mutex> lock(mutex);
    --running;
    finished.notify_all();
  };

  std::vector<std::thread> pool =
      StartWorkers(workers, work, [&](std::exception_ptr e, int32_t started) {
        fail(std::move(e));
        const std::lock_guard<std::mutex> lock(mutex);
        running -= workers - started;  // those never started never count down
      });
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (running > 0) {
      finished.wait_for(lock, std::chrono::milliseconds(progressPeriodMs));
      if (progress && running > 0) {
        lock.unlock();
        progress(stepsDone.load(), totalSteps);
        lock.lock();
      }
    }
  }
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  if (stop.load()) return std::nullopt;
  if (progress) progress(stepsDone.load(), totalSteps);
  return merged;
}
