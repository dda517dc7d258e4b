// Cutting the tracer's record into intervals of length L, and the histogram of their counts.
#include "stats/Intervals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TreeRecords.h"

namespace {

// Hand-made records of points go through CutIntervals at a chosen L, and the resulting intervals
// are compared piece by piece with written-out ones, counts included. FillCountHistogram then
// tallies intervals by collision count, first from lists holding bare counts, at the end from a
// record that was really cut. A count is the number of free paths that begin in the interval, and
// a last stretch shorter than L yields no interval. The histogram lives in a SharedHistograms,
// which each of its tests makes anew.
constexpr double kPointTolerance = 1e-12;  // box units

struct Piece {
  Vector from;
  Vector to;
};

// Pieces run in path order. A free path that begins exactly on a boundary belongs to the interval
// after it: with L = 0.5 and points at x = 0, 0.5 and 1.25, the second interval opens with a piece
// from 0.5 to 0.5, runs on to 1 and counts 1.
struct ExpectedInterval {
  std::vector<Piece> pieces;
  int32_t collisions;
};

struct IntervalCase {
  std::string name;
  double L;
  std::vector<Vector> record;
  std::vector<ExpectedInterval> intervals;
};

// GoogleTest finds this overload by the argument's namespace and prints the name for a failing
// case instead of the struct's bytes.
void PrintTo(const IntervalCase& c, std::ostream* os) {
  *os << c.name;
}

void ExpectPoint(const Vector& actual, const Vector& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kPointTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kPointTolerance) << what;
}

class CutIntervalsCases : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(CutIntervalsCases, PiecesAndCounts) {
  const IntervalCase& c = GetParam();
  const std::unique_ptr<BrokenLineList> lines = CutIntervals(c.record, c.L);
  ASSERT_NE(lines, nullptr);
  // Sizes are asserted, here and for the pieces, because the loops index the result by the
  // expected lists and would run past a shorter one.
  ASSERT_EQ(lines->size(), c.intervals.size());
  for (std::size_t i = 0; i < c.intervals.size(); ++i) {
    const BrokenLine& got = (*lines)[i];
    const ExpectedInterval& want = c.intervals[i];
    EXPECT_EQ(got.collisions, want.collisions) << "interval " << i;
    ASSERT_EQ(got.segments.size(), want.pieces.size()) << "interval " << i;
    for (std::size_t j = 0; j < want.pieces.size(); ++j) {
      SCOPED_TRACE(::testing::Message() << "interval " << i << " piece " << j);
      ExpectPoint(got.segments[j].startPoint, want.pieces[j].from, "start");
      ExpectPoint(got.segments[j].endPoint, want.pieces[j].to, "end");
    }
  }
}

// Lengths are chosen exact in binary where a free path must end exactly on a boundary.
INSTANTIATE_TEST_SUITE_P(
    Records, CutIntervalsCases,
    ::testing::Values(
        IntervalCase{"NoPoints", 0.5, {}, {}}, IntervalCase{"OnePoint", 0.5, {{0.25, -0.5}}, {}},
        IntervalCase{"ShorterThanL", 0.5, {{0, 0}, {0.25, 0}, {0.25, 0.125}}, {}},
        IntervalCase{"JustShortOfL", 0.5, {{0, 0}, {0.25, 0}, {0.25, 0.2499}}, {}},
        IntervalCase{
            "LongFreePathCarriesItsCountToItsFirstInterval",
            0.5,
            {{0, 0}, {0.25, 0}, {1.25, 0}},
            {{{{{0, 0}, {0.25, 0}}, {{0.25, 0}, {0.5, 0}}}, 2}, {{{{0.5, 0}, {1, 0}}}, 0}}},
        IntervalCase{"FreePathEndingOnBoundaryClosesTheInterval",
                     0.5,
                     {{0, 0}, {0.5, 0}, {0.75, 0}},
                     {{{{{0, 0}, {0.5, 0}}}, 1}}},
        IntervalCase{"NextIntervalStartsWithZeroLengthPiece",
                     0.5,
                     {{0, 0}, {0.5, 0}, {1.25, 0}},
                     {{{{{0, 0}, {0.5, 0}}}, 1}, {{{{0.5, 0}, {0.5, 0}}, {{0.5, 0}, {1, 0}}}, 1}}},
        IntervalCase{
            "OneFreePathCrossesSeveralIntervals",
            0.5,
            {{0, 0}, {0, -1.6}},
            {{{{{0, 0}, {0, -0.5}}}, 1}, {{{{0, -0.5}, {0, -1}}}, 0}, {{{{0, -1}, {0, -1.5}}}, 0}}},
        IntervalCase{
            "SeveralFreePathsPerInterval",
            0.5,
            {{0, 0}, {0.125, 0}, {0.125, 0.125}, {0.375, 0.125}, {0.375, 0.5}, {0.875, 0.5}},
            {{{{{0, 0}, {0.125, 0}},
               {{0.125, 0}, {0.125, 0.125}},
               {{0.125, 0.125}, {0.375, 0.125}}},
              3},
             {{{{0.375, 0.125}, {0.375, 0.125}},
               {{0.375, 0.125}, {0.375, 0.5}},
               {{0.375, 0.5}, {0.5, 0.5}}},
              2}}},
        IntervalCase{"DiagonalCutAtTheRightPoint",
                     0.5,
                     {{0, 0}, {-0.75, 1.0}},
                     {{{{{0, 0}, {-0.3, 0.4}}}, 1}, {{{{-0.3, 0.4}, {-0.6, 0.8}}}, 0}}}),
    [](const ::testing::TestParamInfo<IntervalCase>& info) { return info.param.name; });

