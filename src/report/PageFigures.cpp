// The current run's figures through the report layer, from the run itself and its steps.
#include "report/PageFigures.h"

#include "report/RunResult.h"
#include "run/RunDefaults.h"

namespace {

constexpr double kMsPerSecond = 1000;

}  // namespace

std::optional<Summary> FiguresOf(const SimulationPage& page) {
  const SimulationRun* run = page.Run();
  if (run == nullptr) return std::nullopt;
  const RunParameters p{static_cast<int32_t>(run->model.discs.size()),
                        run->radius,
                        run->intervalLength,
                        run->groupSize,
                        run->speed,
                        page.StepsThisRun(),
                        run->Motion()};
  MergedResult merged;
  merged.Add(CollectResult(*run, page.RunSeed()));
  // Whole milliseconds first, so that 200 steps read 3 s as the headless tool's --seconds 3 does.
  const double seconds = static_cast<double>(page.StepsThisRun()) * kStepMs / kMsPerSecond;
  return Summarize(p, seconds, merged, page.Poisson());
}
