// Runs, their in-order merge and the figures derived from them.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "batch/Runner.h"
#include "model/Random.h"
#include "report/Summary.h"
#include "run/SimulationRun.h"
#include "stats/PoissonLaw.h"

namespace {

// A small gas that collides often enough in a couple of simulated seconds.
const RunParameters kSmall{40, 0.05, 0.3, 2, 1.0, 150};

std::vector<std::pair<int32_t, int32_t>> CountsOf(const CountTree* tree) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& node : *tree) out.emplace_back(node.data->key, node.data->value);
  return out;
}

std::vector<std::pair<double, int32_t>> LengthsOf(const LengthTree* tree) {
  std::vector<std::pair<double, int32_t>> out;
  for (const auto& node : *tree) out.emplace_back(node.data->key, node.data->value);
  return out;
}

// The steps reach the shared count in batches; by the end every one of them is there, also
// when the count of steps is not a whole number of batches, and for runs side by side.
TEST(RunOne, ReportsEveryStepDone) {
  for (const int64_t steps : {int64_t{1}, int64_t{255}, int64_t{256}, int64_t{600}}) {
    RunParameters p = kSmall;
    p.steps = steps;
    std::atomic<int64_t> done{5};
    ASSERT_TRUE(RunOne(p, 3, nullptr, &done));
    ASSERT_TRUE(RunOne(p, 4, nullptr, &done));
    EXPECT_EQ(done.load(), 5 + 2 * steps) << steps << " steps";
  }
}

