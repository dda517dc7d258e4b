// The simulation page: the five bars with their coupling and restarts, the seeds of the runs,
// the tick with its automatic stop, the pause and the statistics the charts show. Both front
// ends hold one and only map their widgets to it; nothing here knows how it is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "model/Random.h"
#include "run/SimulationRun.h"
#include "stats/BrokenLine.h"
#include "stats/GrowingIntervals.h"
#include "stats/GrowingLengths.h"
#include "stats/PoissonLaw.h"
#include "stats/Records.h"

enum class Bar { kDiscCount = 0, kSpeed, kSize, kLength, kGroupSize };
constexpr int kBarCount = 5;

struct BarRange {
  int min;
  int max;
  int start;  // position before the first show
};

// The bars' ranges in the page's order: discs, speed, radius, L, k.
extern const std::array<BarRange, kBarCount> kBarRanges;

// Which of a bar's three labels: the value at its minimum, at its maximum, at its position.
enum class BarLabel { kMin = 0, kMax, kValue };

class SimulationPage {
 public:
  // decimalSeparator: the user's, as the labels of reals write it (UTF-8).
  explicit SimulationPage(std::string decimalSeparator);
  SimulationPage(const SimulationPage&) = delete;
  SimulationPage& operator=(const SimulationPage&) = delete;

  // Rewrites every label with this separator when it differs from the one in use.
  void SetDecimalSeparator(const std::string& decimalSeparator);

  // From now on the runs use first, first + 1, ... in the order they start (shows and restarts
  // alike, across shows, modulo 2^64), so that each has one seed that reproduces it.
  void SeedRunsFrom(uint64_t first);
  // A new show: unless SeedRunsFrom fixed the seeds, the runs of this show count on from
  // clockSeed; the default run, the bars set from it without restarts, the clock at 0, not
  // paused, no intervals yet.
  void Show(uint64_t clockSeed);
  // The user moved a bar to `position` (clamped to its range): when the position changes, its
  // handler runs (the coupling of N and the radius, which may move the other bar and run that
  // one's handler nested, then the labels, then the restart from the five bars).
  void MoveBar(Bar bar, int position);
  // One tick of kStepMs: nothing while paused or before a run exists; else the clock, the
  // automatic stop beyond kRunLimitSeconds (which pauses and resets the clock), one step and the
  // statistics. Returns true when this tick stopped the run.
  bool Tick();
  // Pauses or resumes; either way the intervals and both histograms follow the current run.
  void TogglePause();

  // The lecture tools. Each is one rule here; the front ends map keys, menus and buttons to them.
  //
  // While paused, exactly one step of kStepMs with the statistics updated, as one running tick
  // does it (the same clock, the same tracer points); the page stays paused, and a step that
  // takes the clock beyond kRunLimitSeconds only resets it. Nothing while running or before a
  // run exists.
  void Step();
  // Slow motion: the real time that one step of kStepMs takes is kStepMs × SlowMotionDivisor()
  // (1, 2, 4 or 8); the simulated step stays kStepMs. Slower halves the speed down to 1/8,
  // Faster doubles it back up to 1; beyond either end nothing changes.
  void Slower();
  void Faster();
  int SlowMotionDivisor() const { return slowMotionDivisor_; }
  // `realMilliseconds` of real time since the last call (>= 0), measured by the caller's
  // timer or frame clock: one Tick for every kStepMs × SlowMotionDivisor() of real time
  // accumulated, the remainder kept for the next call. While paused the real time is dropped,
  // so that resuming never catches up. Returns true when one of these ticks stopped the run.
  bool Advance(double realMilliseconds);
  // After a show, the window's first run again as a show starts it (the default run, the bars
  // set from it, the clock at 0, not paused, no intervals yet), with the next seed of the
  // runs' sequence: the first seed's when SeedRunsFrom fixed it, else the show's clock seed
  // counted on. The tools' settings (slow motion, trace, projector, dynamics, laws) stay.
  // Nothing before the first show.
  void Reset();
  // The tracer's path hidden or shown in the running arena; the statistics do not change.
  void ToggleTrace() { traceShown_ = !traceShown_; }
  bool TraceShown() const { return traceShown_; }
  // The projector colour profile: only the choice; the painters own the colours.
  void ToggleProjector() { projector_ = !projector_; }
  void SetProjector(bool on) { projector_ = on; }
  bool Projector() const { return projector_; }
  // Stepped and exact dynamics in turn: a new run from the five bars (the next seed) moves in
  // the dynamics chosen, as will every later run; the pause and the clock stay, as at a bar's
  // restart. Before the first show only the choice changes.
  void ToggleDynamics();
  // The dynamics of the runs that start from now on, and of the current run.
  Dynamics RunDynamics() const { return dynamics_; }
  // The charts' laws with the dense gas's corrections (run/DenseGasLaw.h) or the dilute ones.
  void ToggleCorrectedLaws() { correctedLaws_ = !correctedLaws_; }
  bool CorrectedLaws() const { return correctedLaws_; }
  // The laws the charts draw for the current run (0 before any run). Chart 1: the mean
  // collisions per interval, the dilute √2·L·r·N or PredictedCollisions(N, r, L). Chart 2: the
  // collisions per unit length of path, the dilute √2·r·N or PredictedCollisions(N, r, 1);
  // its law's mean group length is k over that rate.
  double CountLawMean() const;
  double LengthLawRate() const;
  double LengthLawMean() const;
  // What the chart painters take in place of their dilute law: the two figures above while
  // the corrected laws are on, nothing while the dilute ones are drawn.
  std::optional<double> CorrectedCountMean() const;
  std::optional<double> CorrectedLengthRate() const;
  // The clock of the automatic stop set to `seconds`: for soak runs and benchmarks that reach
  // or avoid the stop without thousands of ticks.
  void SetElapsed(double seconds) { elapsed_ = seconds; }

