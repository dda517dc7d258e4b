// One whole tick of the real simulation window, offscreen: the arena, the step, the intervals
// and both charts, on the record of 300 and of 3000 simulated seconds, and at N = 350 in the
// stepped and the exact dynamics side by side; and the window's peak memory after 3000
// simulated seconds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "CountingAllocator.h"
#include "painters/Fonts.h"
#include "run/RunDefaults.h"
#include "ui/SimulationWindow.h"

namespace {

constexpr int64_t StepsOf(int64_t seconds) {
  return seconds * 1000 / static_cast<int64_t>(kStepMs);
}

// The radius that the N bar's coupling gives a run of n discs (the size bar starts at its end).
double CoupledRadius(int32_t n) {
  return std::min(kMaxBarRadius, kMaxCountTimesRadius / n);
}

// The one window of the program, shown; its run is replaced when N changes.
struct Window {
  std::unique_ptr<SimulationWindow> form;
  int32_t n = 0;
  Dynamics dynamics = Dynamics::kStepped;
  int64_t steps = 0;  // steps the current run has advanced
};

constexpr int kExposeTries = 1000;  // of 10 ms at most

// Released before the application object, which the window needs to the end.
Window window;

Window& TheWindow() {
  if (!window.form) {
    RegisterAppFonts();
    window.form = std::make_unique<SimulationWindow>();
    window.form->show();
    // Until the offscreen platform exposes it, a repaint paints nothing.
    for (int i = 0; i < kExposeTries && !window.form->windowHandle()->isExposed(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    window.n = static_cast<int32_t>(window.form->Page().Run()->model.discs.size());
  }
  return window;
}

// Brings the window to a run of n discs (radius coupled by the N bar, as a user's move of the
// bar does) that has advanced `seconds` simulated seconds; the run goes on from where it is
// when it is already that far on the same n.
SimulationWindow& Prepare(int32_t n, int64_t seconds, Dynamics dynamics = Dynamics::kStepped) {
  Window& w = TheWindow();
  if (w.n != n) {
    w.form->Row(Bar::kDiscCount).bar->setValue(n);
    w.n = n;
    w.steps = 0;
  }
  if (w.dynamics != dynamics) {
    w.form->Page().ToggleDynamics();  // a new run from the bars, as the window's key E starts
    w.dynamics = dynamics;
    w.steps = 0;
  }
  for (; w.steps < StepsOf(seconds); ++w.steps) w.form->Page().Run()->Advance(kStepMs);
  return *w.form;
}

void Tick(benchmark::State& state, int32_t n, int64_t seconds, Dynamics dynamics) {
  SimulationWindow& form = Prepare(n, seconds, dynamics);
  if (form.Page().Run()->Motion() != dynamics) {
    state.SkipWithError("the window's run does not move in the dynamics that its name states");
    return;
  }
  if (std::fabs(form.Page().Run()->radius - CoupledRadius(n)) > 1e-12) {
    state.SkipWithError("the window's run does not have the radius that its name states");
    return;
  }
  // One tick untimed: the page's statistics catch up with the steps Prepare made outside it.
  form.Page().SetElapsed(0);
  form.onTick();
  const int64_t advancesBefore = form.Page().Advances() - 1;
  const int64_t paintsBefore =
      form.arenaBox->paintCount + form.countChartBox->paintCount + form.lengthChartBox->paintCount;
  const AllocationScope scope;
  for (auto _ : state) {
    // The run limit would stop the run and open the end-of-run box; this bench times ticks.
    form.Page().SetElapsed(0);
    form.onTick();
  }
  const int64_t allocations = scope.Allocations();  // before the counters' map allocates
  TheWindow().steps += form.Page().Advances() - advancesBefore;
  const auto ticks = static_cast<double>(state.iterations());
  state.counters["budget_share"] = benchmark::Counter(
      ticks * kStepMs / 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["record_points"] =
      static_cast<double>(form.Page().Run()->Tracer().trajectory.size());
  state.counters["allocs/tick"] = static_cast<double>(allocations) / ticks;
  // 3 when every tick painted the arena and both charts.
  state.counters["paints/tick"] =
      static_cast<double>(form.arenaBox->paintCount + form.countChartBox->paintCount +
                          form.lengthChartBox->paintCount - paintsBefore) /
      ticks;
}

// Meaningful only when run alone in its process: the peak of everything the process did.
void PeakMemory(benchmark::State& state, int32_t n, int64_t seconds) {
  for (auto _ : state) {
    SimulationWindow& form = Prepare(n, seconds);
    form.Page().SetElapsed(0);
    form.onTick();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_RSS_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.counters["record_points"] =
      static_cast<double>(TheWindow().form->Page().Run()->Tracer().trajectory.size());
}

std::string Label(const char* what, int32_t n, int64_t seconds) {
  char text[96];
  std::snprintf(text, sizeof text, "%s/N=%d/r=%g/after=%llds", what, n, CoupledRadius(n),
                static_cast<long long>(seconds));
  return text;
}

void RegisterAll() {
  for (const int32_t n : {100, 350}) {
    for (const int64_t seconds : {300, 3000}) {
      benchmark::RegisterBenchmark(Label("WindowTick", n, seconds).c_str(), Tick, n, seconds,
                                   Dynamics::kStepped)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  // The exact gas beside the stepped one at the largest N, on the same length of record; each
  // row's budget_share is its tick's share of the 15 ms step.
  for (const Dynamics dynamics : {Dynamics::kStepped, Dynamics::kExact}) {
    const char* what = dynamics == Dynamics::kExact ? "WindowTick/exact" : "WindowTick/stepped";
    benchmark::RegisterBenchmark(Label(what, 350, 300).c_str(), Tick, 350, 300, dynamics)
        ->Unit(benchmark::kMicrosecond);
  }
  // 300 s against 3000 s shows what ten times the record costs.
  for (const int64_t seconds : {300, 3000}) {
    benchmark::RegisterBenchmark(Label("PeakRSS/window", 350, seconds).c_str(), PeakMemory, 350,
                                 seconds)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // No display is needed, nor wanted: the window paints into memory.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegisterAll();
  const int status = RunRegisteredBenchmarks(argc, argv);
  window.form.reset();
  return status;
}
