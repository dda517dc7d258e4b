// freepath-batch: the window's experiment run headless, reproducibly, reported as JSON or CSV.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "batch/MemoryEstimate.h"
#include "batch/Merge.h"
#include "batch/Options.h"
#include "batch/OutputNames.h"
#include "batch/PendingFiles.h"
#include "batch/ProgressBar.h"
#include "batch/Quoted.h"
#include "batch/Runner.h"
#include "batch/ShardFile.h"
#include "files/OutputFile.h"
#include "model/Random.h"
#include "model/UsableCores.h"
#include "report/InputChecks.h"
#include "report/Summary.h"
#include "report/Writers.h"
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

int BadInput(const std::string& line) {
  std::fprintf(stderr, "%s\n%s\n", line.c_str(), UsageHint().c_str());
  return kStatusBadInput;
}

int Failure(const std::string& line) {
  std::fprintf(stderr, "freepath-batch: %s\n", line.c_str());
  return kStatusFailure;
}

// A study's totals, or the exit status of its failure (its message already written).
struct Study {
  std::optional<StudyTotals> totals;
  int status = 0;
};

Study Failed(int status) {
  return Study{std::nullopt, status};
}

int32_t DefaultJobs() {
  return std::clamp<int32_t>(UsableCores(), kMinJobs, kMaxJobs);
}

// Threads a study may start: a few for each usable core, so that no accepted option
// outnumbers the machine's threads or its process limit. More threads than cores make no run
// faster; the floor leaves small studies alone on a machine of one or two cores.
constexpr int64_t kThreadsPerCore = 8;
constexpr int64_t kThreadsAnywhere = 16;

