// Group lengths over k collisions, their bins, and the count tree shared with the other chart.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TreeRecords.h"
#include "stats/Intervals.h"
#include "stats/PathLengths.h"

namespace {

using LengthPairList = std::vector<std::pair<double, int32_t>>;
using CountPairList = std::vector<std::pair<int32_t, int32_t>>;

// GroupLengths sums groups of free paths into a tree of distinct lengths, and BinLengths tallies
// such a tree into numbered bins; they are checked apart and, for k = 1, together. Points laid out
// on the x axis make a free path the difference of two neighbouring values. BinLengths writes to a
// countTree that FillCountHistogram also fills, and carries binWidth from one call to the next, so
// the order of calls on one SharedHistograms matters.
std::vector<Vector> OnXAxis(const std::vector<double>& xs) {
  std::vector<Vector> points;
  for (double x : xs) points.push_back({x, 0.0});
  return points;
}

// The expected pairs are (length, times it occurred) by rising length. The largest goes with all
// its occurrences: for k = 2 and nine points one apart, the groups 1, 2, 2, 2 keep just the 1.
struct GroupCase {
  std::string name;
  int32_t k;
  std::vector<Vector> record;
  LengthPairList lengths;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
  *os << c.name;
}

class GroupLengthsCases : public ::testing::TestWithParam<GroupCase> {};

// The first group has k - 1 free paths, later ones k, and the last is left out even when full. For
// k = 2 and x = 0, 1, 3, 6, 10, the paths 1, 2, 3, 4 form 1, 5 and a tail of 4; dropping 5 leaves
// 1. With 2k points the one recorded group is itself the largest, so nothing stays.
TEST_P(GroupLengthsCases, RecordsCompleteGroupsButTheLargest) {
  const GroupCase& c = GetParam();
  const std::unique_ptr<LengthTree> tree = GroupLengths(c.record, c.k);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(LengthPairs(*tree), c.lengths);  // exact: every length here is exact in binary
  EXPECT_EQ(tree->Count(), static_cast<int32_t>(c.lengths.size()));
}

// With k = 3 below the free paths are 1, 1 | 1, 1, 1 | 2, 2, 2 | 1, 1, 1 | 0.5 x 3 | 9, 9:
// groups 2, 3, 6, 3 and 1.5, then the tail 18 that is never recorded; 6 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Records, GroupLengthsCases,
    ::testing::Values(
        GroupCase{"NoPoints", 2, {}, {}}, GroupCase{"OnePoint", 2, {{0.5, 0.5}}, {}},
        GroupCase{"TwoKPointsKeepNothing", 2, OnXAxis({0, 1, 2, 3}), {}},
        GroupCase{"TwoKPointsKeepNothingK3", 3, OnXAxis({0, 1, 2, 3, 4, 5}), {}},
        GroupCase{"FirstGroupHoldsKMinusOneFreePaths", 2, OnXAxis({0, 1, 3, 6, 10}), {{1.0, 1}}},
        GroupCase{"EqualSumsShareOnePairAndGoTogether",
                  2,
                  OnXAxis({0, 1, 2, 3, 4, 5, 6, 7, 8}),
                  {{1.0, 1}}},
        GroupCase{"TailIsNeverRecorded",
                  3,
                  OnXAxis({0, 1, 2, 3, 4, 5, 7, 9, 11, 12, 13, 14, 14.5, 15, 15.5, 24.5, 33.5}),
                  {{1.5, 1}, {2.0, 1}, {3.0, 2}}},
        GroupCase{"KOneStartsWithAnEmptyGroup",
                  1,
                  {{0, 0}, {3, 4}, {3, 0}, {0, 0}, {0, 1}},
                  {{0.0, 1}, {3.0, 1}, {4.0, 1}}},
        GroupCase{"KOneOnXAxis", 1, OnXAxis({0, 0.125, 0.375, 0.75}), {{0.0, 1}, {0.125, 1}}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

// Builds the tree directly, so the bins can be tested without a record and without the largest
// length being dropped. Each record's ownership passes to the tree.
std::unique_ptr<LengthTree> MakeLengthTree(const LengthPairList& lengths) {
  auto tree = std::make_unique<LengthTree>(CompareLengthRecords);
  for (const auto& [key, value] : lengths) tree->Insert(std::make_unique<LengthRecord>(key, value));
  return tree;
}

// Bin n takes lengths above edge n - 1 up to and including edge n; bin 0 takes length 0. At width
// 0.03, 0.1 lies between 0.09 and 0.12 and goes to bin 4. Occurrences are added, not distinct
// lengths: 0.01 twice and 0.02 three times put 5 in bin 1.
struct BinCase {
  std::string name;
  double startWidth;
  LengthPairList lengths;
  double width;  // binWidth afterwards
  CountPairList bins;
};

void PrintTo(const BinCase& c, std::ostream* os) {
  *os << c.name;
}

class BinLengthsCases : public ::testing::TestWithParam<BinCase> {};

TEST_P(BinLengthsCases, TalliesLengthsPerBin) {
  const BinCase& c = GetParam();
  SharedHistograms run;
  // The width is input and output at once: a largest length of 1.0 raises 0.03 to 1.0 / 20 = 0.05,
  // while a start of 0.5 stays.
  run.binWidth = c.startWidth;
  const std::unique_ptr<LengthTree> lengths = MakeLengthTree(c.lengths);
  CountTree* bins = BinLengths(run.countTree, run.binWidth, lengths.get());
  ASSERT_EQ(bins, &run.countTree);
  EXPECT_EQ(run.binWidth, c.width);
  EXPECT_EQ(CountPairs(*bins), c.bins);
  EXPECT_EQ(LengthPairs(*lengths), c.lengths);  // the given tree is left as it was
}

// Edges are a running sum of binWidth: 10 × 0.1 summed is just below 1.0, so 1.0 is in bin 11,
// and 20 × 0.1 summed is just above 2.0. With 0.25 every edge is exact and a length on an edge
// is in the lower bin.
INSTANTIATE_TEST_SUITE_P(
    Lengths, BinLengthsCases,
    ::testing::Values(
        BinCase{
            "WidthStays", 0.03, {{0.1, 1}, {0.2, 1}, {0.25, 1}}, 0.03, {{4, 1}, {7, 1}, {9, 1}}},
        BinCase{"WidthRisesToTwentiethOfLargest",
                0.03,
                {{0.05, 1}, {0.3, 1}, {0.31, 1}, {1.0, 1}},
                0.05,
                {{1, 1}, {6, 1}, {7, 1}, {20, 1}}},
        BinCase{"LengthOnEdgeGoesToLowerBin",
                0.03,
                {{0.25, 1}, {0.5, 1}, {5.0, 1}},
                0.25,
                {{1, 1}, {2, 1}, {20, 1}}},
        BinCase{"EdgesAreARunningSum", 0.03, {{1.0, 1}, {2.0, 1}}, 0.1, {{11, 1}, {20, 1}}},
        BinCase{"ValuesAddUpWithinABin",
                0.03,
                {{0.0, 2}, {0.01, 2}, {0.02, 3}, {0.2, 1}},
                0.03,
                {{0, 2}, {1, 5}, {7, 1}}},
        BinCase{"WiderStartIsKept", 0.5, {{0.05, 4}, {1.0, 1}}, 0.5, {{1, 4}, {2, 1}}},
        BinCase{"SingleLength", 0.03, {{1.0, 7}}, 0.05, {{20, 7}}}),
    [](const ::testing::TestParamInfo<BinCase>& info) { return info.param.name; });

TEST(BinLengths, RaisedWidthIsNeverLowered) {
  SharedHistograms run;
  const auto first = MakeLengthTree({{0.05, 1}, {0.3, 1}, {0.31, 1}, {1.0, 1}});
  BinLengths(run.countTree, run.binWidth, first.get());
  ASSERT_EQ(run.binWidth, 0.05);
  // The largest is now 0.5, whose twentieth is below 0.05; 10 × 0.05 summed is just below 0.5.
  const auto second = MakeLengthTree({{0.05, 1}, {0.3, 1}, {0.5, 1}});
  // At a width lowered to 0.025 the length 0.05 would fall into bin 2, so finding it in bin 1
  // shows the width was kept.
  const CountPairList expected{{1, 1}, {6, 1}, {11, 1}};
  EXPECT_EQ(CountPairs(*BinLengths(run.countTree, run.binWidth, second.get())), expected);
  EXPECT_EQ(run.binWidth, 0.05);
}

TEST(BinLengths, NoLengthsLeaveTreeAndWidthAlone) {
  SharedHistograms run;
  const BrokenLineList lines(3);  // three intervals of count 0
  FillCountHistogram(run.countTree, &lines);
  const auto empty = MakeLengthTree({});
  EXPECT_EQ(BinLengths(run.countTree, run.binWidth, empty.get()), nullptr);
  // Null and an empty tree are treated alike. The tree still holds the earlier collision counts,
  // so a caller has to go by the returned pointer, not by what countTree contains.
  EXPECT_EQ(BinLengths(run.countTree, run.binWidth, nullptr), nullptr);
  EXPECT_EQ(CountPairs(run.countTree), (CountPairList{{0, 3}}));
  EXPECT_EQ(run.binWidth, kInitialBinWidth);
}

TEST(BinLengths, GroupOfKOneWithZeroLengthFallsIntoBinZero) {
  SharedHistograms run;
  const std::unique_ptr<LengthTree> lengths = GroupLengths(OnXAxis({0, 0.1, 0.3, 0.6}), 1);
  // The free paths are 0.1, 0.2 and 0.3: the empty first group gives 0, 0.2 is dropped as the
  // largest and 0.3 is the tail.
  EXPECT_EQ(LengthPairs(*lengths), (LengthPairList{{0.0, 1}, {0.1, 1}}));
  EXPECT_EQ(CountPairs(*BinLengths(run.countTree, run.binWidth, lengths.get())),
            (CountPairList{{0, 1}, {4, 1}}));
  EXPECT_EQ(run.binWidth, kInitialBinWidth);
}

// Both histograms live in the one countTree: whichever ran last holds it alone.
TEST(SharedCountTree, BinLengthsReplacesCollisionCounts) {
  SharedHistograms run;
  const BrokenLineList lines(2);
  // Key 0 is in none of the bins that follow, so a tree that was not cleared would still show it.
  ASSERT_EQ(CountPairs(*FillCountHistogram(run.countTree, &lines)), (CountPairList{{0, 2}}));
  const auto lengths = MakeLengthTree({{0.1, 1}, {0.2, 1}, {0.25, 1}});
  CountTree* bins = BinLengths(run.countTree, run.binWidth, lengths.get());
  ASSERT_EQ(bins, &run.countTree);
  EXPECT_EQ(CountPairs(*bins), (CountPairList{{4, 1}, {7, 1}, {9, 1}}));
  EXPECT_EQ(bins->Count(), 3);
}

TEST(SharedCountTree, CountHistogramReplacesBins) {
  SharedHistograms run;
  const auto lengths = MakeLengthTree({{0.0, 5}, {0.1, 1}, {0.2, 1}, {0.25, 1}});
  ASSERT_EQ(CountPairs(*BinLengths(run.countTree, run.binWidth, lengths.get())),
            (CountPairList{{0, 5}, {4, 1}, {7, 1}, {9, 1}}));
  // Key 4 occurs both as a bin and as a collision count: without clearing it would reach 1 + 2 =
  // 3, and bins 0, 7 and 9 would remain.
  BrokenLineList lines(3);
  lines[0].collisions = 4;
  lines[1].collisions = 2;
  lines[2].collisions = 4;
  CountTree* counts = FillCountHistogram(run.countTree, &lines);
  ASSERT_EQ(counts, &run.countTree);
  EXPECT_EQ(CountPairs(*counts), (CountPairList{{2, 1}, {4, 2}}));
  EXPECT_EQ(counts->Count(), 2);
}

}  // namespace
