// The headless tool as a user runs it: one default run, and 100 of them on one worker and on
// every core, timed from outside with the tool's own peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "files/OutputFile.h"
#include "model/UsableCores.h"

extern char** environ;

namespace {

// The tool's defaults: the window's first run, 300 simulated seconds of 15 ms steps.
constexpr int32_t kDiscs = 100;
constexpr int64_t kSteps = 20000;
constexpr const char* kSeed = "20261231";

struct Finished {
  double seconds;  // wall time from spawn to exit
  double peakMiB;  // the tool's peak resident memory
};

// Runs the tool with its standard output thrown away and waits for it; nothing when it could
// not be started or did not succeed.
std::optional<Finished> RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string exe = FREEPATH_BATCH_EXE;
  argv.push_back(exe.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return Finished{std::chrono::duration<double>(end - start).count(),
                  static_cast<double>(usage.ru_maxrss) / 1024};
}

constexpr int32_t kRunsPerCore = 4;

// The cores the tool's own default of jobs uses: its affinity mask, not the host's count.
int32_t Cores() {
  return UsableCores();
}

// Each iteration one run of the tool, timed by its own clock; the largest peak resident memory
// in MiB, or nothing (with the benchmark skipped) when a run failed.
std::optional<double> TimeTool(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state) {
    const std::optional<Finished> f = RunTool(args);
    if (!f) {
      state.SkipWithError("freepath-batch did not run to success");
      return std::nullopt;
    }
    state.SetIterationTime(f->seconds);
    peak = std::max(peak, f->peakMiB);
  }
  return peak;
}

void Runs(benchmark::State& state, int32_t runs, int32_t jobs) {
  const std::vector<std::string> args = {
      "--seed",       kSeed, "--runs", std::to_string(runs), "--jobs", std::to_string(jobs),
      "--no-progress"};
  const std::optional<double> peak = TimeTool(state, args);
  if (!peak) return;
  const double discSteps = static_cast<double>(state.iterations()) * runs * kSteps * kDiscs;
  state.counters["disc_steps/s"] = benchmark::Counter(discSteps, benchmark::Counter::kIsRate);
  state.counters["peak_RSS_MiB"] = *peak;
  state.counters["jobs"] = jobs;
}

// The tool's peak memory on cases that once grew with a run's length or with the runs: one
// run of short intervals over more and more simulated seconds, and studies of one-disc runs.
void Peak(benchmark::State& state, const std::vector<std::string>& args) {
  const std::optional<double> peak = TimeTool(state, args);
  if (!peak) return;
  state.counters["peak_RSS_MiB"] = *peak;
}

void RegisterPeaks() {
  for (const char* seconds : {"10000", "100000"}) {
    const std::string name = std::string("PeakRSS/batch/N=100/L=0.001/t=") + seconds + "s";
    benchmark::RegisterBenchmark(name.c_str(), Peak,
                                 std::vector<std::string>{"--seed", kSeed, "-L", "0.001", "-t",
                                                          seconds, "--jobs", "1", "--no-progress"})
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  for (const char* runs : {"400000", "4000000"}) {
    const std::string name = std::string("PeakRSS/batch/runs=") + runs + "/N=1/t=3s";
    benchmark::RegisterBenchmark(
        name.c_str(), Peak,
        std::vector<std::string>{"--seed", kSeed, "-n", "1", "-t", "3", "--runs", runs, "--jobs",
                                 "2", "--no-progress"})
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

int NoFlush(int /*fd*/) {
  return 0;
}

// One result written and put in place, with the two flushes to disk (the file's data before
// the rename, its directory after) or without them: their cost, side by side. In a folder of
// the working directory, so on its file system (a tmpfs flushes nothing).
void CommitOutput(benchmark::State& state, bool durable) {
  char folder[] = "freepath-bench-files-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("cannot make a folder in the working directory");
    return;
  }
  const DurabilityCalls saved = OutputDurabilityCalls();
  if (!durable) OutputDurabilityCalls() = {&NoFlush, &NoFlush};
  const std::string result(3000, '7');  // about the size of one study's JSON
  const std::string name = std::string(folder) + "/study.json";
  for (auto _ : state) {
    OutputFile out;
    std::string error;
    if (!out.Open(name, error) || !out.Write(result, error) || !out.Commit(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  OutputDurabilityCalls() = saved;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void RegisterAll() {
  RegisterPeaks();
  benchmark::RegisterBenchmark("CommitOutput/bytes=3000/flushed", CommitOutput, true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("CommitOutput/bytes=3000/not_flushed", CommitOutput, false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Batch/runs=1/jobs=1/N=100/r=0.035/t=300s", Runs, 1, 1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  // Three times each: a single spawn of a few seconds varies by a tenth on a shared machine.
  for (const int32_t jobs : {1, Cores()}) {
    const std::string name =
        "Batch/runs=100/jobs=" + std::to_string(jobs) + "/N=100/r=0.035/t=300s";
    benchmark::RegisterBenchmark(name.c_str(), Runs, 100, jobs)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  // Four runs on every core at once against four runs on one core alone: what the machine
  // itself gives up when all its cores are busy (shared caches, memory, turbo, neighbours on
  // the host), the ceiling of any scaling with cores here. Four runs each, so that the tool's
  // start and end weigh little.
  for (const int32_t jobs : {1, Cores()}) {
    const int32_t runs = kRunsPerCore * jobs;
    const std::string name = "Batch/runs=" + std::to_string(runs) +
                             "/jobs=" + std::to_string(jobs) + "/N=100/r=0.035/t=300s";
    benchmark::RegisterBenchmark(name.c_str(), Runs, runs, jobs)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return RunRegisteredBenchmarks(argc, argv);
}