// The refusal of a study whose runs would start more threads than that, or "".
std::string TooManyThreads(int32_t jobs, int32_t runs, int32_t threads) {
  const int64_t workers = std::min(jobs, runs);  // no worker waits without a run
  const int64_t started = workers * threads;
  const int64_t cores = UsableCores();
  const int64_t allowed = std::max(kThreadsAnywhere, kThreadsPerCore * cores);
  if (started <= allowed) return std::string();
  return std::string(kProgramName) + ": " + std::to_string(workers) + " runs at once (--jobs) × " +
         std::to_string(threads) + " threads each (--threads) = " + std::to_string(started) +
         " threads, more than the " + std::to_string(allowed) + " allowed on " +
         std::to_string(cores) + " usable cores (" + std::to_string(kThreadsPerCore) +
         " a core, at least " + std::to_string(kThreadsAnywhere) + ")";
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
      return "freepath-batch: cannot write " + Quoted(t.path) + " for option '" + t.option + "' (" +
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

// Warnings on standard error, each on a line of its own; with --strict they are errors.
bool WarningsAllowed(const std::vector<std::string>& warnings, bool strict) {
  for (const std::string& w : warnings) {
    std::fprintf(stderr, "freepath-batch: %s: %s\n", strict ? "error" : "warning", w.c_str());
  }
  if (strict && !warnings.empty()) {
    std::fprintf(stderr, "%s\n", "freepath-batch: --strict makes the warnings above errors");
    return false;
  }
  return true;
}

Study StudyOfRuns(const BatchOptions& o) {
  RunParameters p{o.discs, o.radius, o.length, o.group, o.speed, StepCount(o.seconds), o.dynamics};
  if (const std::optional<std::string> error = ImpossibleGas(p)) {
    return Failed(BadInput(std::string(kProgramName) + ": " + *error));
  }
  if (!WarningsAllowed(InputWarnings(p), o.strict)) return Failed(kStatusBadInput);
  const uint64_t seed = o.seed ? *o.seed : ClockSeed();
  const int32_t jobs = o.jobs ? *o.jobs : DefaultJobs();
  const int64_t concurrentRuns = std::min<int64_t>(jobs, o.runs);
  if (const std::string refusal =
          MemoryRefusal(EstimatedStudyBytes(p.discs, p.dynamics, concurrentRuns),
                        UsableMemoryBytes(), p.discs, concurrentRuns);
      !refusal.empty()) {
    return Failed(BadInput(std::string(kProgramName) + ": " + refusal));
  }
  // One thread a run unless asked: sharing a run has not yet paid on the machines measured.
  p.threads = o.threads ? *o.threads : 1;
  if (const std::string error = TooManyThreads(jobs, o.runs, p.threads); !error.empty()) {
    return Failed(BadInput(error));
  }
  const bool showProgress = o.progress ? *o.progress : isatty(STDERR_FILENO) != 0;
  ProgressBar bar;
  ProgressFn progress;
  if (showProgress) progress = [&bar](int64_t done, int64_t total) { bar.Show(done, total); };
  // Run i of the study is seeded SEED + i, so a shard is a slice of the whole study.
  const std::optional<MergedResult> merged =
      RunAll(p, seed + o.firstRun, o.runs, jobs, o.binWidth, progress);
  bar.Finish();
  if (!merged) return Failed(Failure("the runs were cancelled"));
  std::string error;
  std::optional<StudyTotals> totals =
      TotalsOf(p, o.seconds, seed, o.firstRun, BinChoice{o.binWidth}, *merged, error);
  if (!totals) return Failed(BadInput(std::string(kProgramName) + ": " + error));
  return Study{std::move(totals), 0};
}

Study StudyOfShards(const BatchOptions& o) {
  const std::string program = std::string(kProgramName) + " merge: ";
  std::vector<ShardFile> shards;
  for (const std::string& name : o.inputs) {
    std::string error;
    std::optional<ShardFile> shard = ReadShardFile(name, error);
    if (!shard) return Failed(BadInput(program + error));
    shards.push_back(std::move(*shard));
  }
  std::string error;
  std::optional<StudyTotals> totals = MergeShards(std::move(shards), error);
  if (!totals) return Failed(BadInput(program + error));
  WarningsAllowed(InputWarnings(totals->parameters), false);
  return Study{std::move(totals), 0};
}

// Writes the result and the charts asked for; the exit status.
int WriteResults(const StudyTotals& totals, const BatchOptions& o, PendingFiles& files,
                 const OutputSlots& reserved, char** argv) {
  const PoissonLaw poisson;
  const Summary summary = Summarize(totals, poisson);
  const std::string text = o.format == OutputFormat::kJson ? WriteJson(summary) : WriteCsv(summary);

#ifdef FREEPATH_BATCH_CHARTS
  if (const std::string error = WriteCharts(summary, o, poisson, files, reserved, argv);
      !error.empty()) {
    return Failure(error);
  }
#else
  (void)argv;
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

// The tool itself; main() turns what it throws into an exit status.
int Main(int argc, char** argv) {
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
  BatchOptions o = parsed.options;

#ifndef FREEPATH_BATCH_CHARTS
  if (!o.chart1.empty() || !o.chart2.empty()) {
    return BadInput(
        "freepath-batch: option '--chart1'/'--chart2' is not available: this build "
        "has no Qt, so it draws no charts");
  }
#endif

  if (const std::string error = SettleOutputNames(o); !error.empty()) return BadInput(error);
  InstallInterruptHandlers();
  IgnoreBrokenPipes();  // a reader that goes away is a write error with a message, not a death
  PendingFiles files;
  OutputSlots reserved;
  if (const std::string error = ReserveOutputs(o, files, reserved); !error.empty()) {
    return BadInput(error);
  }
  const Study study = o.merge ? StudyOfShards(o) : StudyOfRuns(o);
  if (!study.totals) {
    files.RemoveAll();  // a refused study leaves no file behind
    return study.status;
  }
  return WriteResults(*study.totals, o, files, reserved, argv);
}

}  // namespace

// Memory or a thread the system would not give ends the tool with one line, like any other
// failure: the outputs' temporaries are gone with the stack, the old files untouched.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    return Failure("out of memory: the system gave the tool no more (see ulimit -v)");
  } catch (const std::system_error& e) {
    return Failure(std::string("cannot start a thread: ") + e.code().message() +
                   " (see ulimit -u, or lower --jobs or --threads)");
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
}
