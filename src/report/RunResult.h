// What one run leaves behind for the figures, and the in-order sum of several runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "run/SimulationRun.h"
#include "stats/ExactSum.h"
#include "stats/GrowingIntervals.h"
#include "stats/GrowingLengths.h"
#include "stats/Records.h"
#include "stats/RedBlackTree.h"

// Most bins a fixed --bin-width may give the longest group.
constexpr int64_t kMaxFixedBins = 100000;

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

// The edges of bins of a fixed width (box units, > 0): e(0) = 0, e(i) = e(i - 1) + width, the
// running sum of the window's binning, as far as lengths that kMaxFixedBins bins hold reach.
// Bin 0 holds the lengths not above 0, bin i >= 1 those above e(i - 1) and not above e(i).
class FixedBinEdges {
 public:
  explicit FixedBinEdges(double width);
  double Width() const { return width_; }
  // The bin of a length; nothing beyond the last edge (then more than kMaxFixedBins bins).
  std::optional<std::size_t> BinOf(double length) const;

 private:
  double width_;
  std::vector<double> edges_;
};

// Group lengths binned as they come: their number, exact sums and bins.
struct BinnedGroups {
  void Add(double length, int32_t count, const FixedBinEdges& edges);
  void Add(const BinnedGroups& other);

  int64_t groups = 0;
  ExactSum sum;               // box units
  ExactSum squares;           // box units²
  std::vector<int64_t> bins;  // index = bin, value = groups
  double longest = 0;         // box units; 0 with no group
  bool beyondEdges = false;   // a length fell beyond the last edge and is in no bin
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
  // (group length, groups with it), rising lengths, as GroupLengths gives them; empty when
  // the run binned them itself.
  std::vector<std::pair<double, int32_t>> groupLengths;
  // The same lengths binned in fixed bins as the run went, when it was asked to.
  std::optional<BinnedGroups> binnedGroups;
  int64_t tracerPoints = 0;
  double pathLength = 0;  // the tracer's whole path, box units
};

// Sum of runs, added in run order. Every sum is exact (integer, or an ExactSum), so it would
// be the same in any order; a finished run costs no memory here beyond its distinct group
// lengths while the bins rise, and none at all with a fixed bin width.
struct MergedResult {
  // fixedBinWidth (box units, > 0): the group lengths are binned as each run is added, in the
  // bins of that width whose edges are its running sum; absent: they are kept in groupLengths
  // for the rising width, which only the longest of all of them decides.
  explicit MergedResult(std::optional<double> fixedBinWidth = std::nullopt);
  void Add(const RunResult& run);

  uint64_t firstSeed = 0;  // of the first run added
  uint64_t runs = 0;
  std::vector<int64_t> collisionCounts;  // index = collisions, value = intervals
  int64_t intervals = 0;
  int64_t discCollisions = 0;
  int64_t wallBounces = 0;
  int64_t tracerPoints = 0;
  int64_t freePaths = 0;
  ExactSum pathLength;  // the runs' whole tracer paths, box units
  // Of the group lengths kept (each run's largest is dropped): their number, their sum (box
  // units) and the sum of their squares (box units²).
  int64_t groups = 0;
  ExactSum groupLengthSum;
  ExactSum groupLengthSquares;
  double longestGroup = 0;  // box units; 0 with no group
  std::optional<double> fixedBinWidth;
  std::shared_ptr<const FixedBinEdges> fixedEdges;  // of fixedBinWidth; shared with the runs
  // With a fixed width: index = bin, value = groups (bin 0 holds the lengths not above 0).
  // Left unfilled from the first run whose longest group needs more than kMaxFixedBins bins.
  std::vector<int64_t> fixedBins;
  bool tooManyBins = false;
  // Without a fixed width: the group lengths of all runs in one tree; equal lengths share a
  // pair (counts saturate at the largest int32_t).
  std::unique_ptr<LengthTree> groupLengths;
};

// The figures of a run with the given seed as it stands: its complete intervals, the collision
// counts split by what turned the tracer, its group lengths and its whole path. Reads the run
// only.
RunResult CollectResult(const SimulationRun& run, uint64_t seed);

// The figures of a run gathered while its tracer moves, so that the tracer's record can be
// dropped after every step: what CollectResult gives for the whole record, bit for bit. Its
// memory does not grow with the run's intervals or points; it grows with its distinct group
// lengths unless they are binned as they come in the fixed bins of `edges` (then the result's
// binnedGroups holds them, and what MergedResult makes of them is the same).
class RunCollector {
 public:
  explicit RunCollector(const SimulationRun& run, const FixedBinEdges* edges = nullptr);
  RunCollector(const RunCollector&) = delete;
  RunCollector& operator=(const RunCollector&) = delete;

  // Takes the points the tracer recorded since the last call, then clears its record.
  void TakeRecord(Particle& tracer);
  RunResult Result(uint64_t seed) const;

 private:
  void TakeLength(double length);

  GrowingIntervals intervals_;
  GrowingLengths lengths_;  // without fixed bins
  // With them: the groups binned so far, all but the longest length so far with all its
  // occurrences, which GroupLengths leaves out if nothing longer comes.
  const FixedBinEdges* edges_;
  GroupCutter groups_;
  BinnedGroups binned_;
  double longest_ = 0;
  int32_t longestCount_ = 0;
  int64_t points_ = 0;
  double pathLength_ = 0;  // box units, added in path order as CollectResult adds it
  Vector previous_{0.0, 0.0};
};
