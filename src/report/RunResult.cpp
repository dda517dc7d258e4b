// Collecting a run's figures and adding runs up in run order.
#include "report/RunResult.h"

#include <limits>

#include "stats/Intervals.h"

namespace {

int32_t SaturatedAdd(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  return s > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                 : static_cast<int32_t>(s);
}

}  // namespace

MergedResult::MergedResult() : groupLengths(std::make_unique<LengthTree>(CompareLengthRecords)) {}

void MergedResult::Add(const RunResult& run) {
  seeds.push_back(run.seed);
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
  pathLength += run.pathLength;
  pathLengths.push_back(run.pathLength);
  groupMoments.push_back(MomentsOf(run.groupLengths));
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

RunResult CollectResult(const SimulationRun& run, uint64_t seed) {
  RunResult r;
  r.seed = seed;
  const std::unique_ptr<BrokenLineList> lines = run.BuildIntervals();
  r.intervals = static_cast<int64_t>(lines->size());
  for (const BrokenLine& line : *lines) {
    r.wallBounces += line.wallBounces;
    r.discCollisions += line.collisions - line.wallBounces;
  }
  // A tree of its own: collecting never touches the run's statistics workspace.
  CountTree histogram(CompareCountRecords);
  FillCountHistogram(histogram, lines.get());
  for (const auto& node : histogram)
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
