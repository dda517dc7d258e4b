// One run of the simulation: set-up at random, the time step, and the tracer's statistics.
#pragma once

#include <cstdint>
#include <memory>

#include "model/CollisionModel.h"
#include "model/Random.h"
#include "stats/BrokenLine.h"
#include "stats/PathLengths.h"
#include "stats/Records.h"

class SimulationRun {
 public:
  // Preconditions: N >= 1, radius > 0, intervalLength > 0, groupSize >= 1. The draws of
  // `random` are taken in the order vx, vy, x, y, disc after disc.
  SimulationRun(int32_t N, double radius, double intervalLength, int32_t groupSize, double speed,
                RandomSource& random);

  // One time step of intervalMs milliseconds: all contacts first, then every disc moves.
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

  double radius;
  double binWidth = kInitialBinWidth;  // only ever rises
  CollisionModel model;
  double intervalLength;
  double speed;
  int32_t groupSize;
  // Shared by both histograms, each of which clears and refills it; callers never release it.
  CountTree countTree;

  const Particle& Tracer() const { return model.discs.front(); }
};
