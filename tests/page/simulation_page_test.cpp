// The simulation page's rules: user actions and the state each leaves (bars, labels, coupling
// and its nested handlers, restarts, seeds, the tick with its automatic stop, the pause), and the
// statistics that grow with the record against their full recomputation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/Random.h"
#include "page/SimulationPage.h"
#include "run/RunDefaults.h"
#include "stats/Intervals.h"
#include "stats/PathLengths.h"

namespace {

constexpr int kTicksTo300 = 20000;  // 300 s of 15 ms: the next running tick stops the run

std::string Positions(const SimulationPage& page) {
  std::ostringstream out;
  for (int b = 0; b < kBarCount; ++b) out << (b ? " " : "") << page.Position(static_cast<Bar>(b));
  return out.str();
}

std::string Labels(const SimulationPage& page, Bar bar) {
  return page.Label(bar, BarLabel::kMin) + " " + page.Label(bar, BarLabel::kMax) + " " +
         page.Label(bar, BarLabel::kValue);
}

// The page's log as "N@101+restart, size@986" (innermost handler first).
std::string Log(const SimulationPage& page) {
  static const char* const kNames[] = {"N", "speed", "size", "length", "k"};
  std::string out;
  for (const SimulationPage::BarChange& c : page.Changes()) {
    if (!out.empty()) out += ", ";
    out += kNames[static_cast<int>(c.bar)] + ("@" + std::to_string(c.position)) +
           (c.restarted ? "+restart" : "");
  }
  return out;
}

bool SameRecord(const std::vector<Vector>& a, const std::vector<Vector>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector)) == 0;
}

TEST(SimulationPageTest, FirstShowSetsTheBarsFromTheDefaultRunWithoutRestarting) {
  SimulationPage page(",");
  EXPECT_EQ(page.Run(), nullptr);
  EXPECT_EQ(Positions(page), "2 2 2 2 3");
  page.Show(5);
  EXPECT_EQ(Positions(page), "100 100 1000 500 2");
  EXPECT_EQ(page.Restarts(), 0);
  EXPECT_EQ(Log(page), "N@100, speed@100, size@1000, length@500, k@2");
  EXPECT_EQ(Labels(page, Bar::kDiscCount), "2 350 100");
  EXPECT_EQ(Labels(page, Bar::kSpeed), "0 1 1");
  EXPECT_EQ(Labels(page, Bar::kSize), "0,01 0,035 0,035");
  EXPECT_EQ(Labels(page, Bar::kLength), "0,1 0,5 0,3");
  EXPECT_EQ(Labels(page, Bar::kGroupSize), "2 8 2");
  page.SetDecimalSeparator(".");
  EXPECT_EQ(Labels(page, Bar::kLength), "0.1 0.5 0.3");
  ASSERT_NE(page.Run(), nullptr);
  EXPECT_EQ(page.Run()->model.discs.size(), std::size_t{100});
  EXPECT_EQ(page.Run()->radius, kDefaultRadius);
  EXPECT_FALSE(page.Paused());
  EXPECT_EQ(page.Elapsed(), 0.0);
  EXPECT_EQ(page.Lines(), nullptr);
}

struct Move {
  Bar bar;
  int position;
};

struct MovesCase {
  const char* name;
  std::vector<Move> before;  // done first, then the log forgotten
  std::vector<Move> moves;
  std::string positions;  // after the moves
  std::string log;        // of the moves
};

// Names the case in test listings instead of its bytes.
void PrintTo(const MovesCase& c, std::ostream* out) {
  *out << c.name;
}

class SimulationPageMovesTest : public ::testing::TestWithParam<MovesCase> {};

