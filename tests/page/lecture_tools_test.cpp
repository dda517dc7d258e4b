// The page's lecture tools: each action and the state it leaves, the single step against a
// running tick, slow motion against an injected real-time clock, the exact gas against the
// headless tool's JSON, and the corrected laws against the tool's predicted figures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "page/PageKeys.h"
#include "page/SimulationPage.h"
#include "report/PageFigures.h"
#include "report/Writers.h"
#include "run/DenseGasLaw.h"
#include "run/RunDefaults.h"
#include "stats/PoissonLaw.h"

namespace {

constexpr uint64_t kSeed = 41;

enum class Act {
  kPause,
  kStep,
  kSlower,
  kFaster,
  kReset,
  kTrace,
  kProjector,
  kDynamics,
  kLaws,
  kTick,
  kAdvance,  // real milliseconds
  kMoveN,    // the disc bar to `value`
};

struct Action {
  Act act;
  double value = 0;
};

void Apply(SimulationPage& page, const Action& a) {
  switch (a.act) {
    case Act::kPause:
      page.TogglePause();
      break;
    case Act::kStep:
      page.Step();
      break;
    case Act::kSlower:
      page.Slower();
      break;
    case Act::kFaster:
      page.Faster();
      break;
    case Act::kReset:
      page.Reset();
      break;
    case Act::kTrace:
      page.ToggleTrace();
      break;
    case Act::kProjector:
      page.ToggleProjector();
      break;
    case Act::kDynamics:
      page.ToggleDynamics();
      break;
    case Act::kLaws:
      page.ToggleCorrectedLaws();
      break;
    case Act::kTick:
      page.Tick();
      break;
    case Act::kAdvance:
      page.Advance(a.value);
      break;
    case Act::kMoveN:
      page.MoveBar(Bar::kDiscCount, static_cast<int>(a.value));
      break;
  }
}

// The state the tools change, in one line that names each part. The clock is written in
// steps of kStepMs (rounded), the seed as the runs started since the show's.
std::string State(const SimulationPage& page) {
  std::ostringstream out;
  out << "clock=" << std::nearbyint(page.Elapsed() * 1000 / kStepMs) << " paused=" << page.Paused()
      << " steps=" << page.StepsThisRun() << " exact=" << (page.RunDynamics() == Dynamics::kExact)
      << " run=" << (page.Run()->Motion() == Dynamics::kExact ? "exact" : "stepped")
      << " projector=" << page.Projector() << " divisor=" << page.SlowMotionDivisor()
      << " trace=" << page.TraceShown() << " corrected=" << page.CorrectedLaws()
      << " N=" << page.Run()->model.discs.size() << " seed+" << page.RunSeed() - kSeed;
  return out.str();
}

struct ToolCase {
  const char* name;
  std::vector<Action> actions;  // after a show seeded kSeed
  std::string state;
};

void PrintTo(const ToolCase& c, std::ostream* out) {
  *out << c.name;
}

class LectureToolsTest : public testing::TestWithParam<ToolCase> {};

TEST_P(LectureToolsTest, LeavesTheState) {
  const ToolCase& c = GetParam();
  SimulationPage page(".");
  page.SeedRunsFrom(kSeed);
  page.Show(0);
  for (const Action& a : c.actions) Apply(page, a);
  EXPECT_EQ(State(page), c.state);
}

const std::string kShown =
    "clock=0 paused=0 steps=0 exact=0 run=stepped projector=0 divisor=1 trace=1 corrected=0 "
    "N=100 seed+0";

INSTANTIATE_TEST_SUITE_P(
    Actions, LectureToolsTest,
    testing::Values(
        ToolCase{"Shown", {}, kShown},
        ToolCase{"StepWhileRunningDoesNothing", {{Act::kStep}}, kShown},
        ToolCase{"StepsWhilePausedAdvanceOneStepEach",
                 {{Act::kTick}, {Act::kPause}, {Act::kStep}, {Act::kStep}},
                 "clock=3 paused=1 steps=3 exact=0 run=stepped projector=0 divisor=1 trace=1 "
                 "corrected=0 N=100 seed+0"},
        ToolCase{"SlowerStopsAtAnEighth",
                 {{Act::kSlower}, {Act::kSlower}, {Act::kSlower}, {Act::kSlower}},
                 "clock=0 paused=0 steps=0 exact=0 run=stepped projector=0 divisor=8 trace=1 "
                 "corrected=0 N=100 seed+0"},
        ToolCase{"FasterStopsAtOne", {{Act::kSlower}, {Act::kFaster}, {Act::kFaster}}, kShown},
        // 100 ms at 1/2: three steps of 30 ms of real time, 10 ms carried.
        ToolCase{"AdvanceAtAHalf",
                 {{Act::kSlower}, {Act::kAdvance, 100}},
                 "clock=3 paused=0 steps=3 exact=0 run=stepped projector=0 divisor=2 trace=1 "
                 "corrected=0 N=100 seed+0"},
        ToolCase{"AdvanceCarriesTheRemainder",
                 {{Act::kAdvance, 10}, {Act::kAdvance, 10}, {Act::kAdvance, 10}},
                 "clock=2 paused=0 steps=2 exact=0 run=stepped projector=0 divisor=1 trace=1 "
                 "corrected=0 N=100 seed+0"},
        // Real time while paused is dropped, not caught up after the resume.
        ToolCase{"AdvanceWhilePausedDropsTheTime",
                 {{Act::kAdvance, 10},
                  {Act::kPause},
                  {Act::kAdvance, 1000},
                  {Act::kPause},
                  {Act::kAdvance, 10}},
                 kShown},
        ToolCase{"ResetIsTheFirstRunWithTheNextSeed",
                 {{Act::kMoveN, 50}, {Act::kTick}, {Act::kPause}, {Act::kSlower}, {Act::kReset}},
                 "clock=0 paused=0 steps=0 exact=0 run=stepped projector=0 divisor=2 trace=1 "
                 "corrected=0 N=100 seed+2"},
        ToolCase{"DynamicsStartsAnExactRunAtOnce",
                 {{Act::kMoveN, 50}, {Act::kTick}, {Act::kPause}, {Act::kDynamics}},
                 "clock=1 paused=1 steps=0 exact=1 run=exact projector=0 divisor=1 trace=1 "
                 "corrected=0 N=50 seed+2"},
        ToolCase{"DynamicsBackToStepped",
                 {{Act::kDynamics}, {Act::kDynamics}},
                 "clock=0 paused=0 steps=0 exact=0 run=stepped projector=0 divisor=1 trace=1 "
                 "corrected=0 N=100 seed+2"},
        ToolCase{"ResetKeepsTheExactGas",
                 {{Act::kDynamics}, {Act::kReset}},
                 "clock=0 paused=0 steps=0 exact=1 run=exact projector=0 divisor=1 trace=1 "
                 "corrected=0 N=100 seed+2"},
        ToolCase{"TraceProjectorAndLawsToggleOnly",
                 {{Act::kTick}, {Act::kTrace}, {Act::kProjector}, {Act::kLaws}},
                 "clock=1 paused=0 steps=1 exact=0 run=stepped projector=1 divisor=1 trace=0 "
                 "corrected=1 N=100 seed+0"},
        ToolCase{"TraceAndLawsBack",
                 {{Act::kTrace},
                  {Act::kTrace},
                  {Act::kLaws},
                  {Act::kLaws},
                  {Act::kProjector},
                  {Act::kProjector}},
                 kShown}));

bool SameRecord(const std::vector<Vector>& a, const std::vector<Vector>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector)) == 0;
}

