// The page's one run and the flat number buffers through which the page reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/Random.h"
#include "run/SimulationRun.h"

// Owns the seeded generator and the run built from it, and copies what the page reads into
// buffers that stay valid until the next call that refills the same buffer. The page reads
// the buffers through views of the WebAssembly memory, so they hold plain doubles and ints.
class WebRun {
 public:
  WebRun(uint64_t seed, int32_t N, double radius, double intervalLength, int32_t groupSize,
         double speed);

  // Advances by `steps` steps of kStepMs; simulated seconds so far are steps * kStepMs / 1000.
  void Advance(int32_t steps);
  int64_t StepsDone() const { return stepsDone_; }

  // Per disc pos.x, pos.y, vel.x, vel.y, then the tracer's points x, y, in model order.
  const std::vector<double>& CopyState();
  // (collision count, intervals with it) pairs, rising counts, from a fresh cut of the path.
  const std::vector<int32_t>& CountHistogram();
  // (bin index, lengths in it) pairs, rising bins; the bin width afterwards is BinWidth().
  const std::vector<int32_t>& LengthHistogram();
  // (group length, groups with it) pairs, rising lengths.
  const std::vector<double>& GroupLengths();
  double BinWidth() const { return run_.binWidth; }
  std::size_t TracerPoints() const { return run_.Tracer().trajectory.size(); }
  std::size_t DiscCount() const { return run_.model.discs.size(); }

  SimulationRun& Run() { return run_; }

 private:
  // Declared before run_: the run draws from it while it is being built.
  SeededRandom random_;
  SimulationRun run_;
  int64_t stepsDone_ = 0;
  std::vector<double> state_;
  std::vector<int32_t> counts_;
  std::vector<int32_t> bins_;
  std::vector<double> lengths_;
};