// Each case: the moves after a show, the positions they leave, and the handlers they ran.
TEST_P(SimulationPageMovesTest, LeavesThePositionsAndHandlers) {
  const MovesCase& c = GetParam();
  SimulationPage page(".");
  page.Show(1);
  for (const Move& m : c.before) page.MoveBar(m.bar, m.position);
  page.ForgetChanges();
  const int64_t restarts = page.Restarts();
  for (const Move& m : c.moves) page.MoveBar(m.bar, m.position);
  EXPECT_EQ(Positions(page), c.positions);
  EXPECT_EQ(Log(page), c.log);
  int64_t restarted = 0;
  for (const auto& change : page.Changes()) restarted += change.restarted ? 1 : 0;
  EXPECT_EQ(page.Restarts() - restarts, restarted);
  // Whatever moved, the run is the five bars'.
  const SimulationRun& run = *page.Run();
  EXPECT_EQ(static_cast<int>(run.model.discs.size()), page.Position(Bar::kDiscCount));
  EXPECT_EQ(run.speed, page.ValueAt(Bar::kSpeed, page.Position(Bar::kSpeed)));
  EXPECT_EQ(run.radius, page.ValueAt(Bar::kSize, page.Position(Bar::kSize)));
  EXPECT_EQ(run.intervalLength, page.ValueAt(Bar::kLength, page.Position(Bar::kLength)));
  EXPECT_EQ(run.groupSize, page.Position(Bar::kGroupSize));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, SimulationPageMovesTest,
    ::testing::Values(
        MovesCase{"N101MovesSizeTo986",
                  {},
                  {{Bar::kDiscCount, 101}},
                  "101 100 986 500 2",
                  "size@986+restart, N@101+restart"},
        // 540 leaves N x radius a little above 3.5; nothing corrects it further.
        MovesCase{"N149MovesSizeTo540",
                  {},
                  {{Bar::kDiscCount, 149}},
                  "149 100 540 500 2",
                  "size@540+restart, N@149+restart"},
        MovesCase{"N200MovesSizeTo300",
                  {},
                  {{Bar::kDiscCount, 200}},
                  "200 100 300 500 2",
                  "size@300+restart, N@200+restart"},
        MovesCase{"N350MovesSizeTo0",
                  {},
                  {{Bar::kDiscCount, 350}},
                  "350 100 0 500 2",
                  "size@0+restart, N@350+restart"},
        MovesCase{"SizeUpWithManyDiscsBringsNBack",
                  {{Bar::kDiscCount, 350}},
                  {{Bar::kSize, 1000}},
                  "100 100 1000 500 2",
                  "N@100+restart, size@1000+restart"},
        // 3.5 / 0.0112 = 312.5 exactly: N goes to the even 312, whose product stays below 3.5.
        MovesCase{"HalfwayNGoesToEven",
                  {{Bar::kDiscCount, 350}},
                  {{Bar::kSize, 48}},
                  "312 100 48 500 2",
                  "N@312+restart, size@48+restart"},
        MovesCase{"ThreeNestedNotifications",
                  {{Bar::kDiscCount, 102}},
                  {{Bar::kSize, 987}},
                  "101 100 986 500 2",
                  "size@986+restart, N@101+restart, size@987+restart"},
        MovesCase{"ProductOfExactly3_5MovesNothing",
                  {{Bar::kSize, 999}},
                  {{Bar::kSize, 1000}},
                  "100 100 1000 500 2",
                  "size@1000+restart"},
        MovesCase{"SamePositionRestartsNothing",
                  {},
                  {{Bar::kGroupSize, 3}, {Bar::kGroupSize, 3}},
                  "100 100 1000 500 3",
                  "k@3+restart"},
        MovesCase{"ClampedToTheRange",
                  {},
                  {{Bar::kGroupSize, 99}, {Bar::kSpeed, -5}, {Bar::kDiscCount, 1}},
                  "2 0 1000 500 8",
                  "k@8+restart, speed@0+restart, N@2+restart"},
        MovesCase{"LengthAndSpeedMoveOnlyThemselves",
                  {},
                  {{Bar::kLength, 0}, {Bar::kSpeed, 37}},
                  "100 37 1000 0 2",
                  "length@0+restart, speed@37+restart"}),
    [](const ::testing::TestParamInfo<MovesCase>& info) { return std::string(info.param.name); });

TEST(SimulationPageTest, LabelsOfRealsShowRoundedThousandths) {
  SimulationPage page(".");
  page.Show(1);
  struct Case {
    Bar bar;
    int position;
    const char* value;
  };
  // Size 500 is just above the half-way point between 22 and 23 thousandths.
  for (const Case& c : {Case{Bar::kSpeed, 0, "0"}, Case{Bar::kSpeed, 1, "0.01"},
                        Case{Bar::kSize, 500, "0.023"}, Case{Bar::kLength, 2, "0.101"}}) {
    page.MoveBar(c.bar, c.position);
    EXPECT_EQ(page.Label(c.bar, BarLabel::kValue), c.value) << static_cast<int>(c.bar);
  }
  EXPECT_EQ(page.ValueAt(Bar::kSpeed, 0), 0.0001);
}