// The run hands its tracer's record over after every step and drops it; what it collects is
// what the whole record of the same run gives, in either dynamics, for short intervals (many
// per free path), groups of one and a lone disc that meets only walls.
TEST(RunOne, CollectsWhatTheWholeRecordOfTheRunGives) {
  const struct {
    const char* name;
    RunParameters p;
  } cases[] = {
      {"small gas", kSmall},
      {"short intervals", RunParameters{40, 0.05, 0.001, 2, 1.0, 150}},
      {"groups of one, exact", RunParameters{40, 0.05, 0.2, 1, 1.0, 150, Dynamics::kExact}},
      {"one disc", RunParameters{1, 0.05, 0.7, 3, 2.0, 2000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunParameters& p = c.p;
    const std::optional<RunResult> r = RunOne(p, 77);
    ASSERT_TRUE(r);

    SeededRandom random(77);
    SimulationRun whole(p.discs, p.radius, p.length, p.group, p.speed, random, p.dynamics);
    for (int64_t i = 0; i < p.steps; ++i) whole.Advance(15);
    const RunResult expected = CollectResult(whole, 77);
    ASSERT_FALSE(expected.collisionCounts.empty()) << "the run is too short to test anything";
    ASSERT_FALSE(expected.groupLengths.empty()) << "the run is too short to test anything";
    EXPECT_EQ(r->collisionCounts, expected.collisionCounts);
    EXPECT_EQ(r->intervals, expected.intervals);
    EXPECT_EQ(r->discCollisions, expected.discCollisions);
    EXPECT_EQ(r->wallBounces, expected.wallBounces);
    EXPECT_EQ(r->groupLengths, expected.groupLengths);
    EXPECT_EQ(r->tracerPoints, expected.tracerPoints);
    EXPECT_EQ(r->pathLength, expected.pathLength);
    // Binned as they come in fixed bins, the same lengths: none kept, the same count, sums and
    // bins as binning the record's lengths.
    const FixedBinEdges edges(0.04);
    const std::optional<RunResult> binned = RunOne(p, 77, nullptr, nullptr, &edges);
    ASSERT_TRUE(binned && binned->binnedGroups);
    EXPECT_TRUE(binned->groupLengths.empty());
    BinnedGroups fromRecord;
    for (const auto& [length, count] : expected.groupLengths) fromRecord.Add(length, count, edges);
    EXPECT_EQ(binned->binnedGroups->groups, fromRecord.groups);
    EXPECT_EQ(binned->binnedGroups->sum, fromRecord.sum);
    EXPECT_EQ(binned->binnedGroups->squares, fromRecord.squares);
    EXPECT_EQ(binned->binnedGroups->bins, fromRecord.bins);
    EXPECT_EQ(binned->binnedGroups->longest, expected.groupLengths.back().first);
    // And the window's own statistics agree with that record.
    const auto lines = whole.BuildIntervals();
    EXPECT_EQ(expected.intervals, static_cast<int64_t>(lines->size()));
    EXPECT_EQ(expected.groupLengths, LengthsOf(whole.GroupLengths().get()));
  }
}

// Every collision counted in an interval is either a disc's or a wall's: the split adds up to
// the histogram's sum, and in a box of 100 discs the tracer meets both kinds.
TEST(RunOne, SplitsTheCountedCollisionsIntoDiscsAndWalls) {
  const RunParameters p{100, 0.035, 0.3, 2, 1, 4000};
  const std::optional<RunResult> r = RunOne(p, 5);
  ASSERT_TRUE(r);
  int64_t counted = 0;
  for (const auto& [collisions, intervals] : r->collisionCounts) {
    counted += int64_t{collisions} * intervals;
  }
  EXPECT_EQ(r->discCollisions + r->wallBounces, counted);
  EXPECT_GT(r->wallBounces, 0);
  EXPECT_GT(r->discCollisions, r->wallBounces);
  MergedResult m;
  m.Add(*r);
  m.Add(*r);
  EXPECT_EQ(m.discCollisions, 2 * r->discCollisions);
  EXPECT_EQ(m.wallBounces, 2 * r->wallBounces);
  const PoissonLaw poisson;
  const Summary s = Summarize(p, 60, m, poisson);
  ASSERT_TRUE(s.discCollisionsPerInterval && s.wallBouncesPerInterval && s.meanCollisions);
  EXPECT_NEAR(*s.discCollisionsPerInterval + *s.wallBouncesPerInterval, *s.meanCollisions, 1e-12);
}

void ExpectSameMerge(const MergedResult& a, const MergedResult& b) {
  EXPECT_EQ(a.firstSeed, b.firstSeed);
  EXPECT_EQ(a.runs, b.runs);
  EXPECT_EQ(a.collisionCounts, b.collisionCounts);
  EXPECT_EQ(a.intervals, b.intervals);
  EXPECT_EQ(a.discCollisions, b.discCollisions);
  EXPECT_EQ(a.wallBounces, b.wallBounces);
  EXPECT_EQ(a.tracerPoints, b.tracerPoints);
  EXPECT_EQ(a.freePaths, b.freePaths);
  EXPECT_EQ(a.pathLength, b.pathLength);
  EXPECT_EQ(a.groups, b.groups);
  EXPECT_EQ(a.groupLengthSum, b.groupLengthSum);
  EXPECT_EQ(a.groupLengthSquares, b.groupLengthSquares);
  EXPECT_EQ(a.fixedBins, b.fixedBins);
  EXPECT_EQ(LengthsOf(a.groupLengths.get()), LengthsOf(b.groupLengths.get()));
}

// Binned as each run is added, the groups fall in the bins that binning all the runs' lengths
// at once gives: edges a running sum of the width, bin i holding e(i - 1) < x <= e(i).
TEST(RunAll, FixedBinsFilledRunByRunAsAllLengthsTogether) {
  const double width = 0.07;
  const auto kept = RunAll(kSmall, 300, 6, 3);
  const auto binned = RunAll(kSmall, 300, 6, 3, width);
  ASSERT_TRUE(kept && binned);
  std::vector<int64_t> expected;
  double edge = 0.0;
  std::size_t bin = 0;
  for (const auto& node : *kept->groupLengths) {
    while (node.data->key > edge) {
      edge = edge + width;
      ++bin;
    }
    if (expected.size() <= bin) expected.resize(bin + 1, 0);
    expected[bin] += node.data->value;
  }
  ASSERT_GT(expected.size(), 5U) << "too few bins to test anything";
  EXPECT_EQ(binned->fixedBins, expected);
  EXPECT_EQ(binned->groupLengths->first, nullptr) << "no length kept once binned";
  EXPECT_EQ(binned->groupLengthSum, kept->groupLengthSum);
}

TEST(RunAll, SameResultWhateverTheNumberOfThreads) {
  const auto one = RunAll(kSmall, 1000, 7, 1);
  ASSERT_TRUE(one);
  for (int32_t jobs : {2, 3, 8, 64}) {
    SCOPED_TRACE(jobs);
    const auto many = RunAll(kSmall, 1000, 7, jobs);
    ASSERT_TRUE(many);
    ExpectSameMerge(*one, *many);
  }
  const auto other = RunAll(kSmall, 2000, 7, 1);
  EXPECT_NE(one->pathLength, other->pathLength) << "the seed must matter";
}

// Threads that share one run, and jobs that spread the runs, together.
TEST(RunAll, SameResultWhateverTheThreadsPerRun) {
  RunParameters large = kSmall;
  large.discs = 3000;
  large.radius = 0.005;
  large.steps = 300;
  const auto one = RunAll(large, 40, 2, 1);
  ASSERT_TRUE(one);
  ASSERT_GT(one->tracerPoints, 2);  // collisions happened, or equality would prove little
  for (int32_t threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    large.threads = threads;
    const auto shared = RunAll(large, 40, 2, 2);
    ASSERT_TRUE(shared);
    ExpectSameMerge(*one, *shared);
  }
}

TEST(RunAll, RunIUsesSeedPlusIWrappingAround) {
  const uint64_t top = std::numeric_limits<uint64_t>::max();
  RunParameters p = kSmall;
  p.steps = 3;
  const auto merged = RunAll(p, top - 1, 3, 2);
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->firstSeed, top - 1);
  EXPECT_EQ(merged->runs, 3U);
  // The merge of three single runs equals the runs of those seeds added up.
  MergedResult byHand;
  for (uint64_t s : {top - 1, top, uint64_t{0}}) byHand.Add(*RunOne(p, s));
  ExpectSameMerge(*merged, byHand);
}

TEST(RunAll, ReportsProgressUpToAllStepsAndStopsWhenCancelled) {
  int64_t lastDone = -1;
  int64_t lastTotal = -1;
  const auto merged = RunAll(kSmall, 5, 3, 2, [&](int64_t done, int64_t total) {
    EXPECT_GE(done, lastDone);
    lastDone = done;
    lastTotal = total;
  });
  ASSERT_TRUE(merged);
  EXPECT_EQ(lastTotal, 3 * kSmall.steps);
  EXPECT_EQ(lastDone, lastTotal);

  std::atomic<bool> cancel{true};
  EXPECT_FALSE(RunAll(kSmall, 5, 3, 2, nullptr, &cancel));
}

TEST(MergedResult, AddsCountsByKeyAndSharesEqualLengths) {
  RunResult a;
  a.seed = 1;
  a.collisionCounts = {{0, 3}, {2, 1}};
  a.intervals = 4;
  a.groupLengths = {{0.5, 1}, {0.75, 2}};
  a.tracerPoints = 6;
  a.pathLength = 2.5;
  RunResult b;
  b.seed = 2;
  b.collisionCounts = {{1, 2}, {2, 2}, {4, 1}};
  b.intervals = 5;
  b.groupLengths = {{0.75, 1}, {1.0, 1}};
  b.tracerPoints = 1;  // a tracer that never collided has no free path
  b.pathLength = 0;
  MergedResult m;
  m.Add(a);
  m.Add(b);
  EXPECT_EQ(m.firstSeed, 1U);
  EXPECT_EQ(m.runs, 2U);
  EXPECT_EQ(m.collisionCounts, (std::vector<int64_t>{3, 2, 3, 0, 1}));
  EXPECT_EQ(m.intervals, 9);
  EXPECT_EQ(m.tracerPoints, 7);
  EXPECT_EQ(m.freePaths, 5);
  const auto lengths = LengthsOf(m.groupLengths.get());
  EXPECT_EQ(lengths, (std::vector<std::pair<double, int32_t>>{{0.5, 1}, {0.75, 3}, {1.0, 1}}));
}

// A merged result with a given collision histogram and given group lengths.
MergedResult Synthetic(const std::vector<int64_t>& counts,
                       const std::vector<std::pair<double, int32_t>>& lengths) {
  RunResult r;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] > 0)
      r.collisionCounts.emplace_back(static_cast<int32_t>(k), static_cast<int32_t>(counts[k]));
    r.intervals += counts[k];
  }
  r.groupLengths = lengths;
  r.tracerPoints = 11;
  r.pathLength = 4;
  MergedResult m;
  m.Add(r);
  return m;
}

