// The bars' mapping, coupling and restarts, the seeds, the tick with its automatic stop, and
// the statistics that grow with the tracer's record.
#include "page/SimulationPage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "page/NumberText.h"
#include "run/DenseGasLaw.h"
#include "run/RunDefaults.h"
#include "stats/PoissonLaw.h"

// Turns the bars' integer positions into the parameters of a simulation run, replaces the run when
// they change, and advances it in fixed steps while the statistics follow the tracer. A bar move
// goes through SetPosition, OnChanged and ParametersChanged to StartRunFromBars, which reads all
// five bars. A tick goes through StepOnce, which moves the run first and then extends the
// intervals and lengths. The runs share the generator random_, which is reseeded just before each
// one is built. generation_ ties the intervals to the run they were taken from, so a replaced run
// gets a fresh set at the next rebuild.
const std::array<BarRange, kBarCount> kBarRanges = {BarRange{2, 350, 2}, BarRange{0, 100, 2},
                                                    BarRange{0, 1000, 2}, BarRange{0, 1000, 2},
                                                    BarRange{2, 8, 3}};

namespace {

constexpr double kMsPerSecond = 1000;
constexpr long double kLabelScale = 1000;      // labels of reals show thousandths
constexpr std::size_t kChangeLogLimit = 4096;  // bar handlers kept in Changes()
constexpr int kSlowestDivisor = 8;             // slow motion reaches 1/8 of real time

// The real value at each end of the three mapped bars: speed (box units per second), radius
// and interval length (box units); the other two bars are their own values.
struct RealEnds {
  double low;
  double high;
};
constexpr RealEnds kSpeedEnds{0.0001, 1};
constexpr RealEnds kSizeEnds{kMinBarRadius, kMaxBarRadius};
constexpr RealEnds kLengthEnds{0.1, 0.5};

// Null means that the position is itself the value; callers test for it before mapping.
const RealEnds* EndsOf(Bar bar) {
  switch (bar) {
    case Bar::kSpeed:
      return &kSpeedEnds;
    case Bar::kSize:
      return &kSizeEnds;
    case Bar::kLength:
      return &kLengthEnds;
    default:
      return nullptr;
  }
}

// (value - fromLow) / (fromHigh - fromLow) * (toHigh - toLow) + toLow, in that order and in
// extended precision; callers that need a double narrow the result.
long double MapRange(long double value, long double fromLow, long double fromHigh,
                     long double toLow, long double toHigh) {
  const long double offset = value - fromLow;
  const long double fromSpan = fromHigh - fromLow;
  // The middle of the length bar, 500 in 0..1000, gives the fraction 0.5, then 0.5 * 0.4 + 0.1 =
  // 0.3.
  const long double fraction = offset / fromSpan;
  const long double toSpan = toHigh - toLow;
  const long double scaled = fraction * toSpan;
  return scaled + toLow;
}

const BarRange& RangeOf(Bar bar) {
  return kBarRanges[static_cast<std::size_t>(bar)];
}

}  // namespace

SimulationPage::SimulationPage(std::string decimalSeparator)
    : decimalSeparator_(std::move(decimalSeparator)) {
  // Positions are written directly, not through SetPosition, so that no handler runs and no run
  // starts during construction. They must be in place before the labels, which read them.
  for (int i = 0; i < kBarCount; ++i)
    positions_[static_cast<std::size_t>(i)] = kBarRanges[static_cast<std::size_t>(i)].start;
  for (int i = 0; i < kBarCount; ++i) WriteLabels(static_cast<Bar>(i));
}

void SimulationPage::SetDecimalSeparator(const std::string& decimalSeparator) {
  if (decimalSeparator == decimalSeparator_) return;
  decimalSeparator_ = decimalSeparator;
  for (int i = 0; i < kBarCount; ++i) WriteLabels(static_cast<Bar>(i));
}

double SimulationPage::ValueAt(Bar bar, int position) const {
  const RealEnds* e = EndsOf(bar);
  if (e == nullptr) return position;
  const BarRange& r = RangeOf(bar);
  return static_cast<double>(MapRange(position, r.min, r.max, e->low, e->high));
}