// Shows and restarts take the seeds in turn; fixed seeds go on across shows, the clock's
// start afresh at each show. Each run is the one its seed builds.
TEST(SimulationPageTest, SeedsFollowTheRunsInTheOrderTheyStart) {
  SimulationPage page(".");
  page.Show(40);
  EXPECT_EQ(page.RunSeed(), 40u);
  page.MoveBar(Bar::kGroupSize, 4);
  EXPECT_EQ(page.RunSeed(), 41u);
  page.Show(70);  // not fixed: the new show's clock seed
  EXPECT_EQ(page.RunSeed(), 70u);

  page.SeedRunsFrom(std::numeric_limits<uint64_t>::max());
  page.MoveBar(Bar::kGroupSize, 5);
  EXPECT_EQ(page.RunSeed(), std::numeric_limits<uint64_t>::max());
  page.Show(9);  // fixed: the clock seed is ignored, and the sequence wraps
  EXPECT_EQ(page.RunSeed(), 0u);
  page.MoveBar(Bar::kLength, 700);
  EXPECT_EQ(page.RunSeed(), 1u);

  SeededRandom random(1);
  const SimulationRun twin(page.Position(Bar::kDiscCount), page.Run()->radius,
                           page.Run()->intervalLength, page.Position(Bar::kGroupSize),
                           page.Run()->speed, random);
  ASSERT_EQ(twin.model.discs.size(), page.Run()->model.discs.size());
  for (std::size_t i = 0; i < twin.model.discs.size(); ++i) {
    EXPECT_EQ(twin.model.discs[i].pos.x, page.Run()->model.discs[i].pos.x);
    EXPECT_EQ(twin.model.discs[i].vel.y, page.Run()->model.discs[i].vel.y);
  }
}

// The stop comes on the 20 001st running tick from the show, restarts included; it pauses,
// resets the clock and still advances once; paused ticks change nothing; resuming continues.
TEST(SimulationPageTest, AutomaticStopAfter300SecondsOfRunning) {
  SimulationPage page(".");
  page.Show(3);
  page.MoveBar(Bar::kDiscCount, 2);
  page.MoveBar(Bar::kSpeed, 0);
  for (int i = 0; i < kTicksTo300 / 2; ++i) EXPECT_FALSE(page.Tick());
  page.MoveBar(Bar::kGroupSize, 3);  // a restart leaves the clock running
  const SimulationRun* run = page.Run();
  for (int i = kTicksTo300 / 2; i < kTicksTo300; ++i) EXPECT_FALSE(page.Tick());
  EXPECT_FALSE(page.Paused());
  EXPECT_GT(page.Elapsed(), 299.98);
  const int64_t advances = page.Advances();
  const int64_t steps = page.StepsThisRun();

  EXPECT_TRUE(page.Tick());
  EXPECT_TRUE(page.Paused());
  EXPECT_EQ(page.Elapsed(), 0.0);
  EXPECT_EQ(page.Advances(), advances + 1);
  EXPECT_EQ(page.StepsThisRun(), steps + 1);
  EXPECT_EQ(page.Run(), run);

  const std::vector<Vector> record = page.Run()->Tracer().trajectory;
  const Vector at = page.Run()->Tracer().pos;
  const int64_t version = page.IntervalsVersion();
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(page.Tick());
  EXPECT_EQ(page.Advances(), advances + 1);
  EXPECT_EQ(page.Elapsed(), 0.0);
  EXPECT_TRUE(SameRecord(page.Run()->Tracer().trajectory, record));
  EXPECT_EQ(page.IntervalsVersion(), version);

  page.TogglePause();
  EXPECT_FALSE(page.Paused());
  EXPECT_FALSE(page.Tick());
  EXPECT_EQ(page.Run(), run);
  EXPECT_EQ(page.Elapsed(), 0.015);
  EXPECT_TRUE(page.Run()->Tracer().pos.x != at.x || page.Run()->Tracer().pos.y != at.y);
}

// Paused, a restart keeps the pause and the old run's intervals on show; the pause button then
// cuts them from the new run, which has recorded only its start.
TEST(SimulationPageTest, RestartWhilePausedKeepsTheShownIntervals) {
  SimulationPage page(".");
  page.Show(8);
  for (int i = 0; i < 400; ++i) page.Tick();
  page.TogglePause();
  const BrokenLineList* lines = page.Lines();
  ASSERT_NE(lines, nullptr);
  const std::size_t shown = lines->size();
  ASSERT_GT(shown, 0u);
  const int64_t version = page.IntervalsVersion();
  const double elapsed = page.Elapsed();
  page.MoveBar(Bar::kGroupSize, 4);
  EXPECT_TRUE(page.Paused());
  EXPECT_EQ(page.Run()->groupSize, 4);
  EXPECT_EQ(page.Elapsed(), elapsed);
  EXPECT_EQ(page.Lines(), lines);
  EXPECT_EQ(page.Lines()->size(), shown);
  EXPECT_EQ(page.IntervalsVersion(), version);
  // The length chart reads the current run at once: nothing recorded yet.
  EXPECT_EQ(page.BinnedLengths(), nullptr);

  page.TogglePause();
  EXPECT_FALSE(page.Paused());
  EXPECT_NE(page.IntervalsVersion(), version);
  int32_t collisions = 0;
  for (const BrokenLine& line : *page.Lines()) collisions += line.collisions;
  EXPECT_EQ(collisions, 0);
}

