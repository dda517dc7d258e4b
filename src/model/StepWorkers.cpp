// The rounds of the step's worker threads: a start signal, the parts, a finish count.
#include "model/StepWorkers.h"

#include <cassert>
#include <utility>

#include "model/Simd.h"
#include "model/UsableCores.h"

namespace {

// Spins before a thread sleeps: about 100 µs of pauses on the machines measured.
constexpr int kSpins = 4096;

// The threads of every live StepWorkers in the process, the callers' included.
std::atomic<int32_t> sharingThreads{0};

void Pause() {
#if FREEPATH_SSE2
  _mm_pause();
#endif
}

}  // namespace

template <class Done>
bool StepWorkers::SpinUntil(Done&& done) const {
  const int spins = sharingThreads.load(std::memory_order_relaxed) <= cores_ ? kSpins : 0;
  for (int k = 0; k < spins; ++k) {
    if (done()) return true;
    Pause();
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
  if (!SpinUntil(allDone)) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, allDone);
  }
  if (!failure && workerFailure_) failure = std::exchange(workerFailure_, nullptr);
  if (failure) std::rethrow_exception(failure);
}

void StepWorkers::Serve(int32_t part) {
  uint64_t served = 0;
  for (;;) {
    const auto started = [&] {
      return stopping_.load(std::memory_order_acquire) ||
             round_.load(std::memory_order_acquire) != served;
    };
    if (!SpinUntil(started)) {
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