int SimulationPage::PositionFromReal(Bar bar, long double value) const {
  const BarRange& r = RangeOf(bar);
  const RealEnds* e = EndsOf(bar);
  // The inverse of ValueAt: a length of 0.3 maps back to position 500. Clamping comes before
  // rounding, so a value beyond the bar's ends lands on the nearest end.
  const long double mapped = e == nullptr ? value : MapRange(value, e->low, e->high, r.min, r.max);
  // Nearest, halves to even, within the bar's range.
  return static_cast<int>(std::nearbyint(std::clamp<long double>(mapped, r.min, r.max)));
}

void SimulationPage::SeedRunsFrom(uint64_t first) {
  seedsFixed_ = true;
  seedBase_ = first;
  runsSeeded_ = 0;
}

void SimulationPage::SeedNextRun() {
  runSeed_ = seedBase_ + runsSeeded_;  // unsigned: wraps modulo 2^64 like the headless tool
  ++runsSeeded_;
  // Reseeding here makes a run independent of how many numbers the previous one drew. With a base
  // of 7, successive runs get 7, 8, 9.
  random_.Seed(runSeed_);
}

void SimulationPage::Show(uint64_t clockSeed) {
  // With fixed seeds the clock seed is ignored and the count goes on from the previous show.
  if (!seedsFixed_) {
    seedBase_ = clockSeed;
    runsSeeded_ = 0;
  }
  StartFirstRun();
}

void SimulationPage::Reset() {
  if (run_) StartFirstRun();
}

void SimulationPage::StartFirstRun() {
  SeedNextRun();
  paused_ = false;
  realTimeCarried_ = 0;
  // Unlike a restart from the bars, a first run drops the old intervals at once, so Lines()
  // returns nullptr until the next rebuild.
  intervals_.reset();
  ++intervalsVersion_;
  ++generation_;
  run_.reset();
  run_ = std::make_unique<SimulationRun>(kDefaultDiscCount, kDefaultRadius, kDefaultIntervalLength,
                                         kDefaultGroupSize, kDefaultSpeed, random_, dynamics_);
  lengths_ = std::make_unique<GrowingLengths>(run_->groupSize);
  ++lengthsVersion_;
  // While this is set, the handlers still couple the bars, write labels and log changes, but start
  // no run. Without it, setting the bars would replace the run just built and use up further
  // seeds.
  settingBars_ = true;
  // The coupling may shift the size bar here, as it still holds the old radius; the size is
  // therefore set later, from the run itself.
  SetPosition(Bar::kDiscCount, static_cast<int>(run_->model.discs.size()));
  SetPosition(Bar::kSpeed, PositionFromReal(Bar::kSpeed, run_->speed));
  SetPosition(Bar::kSize, PositionFromReal(Bar::kSize, run_->radius));
  SetPosition(Bar::kLength, PositionFromReal(Bar::kLength, run_->intervalLength));
  SetPosition(Bar::kGroupSize, run_->groupSize);
  settingBars_ = false;
  stepsThisRun_ = 0;
  elapsed_ = 0;
}

void SimulationPage::MoveBar(Bar bar, int position) {
  const BarRange& r = RangeOf(bar);
  SetPosition(bar, std::clamp(position, r.min, r.max));
}

void SimulationPage::SetPosition(Bar bar, int position) {
  int& current = positions_[static_cast<std::size_t>(bar)];
  // An unchanged position runs no handler and so restarts nothing; this also ends the nesting when
  // the coupling finds the other bar already in place.
  if (current == position) return;
  current = position;
  OnChanged(bar);
}