// A paused step is a running tick: the same points, clock, steps and histograms, in either
// dynamics.
TEST(LectureToolsStep, EqualsARunningTick) {
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact" : "stepped");
    SimulationPage stepped(".");
    SimulationPage ticked(".");
    for (SimulationPage* page : {&stepped, &ticked}) {
      page->SeedRunsFrom(kSeed);
      if (exact) page->ToggleDynamics();
      page->Show(0);
      page->MoveBar(Bar::kDiscCount, 60);
    }
    stepped.TogglePause();
    for (int i = 0; i < 150; ++i) {
      stepped.Step();
      ticked.Tick();
      ASSERT_TRUE(SameRecord(stepped.Run()->Tracer().trajectory, ticked.Run()->Tracer().trajectory))
          << "after step " << i + 1;
    }
    EXPECT_TRUE(stepped.Paused());
    EXPECT_GT(stepped.Run()->Tracer().trajectory.size(), 2U);
    EXPECT_EQ(stepped.Elapsed(), ticked.Elapsed());
    EXPECT_EQ(stepped.StepsThisRun(), 150);
    EXPECT_EQ(stepped.StepsThisRun(), ticked.StepsThisRun());
    ticked.TogglePause();  // the running page's intervals as of now
    ASSERT_NE(stepped.Lines(), nullptr);
    EXPECT_EQ(stepped.Lines()->size(), ticked.Lines()->size());
    std::vector<std::pair<int32_t, int32_t>> steppedCounts;
    std::vector<std::pair<int32_t, int32_t>> tickedCounts;
    for (const auto& node : *stepped.CountHistogram())
      steppedCounts.emplace_back(node.data->key, node.data->value);
    for (const auto& node : *ticked.CountHistogram())
      tickedCounts.emplace_back(node.data->key, node.data->value);
    EXPECT_EQ(steppedCounts, tickedCounts);
    EXPECT_EQ(stepped.BinWidth(), ticked.BinWidth());
  }
}

