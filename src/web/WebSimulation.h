// The simulation page's state: the five bars with their coupling and restarts, the tick with
// its automatic stop, and the pause; the same rules as the desktop window's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/Random.h"
#include "run/SimulationRun.h"
#include "stats/BrokenLine.h"
#include "stats/GrowingIntervals.h"
#include "stats/GrowingLengths.h"

enum class Bar { kDiscCount = 0, kSpeed, kSize, kLength, kGroupSize };
constexpr int kBarCount = 5;

struct BarRange {
  int min;
  int max;
  int start;  // position before the first show
};

// The bars' ranges in the window's order: discs, speed, radius, L, k.
extern const std::array<BarRange, kBarCount> kBarRanges;

class WebSimulation {
 public:
  explicit WebSimulation(std::string decimalSeparator);

  // A new show: the generator seeded with `seed`, the window's first run, the bars set from
  // it without restarts, the clock at 0, not paused.
  void Show(uint64_t seed);
  // The user moved a bar: its handler (with any nested handler of a bar it moves) runs when
  // the position changes, and the run restarts from the five bars. Clamped to the range.
  void MoveBar(Bar bar, int position);
  // One tick of kStepMs: nothing while paused; else the clock, the automatic stop beyond the
  // limit (which pauses and sets EndOfRun()), one step, the intervals and both histograms.
  void Tick();
  void TogglePause();
  // The runs from now on are seeded seed, seed + 1, ... in the order they start (modulo 2^64),
  // as the window's are, so that each has one seed that reproduces it.
  void Seed(uint64_t seed) {
    seedBase_ = seed;
    runsSeeded_ = 0;
  }

  bool Paused() const { return paused_; }
  // Set when a tick stopped the run; the page shows the message and clears it.
  bool TakeEndOfRun();
  double Elapsed() const { return elapsed_; }  // simulated seconds since the last show or stop
  int Position(Bar bar) const { return positions_[static_cast<int>(bar)]; }
  // The bar's labels: 0 its minimum, 1 its maximum, 2 its value, as the window writes them.
  const std::string& Label(Bar bar, int which) const;
  int64_t Restarts() const { return restarts_; }
  // Changes whenever the run is replaced (a show or a restart): a picture kept for one run
  // is not used for the next.
  int64_t Generation() const { return generation_; }

  SimulationRun* Run() { return run_.get(); }
  // The tracer's intervals as of the last tick, extended on first need after it; nullptr
  // before the first show.
  const BrokenLineList* Lines();
  // The histogram of Lines(), kept with them; nullptr when Lines() is.
  const CountTree* CountHistogram();
  // The current run's binned group lengths, extended to its whole record; nullptr before the
  // first show.
  const GrowingLengths* Lengths();
  // Changes whenever what Lines() or CountHistogram() return changes.
  int64_t IntervalsVersion() const { return intervalsVersion_; }
  // Changes whenever Lengths()'s histogram or bin width changes.
  int64_t LengthsVersion() const { return lengthsVersion_; }
  // Ticks that advanced a run, counted since the page loaded: the discs moved.
  int64_t Advances() const { return advances_; }

 private:
  void SetPosition(Bar bar, int position);  // runs the handler on a real change
  void OnChanged(Bar bar);
  void WriteLabels(Bar bar);
  void ParametersChanged();
  void RebuildIntervals();
  double RealFromPosition(Bar bar, int position) const;
  int PositionFromReal(Bar bar, long double value) const;

  std::string decimalSeparator_;
  SeededRandom random_{0};
  uint64_t seedBase_ = 0;    // seed of the first run counted in runsSeeded_
  uint64_t runsSeeded_ = 0;  // runs started from seedBase_
  // Seeds the generator for the run about to start.
  void SeedNextRun() { random_.Seed(seedBase_ + runsSeeded_++); }
  std::unique_ptr<SimulationRun> run_;
  // The intervals shown: of the run current at the last tick, pause or show, which a restart
  // in between does not replace (the window goes on showing the old run's until the next tick).
  std::unique_ptr<GrowingIntervals> intervals_;
  int64_t intervalsGeneration_ = -1;
  int64_t intervalsVersion_ = 0;
  std::unique_ptr<GrowingLengths> lengths_;
  int64_t lengthsGeneration_ = -1;
  int64_t lengthsVersion_ = 0;
  int64_t advances_ = 0;
  std::array<int, kBarCount> positions_{};
  std::array<std::array<std::string, 3>, kBarCount> labels_;
  bool linesStale_ = true;
  bool settingBars_ = false;
  bool paused_ = false;
  bool endOfRun_ = false;
  double elapsed_ = 0;
  int64_t restarts_ = 0;
  int64_t generation_ = 0;
};