void SimulationPage::OnChanged(Bar bar) {
  // Read before the coupling: rounding to a position can leave the product above the limit again,
  // and the nested handler may then move this bar too.
  const int position = Position(bar);
  const int n = Position(Bar::kDiscCount);
  if (bar == Bar::kDiscCount) {
    const double r = ValueAt(Bar::kSize, Position(Bar::kSize));
    // The bar just moved keeps its value and the other gives way. The nested handler restarts the
    // run itself, so a coupled move starts more than one run and takes a seed for each.
    if (r * n > kMaxCountTimesRadius) {
      SetPosition(Bar::kSize, PositionFromReal(Bar::kSize, kMaxCountTimesRadius / n));
    }
  } else if (bar == Bar::kSize) {
    const double r = ValueAt(Bar::kSize, Position(Bar::kSize));
    if (r * n > kMaxCountTimesRadius) {
      SetPosition(Bar::kDiscCount, PositionFromReal(Bar::kDiscCount, kMaxCountTimesRadius / r));
    }
  }
  WriteLabels(bar);
  // Taken after the coupling, so that restarts made by nested handlers are not credited to this
  // one.
  const int64_t before = restarts_;
  ParametersChanged();
  if (changes_.size() >= kChangeLogLimit) changes_.pop_front();
  changes_.push_back(BarChange{bar, position, restarts_ != before});
}

void SimulationPage::WriteLabels(Bar bar) {
  const BarRange& r = RangeOf(bar);
  auto& labels = labels_[static_cast<std::size_t>(bar)];
  // The order must match BarLabel, whose values index this array in Label().
  const int positions[3] = {r.min, r.max, Position(bar)};
  for (std::size_t i = 0; i < 3; ++i) {
    if (EndsOf(bar) == nullptr) {
      labels[i] = std::to_string(positions[i]);
    } else {
      const long double v =
          MapRange(positions[i], r.min, r.max, EndsOf(bar)->low, EndsOf(bar)->high);
      // Rounded to whole thousandths first: speed position 50 stands for 0.50005 and reads as 0.5
      // with a point, and the lowest speed, 0.0001, reads as 0.
      labels[i] = ThousandthsString(std::llrint(v * kLabelScale), decimalSeparator_);
    }
  }
}

const std::string& SimulationPage::Label(Bar bar, BarLabel which) const {
  return labels_[static_cast<std::size_t>(bar)][static_cast<std::size_t>(which)];
}

void SimulationPage::ParametersChanged() {
  if (settingBars_) return;
  StartRunFromBars();
  // Counted here and not in StartRunFromBars, so a change of dynamics replaces the run without
  // raising this count.
  ++restarts_;
}

void SimulationPage::StartRunFromBars() {
  run_.reset();
  SeedNextRun();
  run_ = std::make_unique<SimulationRun>(
      Position(Bar::kDiscCount), ValueAt(Bar::kSize, Position(Bar::kSize)),
      ValueAt(Bar::kLength, Position(Bar::kLength)), Position(Bar::kGroupSize),
      ValueAt(Bar::kSpeed, Position(Bar::kSpeed)), random_, dynamics_);
  // The intervals stay those of the old run until the next tick or pause; the lengths are the
  // new run's at once, as the length chart reads the current run.
  lengths_ = std::make_unique<GrowingLengths>(run_->groupSize);
  ++lengthsVersion_;
  // The mismatch with intervalsGeneration_ is what makes RebuildIntervals discard the old run's
  // intervals. The pause, the clock and the carried real time are left as they were.
  ++generation_;
  stepsThisRun_ = 0;
}

bool SimulationPage::Tick() {
  if (paused_ || !run_) return false;
  return StepOnce();
}

// Needs a run; Tick and Step both check for one before calling.
bool SimulationPage::StepOnce() {
  bool stopped = false;
  elapsed_ = elapsed_ + kStepMs / kMsPerSecond;
  if (elapsed_ > kRunLimitSeconds) {
    elapsed_ = 0;
    // TogglePause flips the state, so without this test a manual step that crosses the limit would
    // resume the page.
    if (!paused_) TogglePause();
    stopped = true;
  }
  // The stopping tick still advances the run once.
  run_->Advance(kStepMs);
  ++advances_;
  ++stepsThisRun_;
  RebuildIntervals();
  return stopped;
}

void SimulationPage::Step() {
  if (!paused_ || !run_) return;
  StepOnce();
}

void SimulationPage::Slower() {
  slowMotionDivisor_ = std::min(slowMotionDivisor_ * 2, kSlowestDivisor);
}

void SimulationPage::Faster() {
  // Halving 1 gives 0 in integers, which the lower bound turns back into 1, so the divisor stays a
  // power of two from 1 to 8.
  slowMotionDivisor_ = std::max(slowMotionDivisor_ / 2, 1);
}

