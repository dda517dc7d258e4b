// One run of the simulation: set-up at random, the time step, and the tracer's statistics.
#pragma once

#include <cstdint>
#include <memory>

#include "model/CollisionModel.h"
#include "model/Random.h"
#include "model/exact/EventDrivenGas.h"
#include "stats/BrokenLine.h"
#include "stats/PathLengths.h"
#include "stats/Records.h"

// How the gas moves. The window shows the stepped gas; the exact one is for studies of how much
// of what the stepped gas shows is the time step.
enum class Dynamics : uint8_t {
  kStepped,  // CollisionModel: contacts resolved once per step, after the discs overlap
  kExact,    // EventDrivenGas: every collision at its own time, no overlap
};

class SimulationRun {
 public:
  // Preconditions: N >= 1, radius > 0, intervalLength > 0, groupSize >= 1. The draws of
  // `random` are taken in the order vx, vy, x, y, disc after disc, for either dynamics.
  SimulationRun(int32_t N, double radius, double intervalLength, int32_t groupSize, double speed,
                RandomSource& random, Dynamics dynamics = Dynamics::kStepped);
  SimulationRun(const SimulationRun&) = delete;
  SimulationRun& operator=(const SimulationRun&) = delete;

  // intervalMs milliseconds of simulated time. Stepped: all contacts first, then every disc
  // moves. Exact: every event up to the step's end, then every disc at that time.
  void Advance(double intervalMs);

  // The tracer's path cut into intervals of intervalLength; a new list owned by the caller.
  std::unique_ptr<BrokenLineList> BuildIntervals() const;
  // countTree refilled with the number of intervals per collision count; nullptr for nullptr.
  CountTree* CountHistogram(const BrokenLineList* lines);
  // Path length over groupSize collisions with its number of occurrences; never nullptr.
  std::unique_ptr<LengthTree> GroupLengths() const;
  // countTree refilled with the number of lengths per bin of binWidth, which it may raise;
  // nullptr (countTree untouched) when tree is nullptr or empty.
  CountTree* BinLengths(const LengthTree* tree);

  Dynamics Motion() const { return exact_ ? Dynamics::kExact : Dynamics::kStepped; }
  // Of the exact dynamics; nullptr for the stepped one.
  const EventDrivenGas* ExactGas() const { return exact_.get(); }

  double radius;
  double binWidth = kInitialBinWidth;  // only ever rises
  // Holds the discs in either dynamics; its contact flags mean something only when stepped.
  CollisionModel model;
  double intervalLength;
  double speed;
  int32_t groupSize;
  // Shared by both histograms, each of which clears and refills it; callers never release it.
  CountTree countTree;

  const Particle& Tracer() const { return model.discs.front(); }

 private:
  // Moves model.discs in place, which therefore never change size while it lives.
  std::unique_ptr<EventDrivenGas> exact_;
  int64_t exactSteps_ = 0;  // steps the exact gas has been advanced by
};
