// Path length over groups of k collisions, binned, kept up to date as the record grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Vector.h"
#include "stats/PathLengths.h"
#include "stats/Records.h"

// The tracer's free paths grouped k by k, point by point, with the operations of GroupLengths
// in its order: a group is complete when the point after its last one arrives. The starting
// point counts as a point of the first group although it ends no free path.
class GroupCutter {
 public:
  explicit GroupCutter(int32_t k) : groupSize_(k) {}  // k >= 1 collisions per group
  // Takes the record's next point; returns the length (box units) of the group it completes.
  std::optional<double> Take(const Vector& point);
  std::size_t PointsTaken() const { return taken_; }
  int32_t GroupSize() const { return groupSize_; }

 private:
  int32_t groupSize_;
  std::size_t taken_ = 0;
  double sum_ = 0.0;     // box units, the free paths of the current group
  int32_t inGroup_ = 0;  // points taken into the current group (the start counts as one)
  Vector prev_{0.0, 0.0};
};

// What GroupLengths and BinLengths give for the whole record, bit for bit, when BinLengths is
// applied after every growth of the record with the bin width it left (as the window does at
// every repaint): the same group sums, the largest length left out with all its occurrences,
// the same running-sum bin edges and the same rising bin width. A new length costs one look-up;
// only a rise of the bin width, which needs a new largest length, bins everything again. The
// record it follows must only grow; a new run needs a new object.
class GrowingLengths {
 public:
  // k >= 1 collisions per group. Without binning only the lengths are kept (Binned() stays
  // empty), for a caller that bins them itself.
  explicit GrowingLengths(int32_t k, bool binning = true);
  GrowingLengths(const GrowingLengths&) = delete;
  GrowingLengths& operator=(const GrowingLengths&) = delete;

  // Takes the points beyond those already taken; returns whether Binned() changed.
  bool Extend(const std::vector<Vector>& points);
  // Takes the record's next point: the same as Extend with a record one point longer, for a
  // caller that drops the points it has handed over. Returns whether Binned() changed.
  bool Take(const Vector& point);

  // Bin index -> number of lengths, as BinLengths fills it; nullptr while fewer than two
  // distinct lengths are known (BinLengths then returns nullptr too).
  const CountTree* Binned() const;
  double BinWidth() const { return binWidth_; }
  std::size_t PointsTaken() const { return cutter_.PointsTaken(); }
  // Every group length so far with its occurrences, the largest included (GroupLengths drops
  // it).
  const LengthTree& Lengths() const { return lengths_; }
  int32_t GroupSize() const { return cutter_.GroupSize(); }

 private:
  // Returns whether the binned histogram changed.
  bool Record(double length);
  // A length binned from now on (with its occurrences so far), raising the width if need be.
  void Include(double length, int32_t occurrences);
  void AddToBin(double length, int32_t occurrences);
  void BinAll();

  GroupCutter cutter_;
  bool binning_;
  double binWidth_ = kInitialBinWidth;  // only ever rises
  LengthTree lengths_;         // every group length with its occurrences, the largest included
  std::vector<double> edges_;  // e(0) = 0, e(i) = e(i - 1) + binWidth_, as far as needed
  CountTree binned_;
};