// At the automatic stop's limit a paused step only resets the clock: no second pause toggle.
TEST(LectureToolsStep, BeyondTheLimitResetsTheClockAndStaysPaused) {
  SimulationPage page(".");
  page.Show(kSeed);
  page.TogglePause();
  page.SetElapsed(kRunLimitSeconds);
  page.Step();
  EXPECT_TRUE(page.Paused());
  EXPECT_EQ(page.Elapsed(), 0.0);
  EXPECT_EQ(page.StepsThisRun(), 1);
}

// An injected frame clock: a minute of 60 Hz frames gives a minute over the divisor of
// simulated time, within one step.
TEST(LectureToolsSlowMotion, SimulatedTimeIsRealTimeOverTheDivisor) {
  for (const int divisor : {1, 2, 4, 8}) {
    SCOPED_TRACE(divisor);
    SimulationPage page(".");
    page.Show(kSeed);
    page.MoveBar(Bar::kDiscCount, 10);  // a thin gas: the minute costs little
    while (page.SlowMotionDivisor() < divisor) page.Slower();
    constexpr double kFrameMs = 1000.0 / 60;
    constexpr int kFrames = 60 * 60;
    for (int i = 0; i < kFrames; ++i) page.Advance(kFrameMs);
    const double simulated = page.StepsThisRun() * kStepMs / 1000;
    EXPECT_NEAR(simulated, 60.0 / divisor, kStepMs / 1000);
    EXPECT_NEAR(page.Elapsed(), simulated, 1e-9);
  }
}

// The advance that crosses the limit stops the run, says so, and takes no step after it.
TEST(LectureToolsSlowMotion, AdvanceStopsAtTheLimit) {
  SimulationPage page(".");
  page.Show(kSeed);
  page.SetElapsed(kRunLimitSeconds - kStepMs / 1000 / 2);
  EXPECT_TRUE(page.Advance(10 * kStepMs));
  EXPECT_TRUE(page.Paused());
  EXPECT_EQ(page.StepsThisRun(), 1);  // the stopping tick still steps once
  EXPECT_FALSE(page.Advance(10 * kStepMs));
  EXPECT_EQ(page.StepsThisRun(), 1);
}