TEST(SimulationPageTest, ShowAgainStartsTheDefaultRunAndMovesOnlyTheBarsAway) {
  SimulationPage page(".");
  page.Show(2);
  page.MoveBar(Bar::kLength, 700);
  page.MoveBar(Bar::kGroupSize, 5);
  for (int i = 0; i < 30; ++i) page.Tick();
  page.TogglePause();
  const int64_t restarts = page.Restarts();
  page.ForgetChanges();
  page.Show(3);
  EXPECT_EQ(Log(page), "length@500, k@2");
  EXPECT_EQ(page.Restarts(), restarts);
  EXPECT_FALSE(page.Paused());
  EXPECT_EQ(page.Elapsed(), 0.0);
  EXPECT_EQ(page.StepsThisRun(), 0);
  EXPECT_EQ(page.Lines(), nullptr);
  EXPECT_EQ(page.Run()->groupSize, kDefaultGroupSize);
  EXPECT_EQ(page.Run()->intervalLength, kDefaultIntervalLength);
  page.MoveBar(Bar::kSpeed, 50);
  EXPECT_EQ(page.Restarts(), restarts + 1);
}

// The statistics grown tick by tick are those of the whole record cut and binned afresh, and
// their versions change exactly when they do.
TEST(SimulationPageTest, GrowingStatisticsEqualTheWholeRecordsAndSayWhenTheyChange) {
  SimulationPage page(".");
  page.Show(31);
  page.MoveBar(Bar::kDiscCount, 350);
  SimulationRun& run = *page.Run();
  double binWidth = kInitialBinWidth;  // raised as the window's repaint at every tick raised it
  CountTree binnedAfresh(CompareCountRecords);
  for (int tick = 1; tick <= 1500; ++tick) {
    const int64_t intervalsVersion = page.IntervalsVersion();
    const bool had = page.Lines() != nullptr;
    const std::size_t lines = had ? page.Lines()->size() : 0;
    page.Tick();
    const std::unique_ptr<LengthTree> lengths = run.GroupLengths();
    BinLengths(binnedAfresh, binWidth, lengths.get());
    if (tick % 100 != 0 && tick > 3) continue;
    const std::unique_ptr<BrokenLineList> cut = run.BuildIntervals();
    CountTree counted(CompareCountRecords);
    FillCountHistogram(counted, cut.get());
    ASSERT_EQ(page.Lines()->size(), cut->size()) << tick;
    EXPECT_EQ(page.IntervalsVersion() != intervalsVersion, !had || cut->size() != lines) << tick;
    std::vector<std::pair<int32_t, int32_t>> a, b;
    for (const auto& node : *page.CountHistogram())
      a.emplace_back(node.data->key, node.data->value);
    for (const auto& node : counted) b.emplace_back(node.data->key, node.data->value);
    EXPECT_EQ(a, b) << tick;
    EXPECT_EQ(page.BinWidth(), binWidth) << tick;
    if (page.BinnedLengths() == nullptr) continue;  // fewer than two lengths known
    std::vector<std::pair<int32_t, int32_t>> c, d;
    for (const auto& node : *page.BinnedLengths()) c.emplace_back(node.data->key, node.data->value);
    for (const auto& node : binnedAfresh) d.emplace_back(node.data->key, node.data->value);
    EXPECT_EQ(c, d) << tick;
  }
  ASSERT_NE(page.BinnedLengths(), nullptr);
  // Paused, ticks change neither version.
  page.TogglePause();
  const int64_t intervalsVersion = page.IntervalsVersion();
  const int64_t lengthsVersion = page.LengthsVersion();
  for (int i = 0; i < 10; ++i) page.Tick();
  EXPECT_EQ(page.IntervalsVersion(), intervalsVersion);
  EXPECT_EQ(page.LengthsVersion(), lengthsVersion);
  // A restart replaces the lengths at once, and says so.
  page.MoveBar(Bar::kGroupSize, 6);
  EXPECT_NE(page.LengthsVersion(), lengthsVersion);
}

}  // namespace
