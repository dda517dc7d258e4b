// Collecting a run's figures and adding runs up in run order.
#include "report/RunResult.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "stats/Intervals.h"

namespace {

int32_t SaturatedAdd(int32_t a, int32_t b) {
  // The sum is taken in 64 bits, where two int32_t cannot overflow, and only then held at the top:
  // 2147483647 + 1 stays 2147483647 instead of wrapping to a negative count. Only the upper side
  // is limited, since counts are not negative.
  const int64_t s = static_cast<int64_t>(a) + b;
  return s > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                 : static_cast<int32_t>(s);
}

}  // namespace

FixedBinEdges::FixedBinEdges(double width) : width_(width) {
  // One edge past kMaxFixedBins: a length of at most kMaxFixedBins widths is below it whatever
  // the rounding of the running sum.
  edges_.reserve(static_cast<std::size_t>(kMaxFixedBins) + 2);
  edges_.push_back(0.0);
  // Each edge is the one before plus the width, not i * width, because the two can round
  // differently and LengthFigures builds its upper edges by the same running sum. The loop runs to
  // i = kMaxFixedBins inclusive, which with the leading 0 makes the kMaxFixedBins + 2 entries
  // reserved.
  for (int64_t i = 0; i <= kMaxFixedBins; ++i) edges_.push_back(edges_.back() + width);
}

std::optional<std::size_t> FixedBinEdges::BinOf(double length) const {
  // lower_bound finds the first edge not below the length, so a length equal to an edge falls in
  // the bin that ends there. With width 0.5 the edges are 0, 0.5, 1.0: a length of 0 goes to bin
  // 0, 0.5 to bin 1 and 0.6 to bin 2.
  const auto at = std::lower_bound(edges_.begin(), edges_.end(), length);
  if (at == edges_.end()) return std::nullopt;
  return static_cast<std::size_t>(at - edges_.begin());
}

void BinnedGroups::Add(double length, int32_t count, const FixedBinEdges& edges) {
  const auto times = static_cast<uint32_t>(count);
  groups += count;
  sum.Add(length, times);
  squares.AddSquare(length, times);
  longest = std::max(longest, length);
  const std::optional<std::size_t> bin = edges.BinOf(length);
  // A length beyond the edges has already entered the number, the sums and the longest, but it
  // gets no bin. From then on the bins add up to less than groups, and beyondEdges is the sign of
  // it.
  if (!bin) {
    beyondEdges = true;
    return;
  }
  if (bins.size() <= *bin) bins.resize(*bin + 1, 0);
  bins[*bin] += count;
}

void BinnedGroups::Add(const BinnedGroups& other) {
  groups += other.groups;
  sum.Add(other.sum);
  squares.Add(other.squares);
  longest = std::max(longest, other.longest);
  beyondEdges = beyondEdges || other.beyondEdges;
  // The lists reach only as far as each side's highest bin, so the shorter one is filled up with
  // zeros before the bins are added by index.
  if (bins.size() < other.bins.size()) bins.resize(other.bins.size(), 0);
  for (std::size_t b = 0; b < other.bins.size(); ++b) bins[b] += other.bins[b];
}

MergedResult::MergedResult(std::optional<double> fixedBinWidth)
    : fixedBinWidth(fixedBinWidth),
      fixedEdges(fixedBinWidth ? std::make_shared<const FixedBinEdges>(*fixedBinWidth) : nullptr),
      groupLengths(std::make_unique<LengthTree>(CompareLengthRecords)) {}

