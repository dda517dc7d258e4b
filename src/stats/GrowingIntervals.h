// The tracer's intervals and their collision-count histogram, kept up to date as the record grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Particle.h"
#include "model/Vector.h"
#include "stats/BrokenLine.h"
#include "stats/Records.h"

// What CutIntervals and FillCountHistogram give for the whole record, bit for bit, but paid for
// once per new point instead of once per look: the cutting loop's state (the open interval, the
// length already in it, the end of the path handled so far) is carried between calls. The
// record it follows must only grow (a tracer's record does); a new run needs a new object.
class GrowingIntervals {
 public:
  // L in box units, > 0 (or the cutting never ends). Without keepLines the intervals are
  // counted as they close and not kept (Lines() stays empty), so that memory does not grow
  // with the path.
  explicit GrowingIntervals(double L, bool keepLines = true);
  GrowingIntervals(const GrowingIntervals&) = delete;
  GrowingIntervals& operator=(const GrowingIntervals&) = delete;

  // Takes the points of `points` beyond those already taken (and their kinds, which may be
  // nullptr or shorter, as for CutIntervals). Returns the number of intervals it completed.
  std::size_t Extend(const std::vector<Vector>& points, const std::vector<PathPoint>* kinds);
  // Takes the record's next point: the same as Extend with a record one point longer, for a
  // caller that drops the points it has handed over.
  void Take(const Vector& point, bool wall);

  // The complete intervals in path order, as CutIntervals returns them.
  const BrokenLineList& Lines() const { return lines_; }
  // Number of intervals per collision count, as FillCountHistogram fills it from Lines().
  const CountTree& Histogram() const { return histogram_; }
  std::size_t PointsTaken() const { return taken_; }
  double Length() const { return length_; }
  // Totals over the complete intervals, kept whether or not the lines are.
  int64_t Closed() const { return closed_; }
  int64_t CountedCollisions() const { return countedCollisions_; }
  int64_t CountedWallBounces() const { return countedWallBounces_; }

 private:
  void Close(BrokenLine&& full);
  // Appends to the open interval unless the lines are not kept.
  void AddPiece(const Vector& from, const Vector& to);

  double length_;
  bool keepLines_;
  std::size_t taken_ = 0;  // points of the record already cut
  double acc_ = 0.0;       // path length already in the open interval; stays below length_
  Vector prev_{0.0, 0.0};  // end of the path handled so far
  BrokenLine open_;        // the interval being filled; never returned
  BrokenLineList lines_;
  CountTree histogram_;
  int64_t closed_ = 0;
  int64_t countedCollisions_ = 0;
  int64_t countedWallBounces_ = 0;
};