TEST(Summarize, MomentsAndLawsOfTheCollisionHistogram) {
  const RunParameters p{100, 0.035, 0.3, 2, 1, 10};
  const PoissonLaw poisson;
  // Counts 0, 1, 2, 3 seen 2, 4, 1 and 3 times: mean 1.5, variance 1.25.
  const Summary s = Summarize(p, 0.15, Synthetic({2, 4, 1, 3}, {}), poisson);
  EXPECT_EQ(s.intervals, 10);
  ASSERT_EQ(s.collisionHistogram.size(), 4u);
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(s.collisionHistogram[k].collisions, k);
    EXPECT_EQ(s.collisionHistogram[k].poisson, poisson.Probability(k, 100, 0.3, 0.035));
  }
  EXPECT_EQ(s.collisionHistogram[1].intervals, 4);
  ASSERT_TRUE(s.meanCollisions && s.collisionVariance && s.fano);
  EXPECT_DOUBLE_EQ(*s.meanCollisions, 1.5);
  EXPECT_DOUBLE_EQ(*s.collisionVariance, 1.25);
  EXPECT_DOUBLE_EQ(*s.fano, 1.25 / 1.5);
  EXPECT_DOUBLE_EQ(s.poissonMean, std::sqrt(2.0) * 0.3 * 0.035 * 100);
  ASSERT_TRUE(s.meanFreePath);
  EXPECT_DOUBLE_EQ(*s.meanFreePath, 0.4);  // path 4 over 10 free paths
  EXPECT_DOUBLE_EQ(s.meanFreePathTheory, 0.3 / s.poissonMean);
  EXPECT_EQ(s.fitWindowLaw.lambda, s.poissonMean);
  EXPECT_EQ(s.fitMeasuredMean.lambda, 1.5);
  // The chart's tree holds the same counts.
  EXPECT_EQ(CountsOf(s.histogram.get()),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 4}, {2, 1}, {3, 3}}));
}

