// The progress line on standard error: a bar, the share done and the time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// "[####....]  45.2%  step 900 of 2000, about 1 min 05 s left": the time left extrapolates the
// time taken so far at the rate so far; before the first step is done it is unknown.
std::string ProgressLine(int64_t done, int64_t total, double elapsedSeconds);

// Redraws the line in place, only when its text changes.
class ProgressBar {
 public:
  ProgressBar();
  void Show(int64_t done, int64_t total);
  // Ends the line, when one was drawn.
  void Finish();

 private:
  std::chrono::steady_clock::time_point start_;
  std::string last_;
};
