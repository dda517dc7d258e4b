// Properties of the tracer's statistics on real runs of the default gas, from fixed seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/Random.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"
#include "stats/TreeRecords.h"

namespace {

// The window's first run.
constexpr int32_t kDiscs = 100;
constexpr double kRadius = 0.035;
constexpr double kIntervalLength = 0.3;
constexpr int32_t kGroupSize = 2;
constexpr double kSpeed = 1.0;

constexpr int32_t kSteps = 3000;           // 45 simulated seconds
constexpr int32_t kCheckEvery = 250;       // steps between two looks at the statistics
constexpr double kLengthTolerance = 1e-9;  // box units
// A free path that begins closer than this to an interval boundary could be counted on either
// side by rounding; the seeds below have none, and the test says so if that ever changes.
constexpr double kBoundaryMargin = 1e-9;  // box units
// binWidth is kept at least a twentieth of the largest length, which therefore lands in bin 20,
// or in bin 21 when the running sum of edges falls a rounding step short.
constexpr double kLargestPerWidth = 20;
constexpr int32_t kHighestBin = 21;

// Path length travelled from the starting point to each recorded point.
std::vector<double> ArcLengths(const std::vector<Vector>& record) {
  std::vector<double> s(record.size(), 0.0);
  for (std::size_t i = 1; i < record.size(); ++i) {
    s[i] = s[i - 1] + VecLen(VecSub(record[i], record[i - 1]));
  }
  return s;
}

void CheckIntervals(const SimulationRun& run) {
  const std::vector<Vector>& record = run.Tracer().trajectory;
  const std::unique_ptr<BrokenLineList> lines = run.BuildIntervals();
  ASSERT_NE(lines, nullptr);
  const double L = run.intervalLength;

  // Pieces join end to end from the starting point on, and each interval is L long.
  Vector end = record.front();
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const BrokenLine& line = (*lines)[i];
    ASSERT_FALSE(line.segments.empty()) << "interval " << i;
    double length = 0.0;
    for (const Segment& piece : line.segments) {
      ASSERT_EQ(piece.startPoint.x, end.x) << "interval " << i;
      ASSERT_EQ(piece.startPoint.y, end.y) << "interval " << i;
      length += VecLen(VecSub(piece.endPoint, piece.startPoint));
      end = piece.endPoint;
    }
    EXPECT_NEAR(length, L, kLengthTolerance) << "interval " << i;
  }

  // Each free path is counted once, in the interval where it begins; those beginning in the
  // incomplete tail are not counted at all.
  const std::vector<double> s = ArcLengths(record);
  const std::size_t complete = lines->size();
  EXPECT_EQ(complete, static_cast<std::size_t>(std::floor(s.back() / L)));
  std::vector<int32_t> expected(complete, 0);
  int32_t beginInComplete = 0;
  for (std::size_t i = 0; i + 1 < record.size(); ++i) {
    const double position = s[i] / L;  // in interval lengths
    const double nearest = std::nearbyint(position);
    if (nearest >= 1) {  // the starting point itself is no boundary between two intervals
      ASSERT_GT(std::fabs(position - nearest) * L, kBoundaryMargin)
          << "free path " << i << " begins on a boundary; choose another seed";
    }
    const auto m = static_cast<std::size_t>(std::floor(position));
    if (m < complete) {
      ++expected[m];
      ++beginInComplete;
    }
  }
  int32_t counted = 0;
  for (std::size_t i = 0; i < complete; ++i) {
    EXPECT_EQ((*lines)[i].collisions, expected[i]) << "interval " << i;
    counted += (*lines)[i].collisions;
  }
  EXPECT_EQ(counted, beginInComplete);
}

// The group sums of the record, each added up in the order travelled: k - 1 free paths in the
// first group, k in every later one, the unfinished tail left out.
std::vector<double> CompleteGroups(const std::vector<Vector>& record, int32_t k) {
  std::vector<double> groups;
  const std::size_t freePaths = record.empty() ? 0 : record.size() - 1;
  std::size_t next = 1;  // the first free path of the next group
  for (std::size_t end = static_cast<std::size_t>(k); end <= freePaths;
       end += static_cast<std::size_t>(k)) {
    // The group recorded on reaching point `end`: the free paths ending at points next to end - 1.
    double sum = 0.0;
    for (std::size_t i = next; i < end; ++i) sum += VecLen(VecSub(record[i], record[i - 1]));
    groups.push_back(sum);
    next = end;
  }
  return groups;
}

void CheckLengths(SimulationRun& run, double& lastBinWidth) {
  const std::unique_ptr<LengthTree> lengths = run.GroupLengths();
  ASSERT_NE(lengths, nullptr);

  // Every complete group is kept except those of the largest length.
  std::vector<double> groups = CompleteGroups(run.Tracer().trajectory, run.groupSize);
  if (!groups.empty()) {
    const double largest = *std::max_element(groups.begin(), groups.end());
    groups.erase(std::remove(groups.begin(), groups.end(), largest), groups.end());
  }
  std::sort(groups.begin(), groups.end());
  std::vector<double> kept;
  int32_t groupsLeft = 0;
  for (const auto& [key, value] : LengthPairs(*lengths)) {
    ASSERT_GT(value, 0);
    kept.insert(kept.end(), static_cast<std::size_t>(value), key);
    groupsLeft += value;
  }
  EXPECT_EQ(kept, groups);

  CountTree* bins = run.BinLengths(lengths.get());
  if (lengths->last == nullptr) {
    EXPECT_EQ(bins, nullptr);
    return;
  }
  ASSERT_EQ(bins, &run.countTree);
  EXPECT_GE(run.binWidth, lastBinWidth);
  EXPECT_GE(run.binWidth, lengths->last->data->key / kLargestPerWidth);
  lastBinWidth = run.binWidth;
  int32_t binned = 0;
  for (const auto& [bin, count] : CountPairs(*bins)) {
    EXPECT_GE(bin, 0);
    EXPECT_LE(bin, kHighestBin);
    EXPECT_GT(count, 0);
    binned += count;
  }
  EXPECT_EQ(binned, groupsLeft);
}

class RunProperties : public ::testing::TestWithParam<uint64_t> {};

TEST_P(RunProperties, StatisticsStayConsistentThroughTheRun) {
  SeededRandom random(GetParam());
  SimulationRun run(kDiscs, kRadius, kIntervalLength, kGroupSize, kSpeed, random);
  double lastBinWidth = run.binWidth;
  for (int32_t step = 1; step <= kSteps; ++step) {
    run.Advance(kStepMs);
    if (step % kCheckEvery != 0) continue;
    SCOPED_TRACE(::testing::Message() << "after step " << step);
    CheckIntervals(run);
    CheckLengths(run, lastBinWidth);
    if (HasFatalFailure()) return;
  }
  // Enough collisions for the checks above to have covered many intervals and groups.
  EXPECT_GT(run.Tracer().trajectory.size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunProperties,
                         ::testing::Values(uint64_t{1}, uint64_t{20261231},
                                           uint64_t{0x9E3779B97F4A7C15}));

}  // namespace