void MergedResult::Add(const RunResult& run) {
  // The count before the increment tells the first run apart, so firstSeed is the seed of
  // whichever run is added first. Runs must therefore be added in run order.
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
  // N points bound N - 1 free paths. A run without points is skipped, or it would take one path
  // away from the total.
  if (run.tracerPoints > 0) freePaths += run.tracerPoints - 1;
  pathLength.Add(run.pathLength);
  if (fixedEdges) {
    // Binned by the run itself, or here: the same edges, the same bin for each length.
    BinnedGroups binned;
    // CollectResult fills groupLengths, while a RunCollector with edges fills binnedGroups and
    // leaves groupLengths empty. Both ways end in the same local bins, and each length is counted
    // once.
    for (const auto& [length, count] : run.groupLengths) binned.Add(length, count, *fixedEdges);
    if (run.binnedGroups) binned.Add(*run.binnedGroups);
    groups += binned.groups;
    groupLengthSum.Add(binned.sum);
    groupLengthSquares.Add(binned.squares);
    longestGroup = std::max(longestGroup, binned.longest);
    // The edges reach one bin further than allowed, so the quotient is tested as well. With width
    // 0.5 a length of 50000.2 still finds bin 100001, but it is 100000.4 widths long and sets the
    // flag. Since longestGroup never falls, the flag stays set for all later runs.
    tooManyBins = tooManyBins || binned.beyondEdges ||
                  longestGroup / *fixedBinWidth > static_cast<double>(kMaxFixedBins);
    // Number, sums and longest length are already updated here, so they go on covering every run,
    // and TotalsOf can name the longest group in its error. Only the bins stop growing.
    if (tooManyBins) return;
    if (fixedBins.size() < binned.bins.size()) fixedBins.resize(binned.bins.size(), 0);
    for (std::size_t b = 0; b < binned.bins.size(); ++b) fixedBins[b] += binned.bins[b];
    return;
  }
  assert(!run.binnedGroups);  // binned runs come only into a merge of the same bins
  for (const auto& [length, count] : run.groupLengths) {
    const auto times = static_cast<uint32_t>(count);
    groups += count;
    groupLengthSum.Add(length, times);
    groupLengthSquares.AddSquare(length, times);
  }
  // Reading the longest from the back relies on groupLengths being in rising order.
  if (!run.groupLengths.empty())
    longestGroup = std::max(longestGroup, run.groupLengths.back().first);
  LengthRecord probe(0.0, 0);
  for (const auto& [length, count] : run.groupLengths) {
    probe.key = length;
    // A length already in the tree, from this run or an earlier one, only has its count raised. A
    // new length gets a record of its own, so memory grows with the distinct lengths and not with
    // the groups.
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
    // line.collisions includes the wall bounces, so they are taken off to leave the collisions
    // with discs.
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
  // Starting at 1 pairs each point with the one before it, so a record of no point or one point
  // gives length 0. The plain double sum depends on its order, and RunCollector::TakeRecord must
  // add the same segments in the same order to match it.
  for (std::size_t i = 1; i < points.size(); ++i) {
    r.pathLength += VecLen(VecSub(points[i], points[i - 1]));
  }
  return r;
}

// The edges are kept as a bare pointer, so they must outlive the collector. A null pointer selects
// the mode without fixed bins: then only lengths_ is fed, otherwise only groups_.
RunCollector::RunCollector(const SimulationRun& run, const FixedBinEdges* edges)
    : intervals_(run.intervalLength, false),
      lengths_(run.groupSize, false),
      edges_(edges),
      groups_(run.groupSize) {}

// Bins a length as soon as it is known not to be the run's longest. Lengths 2, 5, 5, 3, 7 go like
// this: 2 is held; 5 releases 2 and is held, then counted twice; 3 is binned at once; 7 releases
// both 5s and stays held. A longestCount_ of 0 means that nothing is held yet, so longest_ is not
// read before it is set.
void RunCollector::TakeLength(double length) {
  // The longest length so far is held back with its occurrences: GroupLengths drops the
  // longest of the run.
  if (longestCount_ > 0 && length < longest_) {
    binned_.Add(length, 1, *edges_);
  } else if (longestCount_ > 0 && length == longest_) {
    ++longestCount_;
  } else {
    if (longestCount_ > 0) binned_.Add(longest_, longestCount_, *edges_);
    longest_ = length;
    longestCount_ = 1;
  }
}

void RunCollector::TakeRecord(Particle& tracer) {
  const std::vector<Vector>& points = tracer.trajectory;
  const std::vector<PathPoint>& kinds = tracer.pointKinds;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector& p = points[i];
    // A point without an entry in kinds counts as no wall bounce; the index check also keeps the
    // read inside a shorter list.
    intervals_.Take(p, i < kinds.size() && kinds[i] == PathPoint::kWall);
    if (edges_ == nullptr) {
      lengths_.Take(p);
    } else if (const std::optional<double> length = groups_.Take(p)) {
      TakeLength(*length);
    }
    // The run's very first point has no predecessor and adds nothing. previous_ and points_
    // outlive the call, so the segment from the last point of one step to the first of the next is
    // counted too.
    if (points_++ > 0) pathLength_ += VecLen(VecSub(p, previous_));
    previous_ = p;
  }
  // The capacity stays, so that the next steps record without allocating.
  tracer.trajectory.clear();
  // Both lists are emptied together, because kinds[i] describes points[i]; clearing one alone
  // would shift the pairs in the next step.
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
  if (edges_ != nullptr) {
    // The longest length still held in longest_ is left out on purpose. Nothing is flushed here,
    // so the method changes no state and more records may be taken afterwards.
    r.binnedGroups = binned_;
  }
  // GroupLengths leaves the largest length out with all its occurrences.
  const LengthTree& lengths = lengths_.Lengths();
  for (const auto& node : lengths) {
    // The walk rises, so stopping at the tree's last node omits just the largest length. With a
    // single distinct length no group is left.
    if (&node == lengths.last) break;
    r.groupLengths.emplace_back(node.data->key, node.data->value);
  }
  r.tracerPoints = points_;
  r.pathLength = pathLength_;
  return r;
}
