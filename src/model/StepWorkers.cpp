// The rounds of the step's worker threads: a start signal, the parts, a finish count.
#include "model/StepWorkers.h"

#include <cassert>

StepWorkers::StepWorkers(int32_t threads) {
  assert(threads >= 1);
  threads_.reserve(static_cast<std::size_t>(threads - 1));
  for (int32_t part = 1; part < threads; ++part)
    threads_.emplace_back([this, part] { Serve(part); });
}

StepWorkers::~StepWorkers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void StepWorkers::RunErased(Erased run, void* task) {
  if (threads_.empty()) {
    run(task, 0);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    run_ = run;
    task_ = task;
    unfinished_ = static_cast<int32_t>(threads_.size());
    ++round_;
  }
  started_.notify_all();
  run(task, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return unfinished_ == 0; });
}

void StepWorkers::Serve(int32_t part) {
  uint64_t served = 0;
  for (;;) {
    Erased run = nullptr;
    void* task = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      started_.wait(lock, [&] { return stopping_ || round_ != served; });
      if (stopping_) return;
      served = round_;
      run = run_;
      task = task_;
    }
    run(task, part);
    bool last = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      last = --unfinished_ == 0;
    }
    if (last) finished_.notify_one();
  }
}
