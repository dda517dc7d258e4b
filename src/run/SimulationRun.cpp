// Set-up of a run and its time step.
#include "run/SimulationRun.h"

#include <cassert>
#include <utility>

#include "stats/Intervals.h"

namespace {

std::vector<Particle> MakeDiscs(int32_t n, double radius, double speed, RandomSource& random) {
  assert(n >= 1);
  std::vector<Particle> discs;
  discs.reserve(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // The order of the draws is part of the run's definition: vx, vy, x, y.
    const double u1 = random.NextUniform();
    const double u2 = random.NextUniform();
    const double u3 = random.NextUniform();
    const double u4 = random.NextUniform();
    const double vx = speed * (2 * u1 - 1);
    const double vy = speed * (2 * u2 - 1);
    discs.emplace_back(MakeVector(2 * u3 - 1, 2 * u4 - 1), vx, vy, radius, i);
  }
  return discs;
}

}  // namespace

SimulationRun::SimulationRun(int32_t N, double radius, double intervalLength, int32_t groupSize,
                             double speed, RandomSource& random, Dynamics dynamics)
    : radius(radius),
      model(MakeDiscs(N, radius, speed, random)),
      intervalLength(intervalLength),
      speed(speed),
      groupSize(groupSize),
      countTree(CompareCountRecords) {
  // A non-positive length would make the interval cutting loop for ever.
  assert(N >= 1 && radius > 0 && intervalLength > 0 && groupSize >= 1);
  Particle& tracer = model.discs.front();
  tracer.isTracer = true;
  tracer.AddTrajectoryPoint(tracer.pos, PathPoint::kStart);
  if (dynamics == Dynamics::kExact) {
    // Uniform random centres overlap (some 19 pairs at the defaults), so a start without
    // overlap would need other draws. The stepped gas's own first pass resolves the start
    // instead: each overlapping pair exchanges once and every disc within a wall's reach turns
    // away from it, exactly as in the stepped run; those pairs then pass through each other
    // until they are apart, as the stepped gas lets them.
    model.Update();
    exact_ = std::make_unique<EventDrivenGas>(model.discs, model.contacts.Pairs());
  }
}

void SimulationRun::Advance(double intervalMs) {
  const double dt = intervalMs / 1000;
  if (exact_) {
    // The end of step n is n dt, not a sum of steps, so that no rounding drifts the clock.
    exact_->AdvanceTo(static_cast<double>(++exactSteps_) * dt);
    return;
  }
  model.Update();
  model.Move(dt);
}

std::unique_ptr<BrokenLineList> SimulationRun::BuildIntervals() const {
  return CutIntervals(Tracer().trajectory, intervalLength, &Tracer().pointKinds);
}

CountTree* SimulationRun::CountHistogram(const BrokenLineList* lines) {
  return FillCountHistogram(countTree, lines);
}

std::unique_ptr<LengthTree> SimulationRun::GroupLengths() const {
  return ::GroupLengths(Tracer().trajectory, groupSize);
}

CountTree* SimulationRun::BinLengths(const LengthTree* tree) {
  return ::BinLengths(countTree, binWidth, tree);
}
