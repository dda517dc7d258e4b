// freepath-batch: the window's experiment run headless, reproducibly, reported as JSON or CSV.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "batch/Options.h"
#include "batch/PendingFiles.h"
#include "batch/Runner.h"
#include "batch/Summary.h"
#include "batch/UsableCores.h"
#include "batch/Writers.h"
#include "files/OutputFile.h"
#include "model/Random.h"
#include "stats/PoissonLaw.h"

#ifdef FREEPATH_BATCH_CHARTS
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include "batch/ChartImages.h"
#endif

namespace {

constexpr int kStatusBadInput = 2;
constexpr int kStatusFailure = 1;
constexpr int kProgressBarWidth = 40;  // characters

int BadInput(const std::string& line) {
  std::fprintf(stderr, "%s\n%s\n", line.c_str(), UsageHint().c_str());
  return kStatusBadInput;
}

int Failure(const std::string& line) {
  std::fprintf(stderr, "freepath-batch: %s\n", line.c_str());
  return kStatusFailure;
}

// A one-line bar on standard error, redrawn in place only when its text changes.
class ProgressBar {
 public:
  void Show(int64_t done, int64_t total) {
    if (total <= 0) return;
    const int64_t permille = done * 1000 / total;
    if (permille == last_) return;
    last_ = permille;
    const auto filled = static_cast<int>(done * kProgressBarWidth / total);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kProgressBarWidth, '.');
    std::fprintf(stderr, "\r[%s] %5.1f%%  step %lld of %lld", bar.c_str(),
                 static_cast<double>(permille) / 10, static_cast<long long>(done),
                 static_cast<long long>(total));
    std::fflush(stderr);
  }
  void Finish() {
    if (last_ >= 0) std::fputc('\n', stderr);
  }

 private:
  int64_t last_ = -1;
};

int32_t DefaultJobs() {
  return std::clamp<int32_t>(UsableCores(), kMinJobs, kMaxJobs);
}

// The files' places among the pending outputs; -1 for an output not asked for.
struct OutputSlots {
  int output = -1;
  int chart1 = -1;
  int chart2 = -1;
};

// Opens every output before the runs, so that a name that cannot be written costs no
// simulation; the message for the first that cannot be opened, or "". Interrupts stay
// deliverable here: a FIFO's open waits for its reader, and the handler knows every named
// temporary from before it exists.
std::string ReserveOutputs(const BatchOptions& o, PendingFiles& files, OutputSlots& reserved) {
  struct Target {
    const std::string& path;
    const char* option;
    int& slot;
  };
  const Target targets[] = {{o.output, "--output", reserved.output},
                            {o.chart1, "--chart1", reserved.chart1},
                            {o.chart2, "--chart2", reserved.chart2}};
  for (const Target& t : targets) {
    if (t.path.empty()) continue;
    std::string error;
    t.slot = files.Reserve(t.path, error);
    if (t.slot < 0) {
      files.RemoveAll();
      return "freepath-batch: cannot write '" + t.path + "' for option '" + t.option + "' (" +
             error + "): expected a file in a writable directory";
    }
  }
  return std::string();
}

#ifdef FREEPATH_BATCH_CHARTS
// Draws the charts asked for and hands their PNG bytes to their pending files; the message of
// the first failure, or "".
std::string WriteCharts(const Summary& summary, const BatchOptions& o, const PoissonLaw& poisson,
                        PendingFiles& files, const OutputSlots& reserved, char** argv) {
  if (reserved.chart1 < 0 && reserved.chart2 < 0) return std::string();
  int qtArgc = 1;
  const auto app = MakeChartApplication(qtArgc, argv);
  const struct {
    int slot;
    ChartSize defaultSize;
    QImage (*render)(const Summary&, ChartSize, const PoissonLaw&);
  } charts[] = {{reserved.chart1, kDefaultChart1Size, RenderCountChart},
                {reserved.chart2, kDefaultChart2Size, RenderLengthChart}};
  for (const auto& c : charts) {
    if (c.slot < 0) continue;
    const QImage image = c.render(summary, o.chartSize.value_or(c.defaultSize), poisson);
    // Encoded in memory, so that libpng never meets a write error of its own (it would print
    // it); the writer reports the file's errors.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
      return "cannot encode the image '" + files.Target(c.slot) + "'";
    std::string error;
    if (!files.Write(c.slot,
                     std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                     error)) {
      return "cannot write '" + files.Target(c.slot) + "': " + error;
    }
  }
  return std::string();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");  // numbers with a dot whatever the user's locale
  const ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (parsed.status) {
    case ParseStatus::kError:
      return BadInput(parsed.error);
    case ParseStatus::kHelp:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case ParseStatus::kVersion:
      std::printf("%s\n", VersionText().c_str());
      return 0;
    case ParseStatus::kRun:
      break;
  }
  const BatchOptions& o = parsed.options;

#ifndef FREEPATH_BATCH_CHARTS
  if (!o.chart1.empty() || !o.chart2.empty()) {
    return BadInput(
        "freepath-batch: option '--chart1'/'--chart2' is not available: this build "
        "has no Qt, so it draws no charts");
  }
#endif

  InstallInterruptHandlers();
  IgnoreBrokenPipes();  // a reader that goes away is a write error with a message, not a death
  PendingFiles files;
  OutputSlots reserved;
  if (const std::string error = ReserveOutputs(o, files, reserved); !error.empty()) {
    return BadInput(error);
  }

  RunParameters p{o.discs, o.radius, o.length, o.group, o.speed, StepCount(o.seconds)};
  const uint64_t seed = o.seed ? *o.seed : ClockSeed();
  const int32_t jobs = o.jobs ? *o.jobs : DefaultJobs();
  // One thread a run unless asked: sharing a run has not yet paid on the machines measured.
  p.threads = o.threads ? *o.threads : 1;
  const bool showProgress = o.progress ? *o.progress : isatty(STDERR_FILENO) != 0;
  ProgressBar bar;
  ProgressFn progress;
  if (showProgress) progress = [&bar](int64_t done, int64_t total) { bar.Show(done, total); };
  const std::optional<MergedResult> merged = RunAll(p, seed, o.runs, jobs, progress);
  bar.Finish();
  if (!merged) return Failure("the runs were cancelled");

  const PoissonLaw poisson;
  const Summary summary = Summarize(p, o.seconds, *merged, poisson);
  const std::string text = o.format == OutputFormat::kJson ? WriteJson(summary) : WriteCsv(summary);

#ifdef FREEPATH_BATCH_CHARTS
  if (const std::string error = WriteCharts(summary, o, poisson, files, reserved, argv);
      !error.empty()) {
    return Failure(error);
  }
#endif

  // Not held back: a FIFO's reader may take its time, and an interrupt must still end the wait.
  if (reserved.output >= 0) {
    std::string error;
    if (!files.Write(reserved.output, text, error)) {
      return Failure("cannot write '" + o.output + "': " + error);
    }
  }
  const SignalHold hold;  // from here the result is complete: nothing is left half-renamed
  if (reserved.output < 0 && (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
                              std::fflush(stdout) != 0)) {
    return Failure("cannot write to standard output");
  }
  std::string error;
  if (!files.Commit(error)) return Failure(error);
  IgnoreInterrupts();  // a signal held back since the result was complete changes nothing now
  return 0;
}