// The total length grows from 0.75 to 1.25, which completes a second interval at distance 1.0. It
// takes the last 0.25 of the first path and 0.25 of the new one, hence its end at (0.75, 0.25).
// Its count is 1, since only the new path begins in it.
TEST(CutIntervals, EachCallCutsTheWholeRecordAfresh) {
  std::vector<Vector> record = {{0, 0}, {0.75, 0}};
  const std::unique_ptr<BrokenLineList> before = CutIntervals(record, 0.5);
  ASSERT_EQ(before->size(), 1u);
  record.push_back({0.75, 0.5});
  const std::unique_ptr<BrokenLineList> after = CutIntervals(record, 0.5);
  ASSERT_EQ(after->size(), 2u);
  EXPECT_EQ((*after)[0].collisions, 1);
  EXPECT_EQ((*after)[1].collisions, 1);
  ASSERT_EQ((*after)[1].segments.size(), 2u);
  ExpectPoint((*after)[1].segments[1].endPoint, {0.75, 0.25}, "end of the second interval");
  // The earlier list is the caller's own and is not touched by the later call.
  EXPECT_EQ(before->size(), 1u);
  EXPECT_EQ((*before)[0].collisions, 1);
}

// With the kinds of the points, each interval also counts its wall bounces among its collisions:
// the bounce that ends a free path is counted where that free path begins.
TEST(CutIntervals, CountsTheWallBouncesAmongTheCollisions) {
  const std::vector<Vector> record = {{0, 0}, {0.25, 0}, {1.25, 0}, {1.25, 1.0}, {1.25, 1.125}};
  const std::vector<PathPoint> kinds = {PathPoint::kStart, PathPoint::kWall, PathPoint::kDisc,
                                        PathPoint::kWall, PathPoint::kWall};
  const std::unique_ptr<BrokenLineList> lines = CutIntervals(record, 0.5, &kinds);
  ASSERT_EQ(lines->size(), 4u);
  // The free paths begin at distances 0, 0.25, 1.25 and 2.25: two in interval 0, one in interval 2
  // and the last in the unfinished fifth. The second path ends on a disc, so interval 0 has two
  // collisions but one bounce.
  const std::vector<int32_t> collisions{2, 0, 1, 0};
  const std::vector<int32_t> bounces{1, 0, 1, 0};
  for (std::size_t i = 0; i < lines->size(); ++i) {
    EXPECT_EQ((*lines)[i].collisions, collisions[i]) << "interval " << i;
    EXPECT_EQ((*lines)[i].wallBounces, bounces[i]) << "interval " << i;
  }
  // Without the kinds nothing is known of the walls.
  const std::unique_ptr<BrokenLineList> unknown = CutIntervals(record, 0.5);
  for (const BrokenLine& line : *unknown) EXPECT_EQ(line.wallBounces, 0);
}

