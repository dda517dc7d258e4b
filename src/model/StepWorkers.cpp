// The rounds of the step's worker threads: a start signal, the parts, a finish count.
#include "model/StepWorkers.h"

#include <cassert>
#include <chrono>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#endif

#include "model/Simd.h"
#include "model/UsableCores.h"

namespace {

// Spins before a thread sleeps: about 100 µs of pauses on the machines measured.
constexpr int kSpins = 4096;

// The clock is read once every so many pauses of a spin (some 1.5 µs of pauses), and a gap
// between two readings longer than kLostCoreGap means the thread was not running: a slice
// given to another thread on its core, which lasts milliseconds.
constexpr int kSpinsPerReading = 64;
constexpr auto kLostCoreGap = std::chrono::microseconds(50);
// A thread that lost its core sleeps between rounds for this many of its waits (some 9 steps
// of 10^5 discs), then spins again and watches. Another busy thread that the scheduler moves
// from core to core makes every thread nap in turn, and each nap costs its wake-ups: shorter
// naps (16) lost a slice at every probe, longer ones (256 to 2048) slept on where the core
// was free again.
constexpr int32_t kNapWaits = 64;
// Its involuntary context switches are read every so many waits (a system call, some 1 µs),
// and a rise of kLostCoreSwitches since the last reading means that another thread takes its
// core, where the odd switch to a kernel thread on a quiet core does not.
constexpr int32_t kWaitsPerProbe = 32;
constexpr int64_t kLostCoreSwitches = 2;

// The threads of every live StepWorkers in the process, the callers' included.
std::atomic<int32_t> sharingThreads{0};

// The calling thread's involuntary context switches so far, or -1 where they cannot be read.
int64_t InvoluntarySwitches() {
#if defined(__linux__) && defined(RUSAGE_THREAD)
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) == 0) return usage.ru_nivcsw;
#endif
  return -1;
}

void Pause() {
#if FREEPATH_SSE2
  _mm_pause();
#endif
}

}  // namespace

void StepWorkers::BeginNap(Waiter& waiter) {
  waiter.napWaits = kNapWaits;
  napsBegun_.fetch_add(1, std::memory_order_relaxed);
}

bool StepWorkers::Napping(Waiter& waiter) {
  const uint64_t forced = napsForced_.load(std::memory_order_relaxed);
  if (forced != waiter.forcedSeen) {
    waiter.forcedSeen = forced;
    BeginNap(waiter);
  }
  if (--waiter.waitsToProbe <= 0) {
    waiter.waitsToProbe = kWaitsPerProbe;
    const int64_t switches = InvoluntarySwitches();
    if (waiter.switches >= 0 && switches - waiter.switches >= kLostCoreSwitches) BeginNap(waiter);
    waiter.switches = switches;
  }
  if (waiter.napWaits <= 0) return false;
  --waiter.napWaits;
  return true;
}

template <class Done>
bool StepWorkers::SpinUntil(Done&& done, Waiter& waiter) {
  // The nap is counted down even where the threads outnumber the cores and never spin.
  const bool napping = Napping(waiter);
  if (napping || sharingThreads.load(std::memory_order_relaxed) > cores_) return done();
  using Clock = std::chrono::steady_clock;
  Clock::time_point reading = Clock::now();
  for (int k = 1; k <= kSpins; ++k) {
    if (done()) return true;
    Pause();
    if (k % kSpinsPerReading == 0) {
      const Clock::time_point now = Clock::now();
      if (now - reading > kLostCoreGap) {
        BeginNap(waiter);
        return done();
      }
      reading = now;
    }
  }
  return done();
}

StepWorkers::StepWorkers(int32_t threads) : cores_(UsableCores()) {
  assert(threads >= 1);
  threads_.reserve(static_cast<std::size_t>(threads - 1));
  try {
    for (int32_t part = 1; part < threads; ++part)
      threads_.emplace_back([this, part] { Serve(part); });
  } catch (...) {
    StopAll();  // a joinable thread destroyed would end the process
    throw;
  }
  sharingThreads.fetch_add(Count(), std::memory_order_relaxed);
}

StepWorkers::~StepWorkers() {
  sharingThreads.fetch_sub(Count(), std::memory_order_relaxed);
  StopAll();
}

void StepWorkers::StopAll() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true, std::memory_order_release);
  }
  started_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void StepWorkers::RunErased(Erased run, void* task) {
  if (threads_.empty()) {
    run(task, 0);
    return;
  }
  {
    // Under the lock, so that a worker about to sleep cannot miss the new round.
    const std::lock_guard<std::mutex> lock(mutex_);
    run_ = run;
    task_ = task;
    unfinished_.store(static_cast<int32_t>(threads_.size()), std::memory_order_relaxed);
    round_.fetch_add(1, std::memory_order_release);
  }
  started_.notify_all();
  // The task lives on the caller's stack: even a part that throws waits for the others.
  std::exception_ptr failure;
  try {
    run(task, 0);
  } catch (...) {
    failure = std::current_exception();
  }
  const auto allDone = [this] { return unfinished_.load(std::memory_order_acquire) == 0; };
  if (!SpinUntil(allDone, callerWaiter_)) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, allDone);
  }
  if (!failure && workerFailure_) failure = std::exchange(workerFailure_, nullptr);
  if (failure) std::rethrow_exception(failure);
}

void StepWorkers::Serve(int32_t part) {
  uint64_t served = 0;
  Waiter waiter;
  for (;;) {
    const auto started = [&] {
      return stopping_.load(std::memory_order_acquire) ||
             round_.load(std::memory_order_acquire) != served;
    };
    if (!SpinUntil(started, waiter)) {
      std::unique_lock<std::mutex> lock(mutex_);
      started_.wait(lock, started);
    }
    if (stopping_.load(std::memory_order_acquire)) return;
    served = round_.load(std::memory_order_acquire);
    try {
      run_(task_, part);
    } catch (...) {
      // No exception may leave a thread: the caller rethrows it after the round.
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!workerFailure_) workerFailure_ = std::current_exception();
    }
    if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Through the lock, so that a caller about to sleep cannot miss the end of the round.
      { const std::lock_guard<std::mutex> lock(mutex_); }
      finished_.notify_one();
    }
  }
}
