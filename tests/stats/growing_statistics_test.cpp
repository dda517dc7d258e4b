// The intervals, their histogram and the binned group lengths kept as the record grows, against
// the same statistics recomputed from the whole record at every length it passes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TreeRecords.h"
#include "model/Random.h"
#include "stats/GrowingIntervals.h"
#include "stats/GrowingLengths.h"
#include "stats/Intervals.h"

namespace {

struct Record {
  std::vector<Vector> points;
  std::vector<PathPoint> kinds;
};

// A walk of `count` free paths from the centre, each of a random length up to `maxStep` in a
// random direction; every third point a wall bounce.
Record RandomWalk(uint64_t seed, int count, double maxStep) {
  SeededRandom random(seed);
  Record r;
  Vector p{0.0, 0.0};
  r.points.push_back(p);
  r.kinds.push_back(PathPoint::kStart);
  for (int i = 1; i <= count; ++i) {
    const double dx = maxStep * (2 * random.NextUniform() - 1);
    const double dy = maxStep * (2 * random.NextUniform() - 1);
    p = MakeVector(p.x + dx, p.y + dy);
    r.points.push_back(p);
    r.kinds.push_back(i % 3 == 0 ? PathPoint::kWall : PathPoint::kDisc);
  }
  return r;
}

// Unit steps along x: every free path is exactly 0.25 (a binary fraction), so intervals of 0.5
// close exactly on points, and group sums repeat exactly, the largest among them.
Record Lattice(int count) {
  Record r;
  for (int i = 0; i <= count; ++i) {
    r.points.push_back(MakeVector(0.25 * i, 0.0));
    r.kinds.push_back(i == 0 ? PathPoint::kStart : PathPoint::kDisc);
  }
  return r;
}

// The lattice's steps, one step of twice their length after `before` of them, then `after`
// more: the group holding the long step is a new largest length, and the one it displaces,
// which has occurred many times by then, is binned without raising the bin width.
Record LatticeWithLongStep(int before, int after) {
  Record r = Lattice(before);
  double x = r.points.back().x + 0.5;
  for (int i = 0; i <= after; ++i) {
    r.points.push_back(MakeVector(x, 0.0));
    r.kinds.push_back(PathPoint::kDisc);
    x += 0.25;
  }
  return r;
}

// Short steps with, now and then, one far longer: new largest lengths that raise the bin width.
Record RisingOutliers(int count) {
  Record r = RandomWalk(99, count, 0.05);
  for (std::size_t i = 7; i < r.points.size(); i += 29) {
    const double far = 0.4 * static_cast<double>(i);
    for (std::size_t j = i; j < r.points.size(); ++j) r.points[j].x += far / 100;
  }
  return r;
}

struct GrowthCase {
  std::string name;
  std::function<Record()> record;
  double L;
  int32_t k;
  std::vector<std::size_t> chunks;  // points added per growth, repeated to the record's end
};

void PrintTo(const GrowthCase& c, std::ostream* os) {
  *os << c.name;
}

bool SameVector(const Vector& a, const Vector& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Empty when both lists hold the same intervals, bit for bit.
std::string LinesDifference(const BrokenLineList& a, const BrokenLineList& b) {
  if (a.size() != b.size()) {
    return std::to_string(a.size()) + " intervals against " + std::to_string(b.size());
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const BrokenLine& x = a[i];
    const BrokenLine& y = b[i];
    if (x.collisions != y.collisions || x.wallBounces != y.wallBounces ||
        x.segments.size() != y.segments.size()) {
      return "interval " + std::to_string(i) + " counts differ";
    }
    for (std::size_t j = 0; j < x.segments.size(); ++j) {
      if (!SameVector(x.segments[j].startPoint, y.segments[j].startPoint) ||
          !SameVector(x.segments[j].endPoint, y.segments[j].endPoint)) {
        return "interval " + std::to_string(i) + " piece " + std::to_string(j) + " differs";
      }
    }
  }
  return {};
}

class GrowingStatistics : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(GrowingStatistics, EqualTheWholeRecordsAtEveryLength) {
  const GrowthCase& c = GetParam();
  const Record whole = c.record();
  GrowingIntervals intervals(c.L);
  GrowingLengths lengths(c.k);
  // The window's state between repaints: the bin width left by the last BinLengths.
  SharedHistograms window;
  Record prefix;
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  Pairs last;
  std::size_t growths = 0;
  int binned = 0;
  while (prefix.points.size() < whole.points.size()) {
    const std::size_t add = c.chunks[growths++ % c.chunks.size()];
    const std::size_t to = std::min(whole.points.size(), prefix.points.size() + add);
    prefix.points.assign(whole.points.begin(), whole.points.begin() + static_cast<long>(to));
    prefix.kinds.assign(whole.kinds.begin(), whole.kinds.begin() + static_cast<long>(to));
    SCOPED_TRACE(::testing::Message() << "record of " << to << " points");

    intervals.Extend(prefix.points, &prefix.kinds);
    const std::unique_ptr<BrokenLineList> cut = CutIntervals(prefix.points, c.L, &prefix.kinds);
    ASSERT_EQ(LinesDifference(intervals.Lines(), *cut), "");
    EXPECT_EQ(CountPairs(intervals.Histogram()),
              CountPairs(*FillCountHistogram(window.countTree, cut.get())));

    const bool changed = lengths.Extend(prefix.points);
    const std::unique_ptr<LengthTree> groups = GroupLengths(prefix.points, c.k);
    const CountTree* reference = BinLengths(window.countTree, window.binWidth, groups.get());
    ASSERT_EQ(lengths.Binned() == nullptr, reference == nullptr);
    EXPECT_EQ(lengths.BinWidth(), window.binWidth);
    const Pairs now = reference == nullptr ? Pairs{} : CountPairs(*lengths.Binned());
    if (reference != nullptr) {
      EXPECT_EQ(now, CountPairs(*reference));
      ++binned;
    }
    // The page repaints the chart only on a change: an unchanged answer must mean it.
    if (!changed) {
      EXPECT_EQ(now, last);
    }
    last = now;
  }
  EXPECT_GT(binned, 0) << "the record never gave two distinct lengths";
}

// A run restarted with another L or k starts new objects; the old ones keep what they had.
TEST(GrowingStatisticsRestart, NewLengthAndGroupSizeStartAfresh) {
  const Record r = RandomWalk(5, 400, 0.2);
  GrowingIntervals oldIntervals(0.3);
  GrowingLengths oldLengths(3);
  oldIntervals.Extend(r.points, &r.kinds);
  oldLengths.Extend(r.points);
  const Record next = RandomWalk(6, 300, 0.2);
  GrowingIntervals intervals(0.45);
  GrowingLengths lengths(5);
  intervals.Extend(next.points, &next.kinds);
  lengths.Extend(next.points);
  EXPECT_EQ(LinesDifference(intervals.Lines(), *CutIntervals(next.points, 0.45, &next.kinds)), "");
  EXPECT_EQ(LinesDifference(oldIntervals.Lines(), *CutIntervals(r.points, 0.3, &r.kinds)), "");
  SharedHistograms fresh;
  const std::unique_ptr<LengthTree> groups = GroupLengths(next.points, 5);
  const CountTree* reference = BinLengths(fresh.countTree, fresh.binWidth, groups.get());
  ASSERT_NE(reference, nullptr);
  ASSERT_NE(lengths.Binned(), nullptr);
  EXPECT_EQ(CountPairs(*lengths.Binned()), CountPairs(*reference));
  EXPECT_EQ(lengths.BinWidth(), fresh.binWidth);
}

const GrowthCase kGrowthCases[] = {
    {"random walk, one point at a time", [] { return RandomWalk(1, 600, 0.3); }, 0.5, 3, {1}},
    {"random walk, uneven growths",
     [] { return RandomWalk(2, 900, 0.3); },
     0.2,
     2,
     {3, 1, 17, 0, 5}},
    {"random walk, all at once after one point",
     [] { return RandomWalk(3, 500, 0.3); },
     0.35,
     8,
     {1, 100000}},
    {"free paths longer than L", [] { return RandomWalk(4, 300, 1.5); }, 0.1, 4, {2, 7}},
    {"k = 1: the start alone is a group of length 0",
     [] { return RandomWalk(8, 300, 0.3); },
     0.5,
     1,
     {1, 4}},
    {"intervals ending exactly on points, equal lengths",
     [] { return Lattice(200); },
     0.5,
     2,
     {1, 2, 3}},
    {"the largest length repeated", [] { return Lattice(120); }, 0.75, 3, {5}},
    {"new largest lengths raising the bin width",
     [] { return RisingOutliers(800); },
     0.3,
     2,
     {1, 9}},
    {"the largest length repeated, then passed",
     [] { return LatticeWithLongStep(40, 20); },
     0.5,
     2,
     {1}},
};

INSTANTIATE_TEST_SUITE_P(Records, GrowingStatistics, ::testing::ValuesIn(kGrowthCases),
                         [](const ::testing::TestParamInfo<GrowthCase>& info) {
                           std::string name;
                           for (const char ch : info.param.name) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name + "_" + std::to_string(info.index);
                         });

}  // namespace
