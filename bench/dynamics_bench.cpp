// The exact gas beside the stepped one: cost per event, per tracer collision and per simulated
// second, in the steady state of fixed-seed runs at N = 100, 350 and 10 000; and the exact gas
// beside an independent event-driven gas from the same state, per event and per collision.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "IndependentEventGas.h"
#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

namespace {

constexpr uint64_t kSeed = 20261231;
constexpr int kWarmUpSteps = 2000;   // 30 simulated seconds: the start is long resolved
constexpr int kStepsPerSecond = 67;  // one iteration: about one simulated second of 15 ms steps
// The window couples N and the radius (kMaxCountTimesRadius, kMaxBarRadius in RunDefaults.h).

double CoupledRadius(int32_t n) {
  return std::min(kMaxBarRadius, kMaxCountTimesRadius / n);
}

std::unique_ptr<SimulationRun> WarmRun(int32_t n, Dynamics dynamics) {
  SeededRandom random(kSeed + static_cast<uint64_t>(n));
  auto run = std::make_unique<SimulationRun>(n, CoupledRadius(n), kDefaultIntervalLength,
                                             kDefaultGroupSize, kDefaultSpeed, random, dynamics);
  for (int s = 0; s < kWarmUpSteps; ++s) run->Advance(kStepMs);
  return run;
}

// Velocity changes in one stepped pass, untimed: the stepped gas has no events of its own, so
// its cost per collision is its cost per step over the collisions a step resolves (a disc
// turned twice in one step counts once, which flatters the stepped gas a little).
int64_t TurnedDiscs(SimulationRun& run) {
  std::vector<Vector> before;
  for (const Particle& p : run.model.discs) before.push_back(p.vel);
  run.Advance(kStepMs);
  int64_t turned = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const Vector v = run.model.discs[i].vel;
    turned += v.x != before[i].x || v.y != before[i].y ? 1 : 0;
  }
  return turned;
}

void Report(benchmark::State& state, double events, double tracerCollisions, double seconds) {
  using C = benchmark::Counter;
  state.counters["time/event"] = C(events, C::kIsRate | C::kInvert);
  state.counters["time/tracer_collision"] = C(tracerCollisions, C::kIsRate | C::kInvert);
  state.counters["time/simulated_s"] = C(seconds, C::kIsRate | C::kInvert);
  state.counters["events/simulated_s"] = events / seconds;
}

void Exact(benchmark::State& state, int32_t n) {
  const std::unique_ptr<SimulationRun> run = WarmRun(n, Dynamics::kExact);
  const int64_t eventsBefore = run->ExactGas()->Counts().events;
  const std::size_t pointsBefore = run->Tracer().trajectory.size();
  for (auto _ : state) {
    for (int s = 0; s < kStepsPerSecond; ++s) run->Advance(kStepMs);
    benchmark::ClobberMemory();
  }
  const auto iterations = static_cast<double>(state.iterations());
  Report(state, static_cast<double>(run->ExactGas()->Counts().events - eventsBefore),
         static_cast<double>(run->Tracer().trajectory.size() - pointsBefore),
         iterations * kStepsPerSecond * kStepMs / 1000);
  state.counters["queue"] = static_cast<double>(run->ExactGas()->QueueSize());
}

void Stepped(benchmark::State& state, int32_t n) {
  const std::unique_ptr<SimulationRun> run = WarmRun(n, Dynamics::kStepped);
  const std::size_t pointsBefore = run->Tracer().trajectory.size();
  int64_t steps = 0;
  for (auto _ : state) {
    for (int s = 0; s < kStepsPerSecond; ++s) run->Advance(kStepMs);
    steps += kStepsPerSecond;
    benchmark::ClobberMemory();
  }
  const std::size_t points = run->Tracer().trajectory.size() - pointsBefore;
  int64_t turned = 0;
  constexpr int kProbeSteps = 200;
  for (int s = 0; s < kProbeSteps; ++s) turned += TurnedDiscs(*run);
  const double collisionsPerStep = static_cast<double>(turned) / kProbeSteps;
  Report(state, collisionsPerStep * static_cast<double>(steps), static_cast<double>(points),
         static_cast<double>(steps) * kStepMs / 1000);
}

// The exact gas beside the peer. Each case is warmed until the pairs of the start are apart
// (at least `warmSeconds`); both then go on from that one state in steps of 15 ms, the exact
// gas as the headless tool runs it. Events are each code's own (collisions, bounces and
// crossings); collisions (disc and wall) are the physics both meet, the fairer unit when the
// two cut the box into cells differently.
struct PeerCase {
  int32_t n;
  double radius;
  double warmSeconds;
};

