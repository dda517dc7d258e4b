// Command line of the headless tool: its options, their ranges, the parser and the help text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/RunDefaults.h"
#include "run/SimulationRun.h"

// The name the tool's messages start with.
constexpr const char* kProgramName = "freepath-batch";

enum class OutputFormat { kJson, kCsv };

struct ChartSize {
  int32_t width;
  int32_t height;
};

// Accepted ranges of the options (inclusive unless the name says otherwise).
constexpr int32_t kMinDiscs = 1;
constexpr int32_t kMaxDiscs = 10000000;
constexpr double kMaxRadiusExclusive = 0.5;  // box units
// Box units. Every unit of the tracer's path is cut into 1 / L intervals, so a shorter L would
// let a run of a few seconds take unbounded time and memory.
constexpr double kMinLength = 0.001;
constexpr double kMaxLength = 100;  // box units
constexpr int32_t kMinGroup = 1;
constexpr int32_t kMaxGroup = 100;
constexpr double kMaxSpeed = 100;    // box units per second
constexpr double kMaxSeconds = 1e6;  // simulated seconds
constexpr int32_t kMinRuns = 1;
// A study may be cut into shards of a billion runs: no run costs memory until it is done.
constexpr int32_t kMaxRuns = 1000000000;
// Below 2^53, so that every JSON reader keeps the index exact.
constexpr uint64_t kMaxFirstRun = 1000000000000000;
constexpr double kMinBinWidth = 0.0001;  // box units
constexpr double kMaxBinWidth = 100;     // box units
constexpr int32_t kMinJobs = 1;
constexpr int32_t kMaxJobs = 1024;
constexpr int32_t kMinThreads = 1;
constexpr int32_t kMaxThreads = 256;
constexpr int32_t kMinChartSide = 16;    // pixels
constexpr int32_t kMaxChartSide = 8192;  // pixels

// The window's first run and its chart boxes, the defaults of a headless run.
constexpr ChartSize kDefaultChart1Size{441, 162};
constexpr ChartSize kDefaultChart2Size{545, 162};

struct BatchOptions {
  int32_t discs = kDefaultDiscCount;
  double radius = kDefaultRadius;
  double length = kDefaultIntervalLength;
  int32_t group = kDefaultGroupSize;
  double speed = kDefaultSpeed;
  double seconds = kRunLimitSeconds;
  Dynamics dynamics = Dynamics::kStepped;
  std::optional<uint64_t> seed;  // absent: taken from the clock
  int32_t runs = 1;
  uint64_t firstRun = 0;           // run i is seeded with SEED + i
  std::optional<double> binWidth;  // absent: the window's rising width
  bool strict = false;             // warnings about the gas are errors
  std::optional<int32_t> jobs;     // absent: the number of cores
  std::optional<int32_t> threads;  // per run; absent: 1
  OutputFormat format = OutputFormat::kJson;
  std::string output;  // empty: standard output
  std::string chart1;  // empty: no image
  std::string chart2;
  std::optional<ChartSize> chartSize;  // absent: each chart's window size
  std::optional<bool> progress;        // absent: on when standard error is a terminal
  bool merge = false;                  // "merge FILE...": shards' results instead of runs
  std::vector<std::string> inputs;     // the files to merge
};

enum class ParseStatus { kRun, kHelp, kVersion, kError };

struct ParseResult {
  ParseStatus status = ParseStatus::kRun;
  BatchOptions options;
  std::string error;  // for kError: one line naming the option, the value and what is accepted
};

// Parses the arguments after the program name. GNU forms: "--name value", "--name=value", an
// unambiguous prefix of a long name, "-x value" and "-xvalue"; "--" ends the options. The last
// of repeated options wins. --help or --version anywhere wins over everything but an error
// found before it. A first argument "merge" takes file names among the output options, and
// refuses the options of the experiment (the shards hold them).
ParseResult ParseOptions(const std::vector<std::string>& args);

// Applies the rule of the option --`longName` (one that takes a value) to `value`, written as on
// the command line, storing it in `options` when it is accepted. Nothing when it is, otherwise
// the description of the values accepted. A result read back is held to the same rules.
std::optional<std::string> SetOption(std::string_view longName, std::string_view value,
                                     BatchOptions& options);

std::string HelpText();
// The line printed after an error message.
std::string UsageHint();
std::string VersionText();
// The version alone, as the JSON output records it.