std::string ToolJson(const std::string& arguments) {
  const std::string command = std::string(FREEPATH_BATCH_EXECUTABLE) + " " + arguments;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
    out.append(buffer, n);
  }
  return out;
}

// The window's exact gas is the tool's: the same JSON for the same seed and steps.
TEST(LectureToolsDynamics, ExactRunGivesTheToolsJson) {
  SimulationPage page(".");
  page.SeedRunsFrom(kSeed);
  page.ToggleDynamics();
  page.Show(0);
  ASSERT_EQ(page.Run()->Motion(), Dynamics::kExact);
  for (int i = 0; i < 200; ++i) page.Tick();  // 3 s
  const auto figures = FiguresOf(page);
  ASSERT_TRUE(figures);
  const std::string json = WriteJson(*figures);
  EXPECT_NE(json.find("\"dynamics\": \"exact\""), std::string::npos);
  EXPECT_EQ(json, ToolJson("--seed " + std::to_string(kSeed) + " --seconds 3 --dynamics exact"));
}

// With the corrected laws on, the charts' laws are the tool's predictions for the same gas;
// off, its dilute laws.
TEST(LectureToolsLaws, MeansEqualTheToolsFigures) {
  for (const int n : {100, 250}) {
    SCOPED_TRACE(n);
    SimulationPage page(".");
    page.Show(kSeed);
    page.MoveBar(Bar::kDiscCount, n);
    page.Tick();
    const auto figures = FiguresOf(page);
    ASSERT_TRUE(figures);
    const SimulationRun& run = *page.Run();
    EXPECT_FALSE(page.CorrectedCountMean());
    EXPECT_FALSE(page.CorrectedLengthRate());
    EXPECT_EQ(page.CountLawMean(), figures->poissonMean);
    EXPECT_EQ(page.LengthLawRate(), figures->lengthLawRate);
    EXPECT_DOUBLE_EQ(page.LengthLawMean(), figures->lengthLawMean);

    page.ToggleCorrectedLaws();
    EXPECT_EQ(page.CountLawMean(), figures->predictedMean);
    EXPECT_EQ(page.CorrectedCountMean(), figures->predictedMean);
    const double rate = PredictedCollisions(n, run.radius, 1.0);
    EXPECT_EQ(page.CorrectedLengthRate(), rate);
    EXPECT_EQ(page.LengthLawMean(), run.groupSize / rate);
    // The correction raises both laws' collisions in this box (Enskog factor, walls).
    EXPECT_GT(page.CountLawMean(), figures->poissonMean * 1.05);
  }
}

// The key table: every action once, its keys named, its help written.
TEST(PageKeysTest, EveryActionOnceWithKeysAndHelp) {
  std::vector<int> seen(kPageKeys.size(), 0);
  for (const PageKey& key : kPageKeys) {
    ++seen[static_cast<std::size_t>(key.action)];
    EXPECT_FALSE(key.keys[0].empty());
    EXPECT_GT(std::strlen(key.help), 0U);
    EXPECT_EQ(&KeyOf(key.action), &key);
  }
  for (const int count : seen) EXPECT_EQ(count, 1);
  EXPECT_EQ(KeyOf(PageAction::kStep).keys[0], "Right");
  EXPECT_EQ(KeyOf(PageAction::kStep).keys[1], ".");
  EXPECT_EQ(KeyOf(PageAction::kKeyHelp).keys[1], "?");
}

TEST(PageKeysTest, ToolsStateTextIsEmptyInTheDefaultState) {
  EXPECT_EQ(ToolsStateText(1, false, "exact"), "");
  EXPECT_EQ(ToolsStateText(4, false, "exact"), "×1/4");
  EXPECT_EQ(ToolsStateText(1, true, "exact"), "exact");
  EXPECT_EQ(ToolsStateText(8, true, "exact"), "×1/8, exact");
}

}  // namespace