std::unique_ptr<SimulationRun> WarmExactRun(const PeerCase& c) {
  SeededRandom random(kSeed + static_cast<uint64_t>(c.n));
  auto run =
      std::make_unique<SimulationRun>(c.n, c.radius, kDefaultIntervalLength, kDefaultGroupSize,
                                      kDefaultSpeed, random, Dynamics::kExact);
  for (int s = 0; s * kStepMs < c.warmSeconds * 1000 || run->ExactGas()->OverlappingPairs() > 0;
       ++s) {
    run->Advance(kStepMs);
  }
  return run;
}

void ReportPerEvent(benchmark::State& state, double events, double collisions) {
  using C = benchmark::Counter;
  state.counters["time/event"] = C(events, C::kIsRate | C::kInvert);
  state.counters["time/collision"] = C(collisions, C::kIsRate | C::kInvert);
}

void ExactBesidePeer(benchmark::State& state, const PeerCase& c) {
  const std::unique_ptr<SimulationRun> run = WarmExactRun(c);
  const GasCounts before = run->ExactGas()->Counts();
  for (auto _ : state) {
    for (int s = 0; s < kStepsPerSecond; ++s) run->Advance(kStepMs);
    benchmark::ClobberMemory();
  }
  const GasCounts& after = run->ExactGas()->Counts();
  ReportPerEvent(state, static_cast<double>(after.events - before.events),
                 static_cast<double>(after.discCollisions - before.discCollisions +
                                     after.wallBounces - before.wallBounces));
}

void PeerBesideExact(benchmark::State& state, const PeerCase& c) {
  std::unique_ptr<SimulationRun> run = WarmExactRun(c);
  std::vector<PeerDisc> discs;
  for (const Particle& p : run->model.discs) {
    discs.push_back(PeerDisc{p.pos.x, p.pos.y, p.vel.x, p.vel.y});
  }
  run.reset();
  IndependentEventGas peer(discs, c.radius);
  const int64_t events = peer.Events();
  const int64_t collisions = peer.Collisions() + peer.Bounces();
  int64_t step = 0;
  for (auto _ : state) {
    for (int s = 0; s < kStepsPerSecond; ++s)
      peer.AdvanceTo(static_cast<double>(++step) * kStepMs / 1000);
    benchmark::ClobberMemory();
  }
  ReportPerEvent(state, static_cast<double>(peer.Events() - events),
                 static_cast<double>(peer.Collisions() + peer.Bounces() - collisions));
}

void RegisterBesidePeer() {
  for (const PeerCase c : {PeerCase{100, 0.035, 30}, PeerCase{10000, 0.00035, 2},
                           PeerCase{10000, 0.003, 2}, PeerCase{100000, 0.000035, 0.2}}) {
    for (const bool ours : {true, false}) {
      char name[80];
      std::snprintf(name, sizeof name, "EventGas/%s/N=%d/r=%g", ours ? "exact" : "peer", c.n,
                    c.radius);
      auto* b = ours ? benchmark::RegisterBenchmark(
                           name, [c](benchmark::State& s) { ExactBesidePeer(s, c); })
                     : benchmark::RegisterBenchmark(
                           name, [c](benchmark::State& s) { PeerBesideExact(s, c); });
      // One simulated second of 10^5 discs is some 10^7 events, seconds of time: one iteration.
      b->Unit(benchmark::kMillisecond)->MinTime(c.n > 10000 ? 0.1 : c.n >= 10000 ? 2.0 : 0.5);
    }
  }
}

void RegisterAll() {
  RegisterBesidePeer();
  for (const int32_t n : {100, 350, 10000}) {
    char name[64];
    std::snprintf(name, sizeof name, "Dynamics/exact/N=%d/r=%g", n, CoupledRadius(n));
    benchmark::RegisterBenchmark(name, [n](benchmark::State& s) { Exact(s, n); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(n >= 10000 ? 2.0 : 0.5);
    std::snprintf(name, sizeof name, "Dynamics/stepped/N=%d/r=%g", n, CoupledRadius(n));
    benchmark::RegisterBenchmark(name, [n](benchmark::State& s) { Stepped(s, n); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(n >= 10000 ? 2.0 : 0.5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunRegisteredBenchmarks(argc, argv);
}