struct BinningCase {
  const char* name;
  std::vector<std::pair<double, int32_t>> lengths;
  double binWidth;
  std::vector<int64_t> groupsPerBin;  // bins 0 .. largest
};

void PrintTo(const BinningCase& c, std::ostream* os) {
  *os << c.name;
}

class SummarizeBins : public ::testing::TestWithParam<BinningCase> {};

// The merged lengths are binned once, from a bin width of 0.03, with upper edges that are a
// running sum of the width; each bin carries chart 2's law at the bin's centre, as drawn.
TEST_P(SummarizeBins, FreshBinWidthAndRunningEdges) {
  const BinningCase& c = GetParam();
  const RunParameters p{100, 0.035, 0.3, 2, 1, 10};
  const PoissonLaw poisson;
  const Summary s = Summarize(p, 0.15, Synthetic({1}, c.lengths), poisson);
  EXPECT_EQ(s.binWidth, c.binWidth);
  ASSERT_EQ(s.pathLengthHistogram.size(), c.groupsPerBin.size());
  double edge = 0;
  int64_t groups = 0;
  for (std::size_t i = 0; i < c.groupsPerBin.size(); ++i) {
    const LengthRow& row = s.pathLengthHistogram[i];
    if (i > 0) edge += c.binWidth;
    EXPECT_EQ(row.bin, static_cast<int32_t>(i));
    EXPECT_EQ(row.upperEdge, edge);
    EXPECT_EQ(row.groups, c.groupsPerBin[i]);
    const double centre = i == 0 ? 0.0 : (static_cast<double>(i) - 0.5) * c.binWidth;
    EXPECT_EQ(row.poisson, poisson.GroupLengthDensity(2, 100, centre, 0.035));
    groups += row.groups;
  }
  EXPECT_EQ(groups, s.groups);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SummarizeBins,
    ::testing::Values(
        BinningCase{
            "WidthStays", {{0.1, 1}, {0.2, 1}, {0.25, 1}}, 0.03, {0, 0, 0, 0, 1, 0, 0, 1, 0, 1}},
        BinningCase{"WidthRises",
                    {{0.05, 1}, {0.3, 1}, {0.31, 1}, {1.0, 1}},
                    0.05,
                    {0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        BinningCase{"RepeatedLengthsAndZero", {{0.0, 2}, {0.06, 3}}, 0.03, {2, 0, 3}}),
    [](const ::testing::TestParamInfo<BinningCase>& info) { return std::string(info.param.name); });

TEST(Summarize, UndefinedFiguresWithoutIntervalsOrLengths) {
  const RunParameters p{100, 0.035, 0.3, 2, 1, 1};
  const PoissonLaw poisson;
  MergedResult m;
  RunResult r;
  r.tracerPoints = 1;
  m.Add(r);
  const Summary s = Summarize(p, 0.015, m, poisson);
  EXPECT_TRUE(s.collisionHistogram.empty());
  EXPECT_FALSE(s.meanCollisions);
  EXPECT_FALSE(s.fano);
  EXPECT_FALSE(s.meanFreePath);
  EXPECT_TRUE(s.pathLengthHistogram.empty());
  EXPECT_EQ(s.binned, nullptr);
  EXPECT_EQ(s.binWidth, 0.03);
  EXPECT_FALSE(s.fitWindowLaw.chiSquare);
  ASSERT_NE(s.histogram, nullptr);
  EXPECT_EQ(s.histogram->first, nullptr);
}

}  // namespace
