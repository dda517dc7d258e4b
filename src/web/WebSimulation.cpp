// The bars' mapping, coupling and restarts, and the tick, as the desktop window has them.
#include "web/WebSimulation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "painters/NumberText.h"
#include "run/RunDefaults.h"

const std::array<BarRange, kBarCount> kBarRanges = {BarRange{2, 350, 2}, BarRange{0, 100, 2},
                                                    BarRange{0, 1000, 2}, BarRange{0, 1000, 2},
                                                    BarRange{2, 8, 3}};

namespace {

constexpr double kMsPerSecond = 1000;
// N x radius above which the bar just moved brings the other back (box units).
constexpr double kMaxCountTimesRadius = 3.5;
constexpr long double kLabelScale = 1000;  // labels of reals show thousandths

// The real value at each end of the three mapped bars: speed (box units per second), radius
// and interval length (box units); the other two bars are their own values.
struct RealEnds {
  double low;
  double high;
};
constexpr RealEnds kSpeedEnds{0.0001, 1};
constexpr RealEnds kSizeEnds{0.01, 0.035};
constexpr RealEnds kLengthEnds{0.1, 0.5};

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

// The window's linear map, in long double and in the same order of operations.
long double MapRange(long double value, long double fromLow, long double fromHigh,
                     long double toLow, long double toHigh) {
  const long double offset = value - fromLow;
  const long double fromSpan = fromHigh - fromLow;
  const long double fraction = offset / fromSpan;
  const long double toSpan = toHigh - toLow;
  const long double scaled = fraction * toSpan;
  return scaled + toLow;
}

const BarRange& RangeOf(Bar bar) {
  return kBarRanges[static_cast<std::size_t>(bar)];
}

}  // namespace

WebSimulation::WebSimulation(std::string decimalSeparator)
    : decimalSeparator_(std::move(decimalSeparator)) {
  for (int i = 0; i < kBarCount; ++i)
    positions_[static_cast<std::size_t>(i)] = kBarRanges[static_cast<std::size_t>(i)].start;
  for (int i = 0; i < kBarCount; ++i) WriteLabels(static_cast<Bar>(i));
}

double WebSimulation::RealFromPosition(Bar bar, int position) const {
  const RealEnds& e = *EndsOf(bar);
  const BarRange& r = RangeOf(bar);
  return static_cast<double>(MapRange(position, r.min, r.max, e.low, e.high));
}

int WebSimulation::PositionFromReal(Bar bar, long double value) const {
  const BarRange& r = RangeOf(bar);
  const RealEnds* e = EndsOf(bar);
  const long double mapped = e == nullptr ? value : MapRange(value, e->low, e->high, r.min, r.max);
  return static_cast<int>(std::nearbyint(std::clamp<long double>(mapped, r.min, r.max)));
}

void WebSimulation::Show(uint64_t seed) {
  Seed(seed);
  SeedNextRun();
  paused_ = false;
  endOfRun_ = false;
  intervals_.reset();
  ++intervalsVersion_;
  linesStale_ = true;
  ++generation_;
  run_.reset();
  run_ = std::make_unique<SimulationRun>(kDefaultDiscCount, kDefaultRadius, kDefaultIntervalLength,
                                         kDefaultGroupSize, kDefaultSpeed, random_);
  settingBars_ = true;
  SetPosition(Bar::kDiscCount, static_cast<int>(run_->model.discs.size()));
  SetPosition(Bar::kSpeed, PositionFromReal(Bar::kSpeed, run_->speed));
  SetPosition(Bar::kSize, PositionFromReal(Bar::kSize, run_->radius));
  SetPosition(Bar::kLength, PositionFromReal(Bar::kLength, run_->intervalLength));
  SetPosition(Bar::kGroupSize, run_->groupSize);
  settingBars_ = false;
  elapsed_ = 0;
}

void WebSimulation::MoveBar(Bar bar, int position) {
  const BarRange& r = RangeOf(bar);
  SetPosition(bar, std::clamp(position, r.min, r.max));
}

void WebSimulation::SetPosition(Bar bar, int position) {
  int& current = positions_[static_cast<std::size_t>(bar)];
  if (current == position) return;
  current = position;
  OnChanged(bar);
}