struct HistogramCase {
  std::string name;
  std::vector<int32_t> counts;
  std::vector<std::pair<int32_t, int32_t>> pairs;  // (collision count, intervals)
};

void PrintTo(const HistogramCase& c, std::ostream* os) {
  *os << c.name;
}

BrokenLineList LinesWithCounts(const std::vector<int32_t>& counts) {
  BrokenLineList lines(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) lines[i].collisions = counts[i];
  return lines;
}

class CountHistogramCases : public ::testing::TestWithParam<HistogramCase> {};

TEST_P(CountHistogramCases, OnePairPerDistinctCount) {
  const HistogramCase& c = GetParam();
  SharedHistograms run;
  // A previous histogram must vanish, not be added to.
  const BrokenLineList old = LinesWithCounts({0, 9, 9});
  // The 9 occurs in none of the cases, so an entry left behind would show as an extra pair. The
  // returned pointer is the caller's own tree, refilled in place.
  ASSERT_EQ(FillCountHistogram(run.countTree, &old), &run.countTree);
  const BrokenLineList lines = LinesWithCounts(c.counts);
  CountTree* tree = FillCountHistogram(run.countTree, &lines);
  ASSERT_EQ(tree, &run.countTree);
  EXPECT_EQ(CountPairs(*tree), c.pairs);
  // Count gives the distinct keys, not the intervals: the four intervals of Mixed make 3.
  EXPECT_EQ(tree->Count(), static_cast<int32_t>(c.pairs.size()));
  // A list that exists but is empty still returns the tree, with both ends null; a null list
  // returns null.
  if (c.pairs.empty()) {
    EXPECT_EQ(tree->first, nullptr);
    EXPECT_EQ(tree->last, nullptr);
  } else {
    ASSERT_NE(tree->first, nullptr);
    ASSERT_NE(tree->last, nullptr);
    EXPECT_EQ(tree->first->data->key, c.pairs.front().first);
    EXPECT_EQ(tree->last->data->key, c.pairs.back().first);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountHistogramCases,
    ::testing::Values(HistogramCase{"EmptyList", {}, {}},
                      HistogramCase{"Mixed", {2, 0, 2, 1}, {{0, 1}, {1, 1}, {2, 2}}},
                      HistogramCase{"AllEqual", {3, 3, 3, 3}, {{3, 4}}},
                      HistogramCase{
                          "Descending", {5, 4, 3, 0, 4}, {{0, 1}, {3, 1}, {4, 2}, {5, 1}}},
                      HistogramCase{"BeyondTheFactorialTable", {101, 1, 101}, {{1, 1}, {101, 2}}}),
    [](const ::testing::TestParamInfo<HistogramCase>& info) { return info.param.name; });

TEST(CountHistogram, NoListGivesNoTreeAndClearsTheOldOne) {
  SharedHistograms run;
  const BrokenLineList old = LinesWithCounts({1, 2});
  ASSERT_EQ(FillCountHistogram(run.countTree, &old)->Count(), 2);
  // The tree is emptied although null is returned, so the old counts cannot be taken for current
  // ones. BinLengths differs here: with nothing to bin it leaves the tree as it was.
  EXPECT_EQ(FillCountHistogram(run.countTree, nullptr), nullptr);
  EXPECT_EQ(run.countTree.Count(), 0);
  EXPECT_EQ(run.countTree.first, nullptr);
  EXPECT_EQ(run.countTree.root, nullptr);
}

TEST(CountHistogram, CountsTheIntervalsThatBuildIntervalsMade) {
  SharedHistograms run;
  const std::vector<Vector> record = {{0, 0}, {0.25, 0}, {1.25, 0}, {1.25, 1.0}, {1.25, 1.125}};
  // Free paths 0.25, 1, 1 and 0.125 long: the intervals get 2, 0, 1 and 0; the fifth, where
  // the last free path begins, is incomplete.
  const std::unique_ptr<BrokenLineList> lines = CutIntervals(record, 0.5);
  ASSERT_EQ(lines->size(), 4u);
  // Intervals without a collision get a pair too, so the values add up to all four intervals: 2 +
  // 1 + 1.
  const std::vector<std::pair<int32_t, int32_t>> expected{{0, 2}, {1, 1}, {2, 1}};
  EXPECT_EQ(CountPairs(*FillCountHistogram(run.countTree, lines.get())), expected);
}

}  // namespace