  bool Paused() const { return paused_; }
  double Elapsed() const { return elapsed_; }  // simulated seconds since the show or the stop
  int Position(Bar bar) const { return positions_[static_cast<std::size_t>(bar)]; }
  // The real value a position of a mapped bar stands for (speed, radius, L); the position
  // itself for N and k.
  double ValueAt(Bar bar, int position) const;
  const std::string& Label(Bar bar, BarLabel which) const;

  const SimulationRun* Run() const { return run_.get(); }
  SimulationRun* Run() { return run_.get(); }
  // The seed of the current run: SimulationRun built from SeededRandom(seed).
  uint64_t RunSeed() const { return runSeed_; }
  int64_t StepsThisRun() const { return stepsThisRun_; }  // steps of kStepMs of the current run
  int64_t Restarts() const { return restarts_; }          // runs replaced by a bar change
  int64_t Advances() const { return advances_; }          // ticks that advanced a run
  // Changes whenever the run is replaced (a show or a restart).
  int64_t Generation() const { return generation_; }

  // The tracer's intervals as of the last tick, pause or show: a restart in between does not
  // replace them (paused, the arena goes on showing the old run's). nullptr before any.
  const BrokenLineList* Lines() const;
  // The number of intervals per collision count, of Lines(); nullptr when Lines() is.
  const CountTree* CountHistogram() const;
  // The current run's group lengths binned as the length chart shows them; nullptr while fewer
  // than two distinct lengths are known or before the first show.
  const CountTree* BinnedLengths() const;
  double BinWidth() const;  // box units, of BinnedLengths()
  // Changes whenever what Lines() or CountHistogram() return changes.
  int64_t IntervalsVersion() const { return intervalsVersion_; }
  // Changes whenever BinnedLengths() or BinWidth() changes.
  int64_t LengthsVersion() const { return lengthsVersion_; }
  const PoissonLaw& Poisson() const { return poisson_; }

  // One finished bar handler: the bar, its position when the handler began, and whether it
  // replaced the run. Nested handlers finish first.
  struct BarChange {
    Bar bar;
    int position;
    bool restarted;
  };
  // The last handlers, oldest first; bounded, for tests and soak runs.
  const std::deque<BarChange>& Changes() const { return changes_; }
  void ForgetChanges() { changes_.clear(); }

 private:
  void SetPosition(Bar bar, int position);  // runs the handler on a real change
  void OnChanged(Bar bar);
  void WriteLabels(Bar bar);
  void ParametersChanged();
  void SeedNextRun();
  // The default run with the bars set from it and the clock at 0: a show's and a reset's.
  void StartFirstRun();
  // A new run from the five bars in the chosen dynamics, with the next seed.
  void StartRunFromBars();
  // One step of the run, the clock and the statistics; true when the clock passed the limit
  // (then reset to 0).
  bool StepOnce();
  // The intervals and both histograms brought up to the current run's record.
  void RebuildIntervals();
  void ExtendLengths();
  int PositionFromReal(Bar bar, long double value) const;

  std::string decimalSeparator_;
  SeededRandom random_{0};  // the generator of every run
  bool seedsFixed_ = false;
  uint64_t seedBase_ = 0;    // seed of the first run counted in runsSeeded_
  uint64_t runsSeeded_ = 0;  // runs started from seedBase_
  uint64_t runSeed_ = 0;
  std::unique_ptr<SimulationRun> run_;
  std::unique_ptr<GrowingIntervals> intervals_;
  int64_t intervalsGeneration_ = -1;
  int64_t intervalsVersion_ = 0;
  std::unique_ptr<GrowingLengths> lengths_;  // of the current run
  int64_t lengthsVersion_ = 0;
  PoissonLaw poisson_;
  std::array<int, kBarCount> positions_{};
  std::array<std::array<std::string, 3>, kBarCount> labels_;
  std::deque<BarChange> changes_;
  bool settingBars_ = false;  // the show is setting the bars: restart nothing
  bool paused_ = false;
  double elapsed_ = 0;
  int64_t stepsThisRun_ = 0;
  int64_t restarts_ = 0;
  int64_t advances_ = 0;
  int64_t generation_ = 0;
  int slowMotionDivisor_ = 1;
  double realTimeCarried_ = 0;  // ms of real time not yet turned into a step
  bool traceShown_ = true;
  bool projector_ = false;
  Dynamics dynamics_ = Dynamics::kStepped;
  bool correctedLaws_ = false;
};
