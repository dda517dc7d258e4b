// What one run leaves behind for the figures, and the in-order sum of several runs.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "report/GroupLengthMoments.h"
#include "run/SimulationRun.h"
#include "stats/GrowingIntervals.h"
#include "stats/GrowingLengths.h"
#include "stats/Records.h"
#include "stats/RedBlackTree.h"

struct RunParameters {
  int32_t discs;
  double radius;  // box units
  double length;  // interval length L, box units
  int32_t group;  // collisions per group k
  double speed;   // box units per second
  int64_t steps;
  Dynamics dynamics = Dynamics::kStepped;
  int32_t threads = 1;  // that share each run; the result does not depend on it
};

// What one run leaves behind, collected once after its last step.
struct RunResult {
  uint64_t seed = 0;
  // (collision count, intervals with it), rising counts, as CountHistogram gives them.
  std::vector<std::pair<int32_t, int32_t>> collisionCounts;
  int64_t intervals = 0;
  // The collisions counted in the complete intervals, split by what turned the tracer.
  int64_t discCollisions = 0;
  int64_t wallBounces = 0;
  // (group length, groups with it), rising lengths, as GroupLengths gives them.
  std::vector<std::pair<double, int32_t>> groupLengths;
  int64_t tracerPoints = 0;
  double pathLength = 0;  // the tracer's whole path, box units
};

// Sum of runs, added in run order so that the floating-point sums never depend on timing.
struct MergedResult {
  MergedResult();
  void Add(const RunResult& run);

  std::vector<uint64_t> seeds;
  std::vector<int64_t> collisionCounts;  // index = collisions, value = intervals
  int64_t intervals = 0;
  int64_t discCollisions = 0;
  int64_t wallBounces = 0;
  int64_t tracerPoints = 0;
  int64_t freePaths = 0;
  double pathLength = 0;                         // the sum of pathLengths, added in run order
  std::vector<double> pathLengths;               // each run's tracer path, box units, in run order
  std::vector<GroupLengthMoments> groupMoments;  // each run's, in run order
  // Group lengths of all runs in one tree; equal lengths share a pair (counts saturate at
  // the largest int32_t).
  std::unique_ptr<LengthTree> groupLengths;
};

// The figures of a run with the given seed as it stands: its complete intervals, the collision
// counts split by what turned the tracer, its group lengths and its whole path. Refills the
// run's count tree.
RunResult CollectResult(SimulationRun& run, uint64_t seed);

// The figures of a run gathered while its tracer moves, so that the tracer's record can be
// dropped after every step: what CollectResult gives for the whole record, bit for bit. Its
// memory grows only with the run's distinct group lengths, not with its intervals or points.
class RunCollector {
 public:
  explicit RunCollector(const SimulationRun& run);
  RunCollector(const RunCollector&) = delete;
  RunCollector& operator=(const RunCollector&) = delete;

  // Takes the points the tracer recorded since the last call, then clears its record.
  void TakeRecord(Particle& tracer);
  RunResult Result(uint64_t seed) const;

 private:
  GrowingIntervals intervals_;
  GrowingLengths lengths_;
  int64_t points_ = 0;
  double pathLength_ = 0;  // box units, added in path order as CollectResult adds it
  Vector previous_{0.0, 0.0};
};
