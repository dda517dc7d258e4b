// Threads kept alive between time steps to share the parts of one pass.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Runs one task split into Count() parts: part 0 on the calling thread, each other part on a
// thread of its own that waits between rounds. A round allocates nothing. The parts must not
// write to the same memory except through atomics; Run returns when every part has ended, and
// everything a part wrote is then visible to the caller. A part's exception is rethrown by Run
// once every part has ended.
//
// A pass is a few rounds a millisecond apart at most, and on the virtual machines measured a
// sleeping thread took tens of microseconds to wake, which cost more than a round's work at
// two threads. So the threads first spin for a while (some 100 µs) on the round's counters,
// and only then sleep on the condition variables. They spin only while every thread that
// shares a run in this process has a core of its own: a spinning thread on a shared core
// takes the time of the thread it waits for (256 threads on 2 cores made a 10 ms run last
// 35 s), so there they sleep at once.
//
// A thread whose core is shared with another busy thread (of this process or another) loses
// it for whole scheduler slices, milliseconds, and spinning then only spends the share it
// gets on waiting. So each thread watches for the signs that it lost its core (a spin that
// took far longer than its pauses, or a rise in its involuntary context switches) and then
// sleeps at once between rounds for a while before it tries spinning again; a thread that
// sleeps uses only its parts' time, which the scheduler repays by running it first when it
// wakes. The other threads go on spinning.
class StepWorkers {
 public:
  // threads >= 1; threads - 1 are started. Throws std::system_error when one cannot start,
  // the others stopped by then.
  explicit StepWorkers(int32_t threads);
  ~StepWorkers();
  StepWorkers(const StepWorkers&) = delete;
  StepWorkers& operator=(const StepWorkers&) = delete;

  int32_t Count() const { return static_cast<int32_t>(threads_.size()) + 1; }

  // How many times a thread of these workers (the caller's included) found that it had lost
  // its core and began to sleep between rounds; for the benchmarks and the tests.
  int64_t NapsBegun() const { return napsBegun_.load(std::memory_order_relaxed); }

  // Makes every thread find at its next wait that it lost its core, as a busy core would:
  // the tests' way of driving the sleeping path without a busy core.
  void NapAllForTesting() { napsForced_.fetch_add(1, std::memory_order_relaxed); }

  // Calls task(part) for every part in [0, Count()).
  template <class Task>
  void Run(Task& task) {
    RunErased(&Invoke<Task>, &task);
  }

 private:
  using Erased = void (*)(void* task, int32_t part);
  template <class Task>
  static void Invoke(void* task, int32_t part) {
    (*static_cast<Task*>(task))(part);
  }
  // One thread's way of waiting, kept by that thread alone across rounds.
  struct Waiter {
    int32_t napWaits = 0;      // waits left in which this thread sleeps without spinning
    int32_t waitsToProbe = 0;  // waits until its involuntary switches are read again
    int64_t switches = -1;     // its involuntary context switches when last read
    uint64_t forcedSeen = 0;   // napsForced_ when this thread last looked
  };
  void RunErased(Erased run, void* task);
  void Serve(int32_t part);
  // Spins until done() holds or the spins run out; returns done(). No spins when the
  // threads sharing runs outnumber the cores, nor while the waiter naps; a spin that finds
  // the thread lost its core ends at once and begins a nap.
  template <class Done>
  bool SpinUntil(Done&& done, Waiter& waiter);
  // Whether the waiter should sleep at once in this wait.
  bool Napping(Waiter& waiter);
  void BeginNap(Waiter& waiter);
  void StopAll();

  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable finished_;
  // Written before round_ rises, read after it is seen risen.
  Erased run_ = nullptr;
  void* task_ = nullptr;
  std::atomic<uint64_t> round_{0};      // rises by one per Run; a worker serves each round once
  std::atomic<int32_t> unfinished_{0};  // workers still in the current round
  std::atomic<bool> stopping_{false};
  // A part's exception (std::bad_alloc while its lists grow), set under mutex_ before the
  // part counts itself finished, and rethrown by Run once the round has ended.
  std::exception_ptr workerFailure_;
  std::vector<std::thread> threads_;
  int32_t cores_ = 1;    // the process's usable cores when the workers started
  Waiter callerWaiter_;  // the calling thread's, touched only inside Run
  std::atomic<int64_t> napsBegun_{0};
  std::atomic<uint64_t> napsForced_{0};
};
