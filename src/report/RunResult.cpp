// Collecting a run's figures and adding runs up in run order.
#include "report/RunResult.h"

#include <algorithm>
#include <limits>

namespace {

int32_t SaturatedAdd(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  return s > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                 : static_cast<int32_t>(s);
}

}  // namespace

MergedResult::MergedResult(std::optional<double> fixedBinWidth)
    : fixedBinWidth(fixedBinWidth),
      groupLengths(std::make_unique<LengthTree>(CompareLengthRecords)) {}

void MergedResult::Add(const RunResult& run) {
  if (runs++ == 0) firstSeed = run.seed;
  for (const auto& [collisions, count] : run.collisionCounts) {
    const auto k = static_cast<std::size_t>(collisions);
    if (collisionCounts.size() <= k) collisionCounts.resize(k + 1, 0);
    collisionCounts[k] += count;
  }
  intervals += run.intervals;
  discCollisions += run.discCollisions;
  wallBounces += run.wallBounces;
  tracerPoints += run.tracerPoints;
  if (run.tracerPoints > 0) freePaths += run.tracerPoints - 1;
  pathLength.Add(run.pathLength);
  for (const auto& [length, count] : run.groupLengths) {
    const auto times = static_cast<uint32_t>(count);
    groups += count;
    groupLengthSum.Add(length, times);
    groupLengthSquares.AddSquare(length, times);
  }
  if (!run.groupLengths.empty())
    longestGroup = std::max(longestGroup, run.groupLengths.back().first);
  if (fixedBinWidth) {
    const double width = *fixedBinWidth;
    // The same edges, and the same bin for each length, as binning the lengths of all runs
    // at once: bin i holds e(i - 1) < x <= e(i).
    tooManyBins = tooManyBins || longestGroup / width > static_cast<double>(kMaxFixedBins);
    if (tooManyBins) return;
    if (edges_.empty()) edges_.push_back(0.0);
    while (edges_.back() < longestGroup) edges_.push_back(edges_.back() + width);
    for (const auto& [length, count] : run.groupLengths) {
      const auto bin = static_cast<std::size_t>(
          std::lower_bound(edges_.begin(), edges_.end(), length) - edges_.begin());
      if (fixedBins.size() <= bin) fixedBins.resize(bin + 1, 0);
      fixedBins[bin] += count;
    }
    return;
  }
  LengthRecord probe(0.0, 0);
  for (const auto& [length, count] : run.groupLengths) {
    probe.key = length;
    if (RedBlackNode<LengthRecord>* node = groupLengths->Find(probe)) {
      node->data->value = SaturatedAdd(node->data->value, count);
    } else {
      groupLengths->Insert(std::make_unique<LengthRecord>(length, count));
    }
  }
}

RunResult CollectResult(SimulationRun& run, uint64_t seed) {
  RunResult r;
  r.seed = seed;
  const std::unique_ptr<BrokenLineList> lines = run.BuildIntervals();
  r.intervals = static_cast<int64_t>(lines->size());
  for (const BrokenLine& line : *lines) {
    r.wallBounces += line.wallBounces;
    r.discCollisions += line.collisions - line.wallBounces;
  }
  const CountTree* histogram = run.CountHistogram(lines.get());
  for (const auto& node : *histogram)
    r.collisionCounts.emplace_back(node.data->key, node.data->value);
  const std::unique_ptr<LengthTree> lengths = run.GroupLengths();
  for (const auto& node : *lengths) r.groupLengths.emplace_back(node.data->key, node.data->value);
  const std::vector<Vector>& points = run.Tracer().trajectory;
  r.tracerPoints = static_cast<int64_t>(points.size());
  for (std::size_t i = 1; i < points.size(); ++i) {
    r.pathLength += VecLen(VecSub(points[i], points[i - 1]));
  }
  return r;
}

RunCollector::RunCollector(const SimulationRun& run)
    : intervals_(run.intervalLength, false), lengths_(run.groupSize, false) {}

void RunCollector::TakeRecord(Particle& tracer) {
  const std::vector<Vector>& points = tracer.trajectory;
  const std::vector<PathPoint>& kinds = tracer.pointKinds;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector& p = points[i];
    intervals_.Take(p, i < kinds.size() && kinds[i] == PathPoint::kWall);
    lengths_.Take(p);
    if (points_++ > 0) pathLength_ += VecLen(VecSub(p, previous_));
    previous_ = p;
  }
  // The capacity stays, so that the next steps record without allocating.
  tracer.trajectory.clear();
  tracer.pointKinds.clear();
}

RunResult RunCollector::Result(uint64_t seed) const {
  RunResult r;
  r.seed = seed;
  r.intervals = intervals_.Closed();
  r.wallBounces = intervals_.CountedWallBounces();
  r.discCollisions = intervals_.CountedCollisions() - r.wallBounces;
  for (const auto& node : intervals_.Histogram())
    r.collisionCounts.emplace_back(node.data->key, node.data->value);
  // GroupLengths leaves the largest length out with all its occurrences.
  const LengthTree& lengths = lengths_.Lengths();
  for (const auto& node : lengths) {
    if (&node == lengths.last) break;
    r.groupLengths.emplace_back(node.data->key, node.data->value);
  }
  r.tracerPoints = points_;
  r.pathLength = pathLength_;
  return r;
}