void WebSimulation::OnChanged(Bar bar) {
  const int n = Position(Bar::kDiscCount);
  if (bar == Bar::kDiscCount) {
    const double r = RealFromPosition(Bar::kSize, Position(Bar::kSize));
    if (r * n > kMaxCountTimesRadius) {
      SetPosition(Bar::kSize, PositionFromReal(Bar::kSize, kMaxCountTimesRadius / n));
    }
  } else if (bar == Bar::kSize) {
    const double r = RealFromPosition(Bar::kSize, Position(Bar::kSize));
    if (r * n > kMaxCountTimesRadius) {
      SetPosition(Bar::kDiscCount, PositionFromReal(Bar::kDiscCount, kMaxCountTimesRadius / r));
    }
  }
  WriteLabels(bar);
  ParametersChanged();
}

void WebSimulation::WriteLabels(Bar bar) {
  const BarRange& r = RangeOf(bar);
  auto& labels = labels_[static_cast<std::size_t>(bar)];
  const int positions[3] = {r.min, r.max, Position(bar)};
  for (int i = 0; i < 3; ++i) {
    if (EndsOf(bar) == nullptr) {
      labels[static_cast<std::size_t>(i)] = std::to_string(positions[i]);
    } else {
      const long double v =
          MapRange(positions[i], r.min, r.max, EndsOf(bar)->low, EndsOf(bar)->high);
      labels[static_cast<std::size_t>(i)] =
          ThousandthsString(std::llrint(v * kLabelScale), decimalSeparator_);
    }
  }
}

const std::string& WebSimulation::Label(Bar bar, int which) const {
  return labels_[static_cast<std::size_t>(bar)][static_cast<std::size_t>(std::clamp(which, 0, 2))];
}

void WebSimulation::ParametersChanged() {
  if (settingBars_) return;
  run_.reset();
  SeedNextRun();
  run_ = std::make_unique<SimulationRun>(
      Position(Bar::kDiscCount), RealFromPosition(Bar::kSize, Position(Bar::kSize)),
      RealFromPosition(Bar::kLength, Position(Bar::kLength)), Position(Bar::kGroupSize),
      RealFromPosition(Bar::kSpeed, Position(Bar::kSpeed)), random_);
  // The intervals stay those of the old run until the next tick, as in the window: paused, it
  // goes on showing them.
  ++restarts_;
  ++generation_;
}

void WebSimulation::Tick() {
  if (paused_ || !run_) return;
  elapsed_ = elapsed_ + kStepMs / kMsPerSecond;
  if (elapsed_ > kRunLimitSeconds) {
    elapsed_ = 0;
    TogglePause();
    endOfRun_ = true;
  }
  run_->Advance(kStepMs);
  ++advances_;
  RebuildIntervals();
}

void WebSimulation::TogglePause() {
  paused_ = !paused_;
  RebuildIntervals();
}

bool WebSimulation::TakeEndOfRun() {
  return std::exchange(endOfRun_, false);
}

void WebSimulation::RebuildIntervals() {
  // The window cuts the intervals and repaints both charts at every tick. Both follow from the
  // tracer's record alone, with one exception, the length chart's bin width, which only rises:
  // it is the largest of the initial width and a twentieth of the largest length kept at each
  // repaint, and that length never falls as the record grows. So extending them when the page
  // paints, however many ticks came between, gives the window's pictures.
  linesStale_ = true;
}

const BrokenLineList* WebSimulation::Lines() {
  if (linesStale_ && run_) {
    if (!intervals_ || intervalsGeneration_ != generation_) {
      intervals_ = std::make_unique<GrowingIntervals>(run_->intervalLength);
      intervalsGeneration_ = generation_;
      ++intervalsVersion_;
    }
    const Particle& tracer = run_->Tracer();
    if (intervals_->Extend(tracer.trajectory, &tracer.pointKinds) > 0) ++intervalsVersion_;
    linesStale_ = false;
  }
  return intervals_ ? &intervals_->Lines() : nullptr;
}

const CountTree* WebSimulation::CountHistogram() {
  return Lines() != nullptr ? &intervals_->Histogram() : nullptr;
}

const GrowingLengths* WebSimulation::Lengths() {
  if (!run_) return nullptr;
  if (!lengths_ || lengthsGeneration_ != generation_) {
    lengths_ = std::make_unique<GrowingLengths>(run_->groupSize);
    lengthsGeneration_ = generation_;
    ++lengthsVersion_;
  }
  if (lengths_->Extend(run_->Tracer().trajectory)) ++lengthsVersion_;
  return lengths_.get();
}