bool SimulationPage::Advance(double realMilliseconds) {
  if (paused_ || !run_) {
    realTimeCarried_ = 0;
    return false;
  }
  realTimeCarried_ += std::max(realMilliseconds, 0.0);
  const double realPerStep = kStepMs * slowMotionDivisor_;
  bool stopped = false;
  // With a 15 ms step and divisor 2, 70 ms of real time gives two ticks and carries 10 ms. The
  // pause is tested again on each pass because a tick may stop the run.
  while (realTimeCarried_ >= realPerStep && !paused_) {
    realTimeCarried_ -= realPerStep;
    stopped = Tick() || stopped;
  }
  if (paused_) realTimeCarried_ = 0;
  return stopped;
}

void SimulationPage::ToggleDynamics() {
  dynamics_ = dynamics_ == Dynamics::kStepped ? Dynamics::kExact : Dynamics::kStepped;
  if (run_) StartRunFromBars();
}

double SimulationPage::CountLawMean() const {
  if (!run_) return 0;
  const auto n = static_cast<int32_t>(run_->model.discs.size());
  return correctedLaws_ ? PredictedCollisions(n, run_->radius, run_->intervalLength)
                        : WindowLambda(n, run_->intervalLength, run_->radius);
}

double SimulationPage::LengthLawRate() const {
  if (!run_) return 0;
  const auto n = static_cast<int32_t>(run_->model.discs.size());
  // Passing an interval length of 1 turns the predicted count per interval into a rate per unit
  // length.
  return correctedLaws_ ? PredictedCollisions(n, run_->radius, 1.0)
                        : DiluteCollisionRate(n, run_->radius);
}

double SimulationPage::LengthLawMean() const {
  const double rate = LengthLawRate();
  // The rate is 0 without a run, so this test guards both the division and the use of run_.
  return rate > 0 ? run_->groupSize / rate : 0;
}

std::optional<double> SimulationPage::CorrectedCountMean() const {
  if (!correctedLaws_ || !run_) return std::nullopt;
  return CountLawMean();
}

std::optional<double> SimulationPage::CorrectedLengthRate() const {
  if (!correctedLaws_ || !run_) return std::nullopt;
  return LengthLawRate();
}

void SimulationPage::TogglePause() {
  paused_ = !paused_;
  // Done in both directions, so that after a restart while paused the next toggle replaces the old
  // run's intervals even before a step is made.
  RebuildIntervals();
}

void SimulationPage::RebuildIntervals() {
  if (!run_) return;
  // The version rises once for the new, empty set and again below if extending adds to it, so a
  // reader should compare versions for inequality only.
  if (!intervals_ || intervalsGeneration_ != generation_) {
    intervals_ = std::make_unique<GrowingIntervals>(run_->intervalLength);
    intervalsGeneration_ = generation_;
    ++intervalsVersion_;
  }
  const Particle& tracer = run_->Tracer();
  if (intervals_->Extend(tracer.trajectory, &tracer.pointKinds) > 0) ++intervalsVersion_;
  ExtendLengths();
}

void SimulationPage::ExtendLengths() {
  // The length chart's bin width only rises: it is the largest of the initial width and a
  // twentieth of the largest length kept, which never falls as the record grows. So extending
  // at every tick, pause or show gives what binning the whole record afresh there gives.
  if (lengths_ && lengths_->Extend(run_->Tracer().trajectory)) ++lengthsVersion_;
}

// The pointer leads into intervals_, which a reset or the first rebuild after a restart destroys;
// fetch it again instead of keeping it.
const BrokenLineList* SimulationPage::Lines() const {
  return intervals_ ? &intervals_->Lines() : nullptr;
}

const CountTree* SimulationPage::CountHistogram() const {
  return intervals_ ? &intervals_->Histogram() : nullptr;
}

const CountTree* SimulationPage::BinnedLengths() const {
  return lengths_ ? lengths_->Binned() : nullptr;
}

double SimulationPage::BinWidth() const {
  return lengths_ ? lengths_->BinWidth() : kInitialBinWidth;
}
