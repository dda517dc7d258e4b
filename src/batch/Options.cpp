// Parsing of the headless tool's command line and its help text.
#include "batch/Options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* kProgram = "freepath-batch";

#ifndef FREEPATH_VERSION
#define FREEPATH_VERSION "unknown"
#endif

// Whole-string decimal integer, no sign other than a leading '-', no spaces.
template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
  Int value{};
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin == end) return std::nullopt;
  const auto [ptr, ec] = std::from_chars(begin, end, value, 10);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Whole-string finite real in the C locale's notation (a dot, an optional exponent).
std::optional<double> ParseReal(std::string_view text) {
  double value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin == end) return std::nullopt;
  if (*begin == '+') ++begin;  // from_chars takes no plus sign; people type one
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A handler stores the value and returns true, or returns false when the value is not in
// the accepted set that `accepted` of the option describes.
using Handler = bool (*)(std::string_view value, BatchOptions& options);

struct OptionSpec {
  const char* longName;
  char shortName;  // '\0': none
  bool takesValue;
  const char* accepted;  // what the value may be, for error messages
  Handler handler;
};

bool IntInRange(std::string_view text, int32_t low, int32_t high, int32_t& out) {
  const auto v = ParseInteger<int64_t>(text);
  if (!v || *v < low || *v > high) return false;
  out = static_cast<int32_t>(*v);
  return true;
}

// Open lower bound 0, upper bound closed or open as asked.
bool PositiveReal(std::string_view text, double high, bool highOpen, double& out) {
  const auto v = ParseReal(text);
  if (!v || !(*v > 0)) return false;
  if (highOpen ? !(*v < high) : !(*v <= high)) return false;
  out = *v;
  return true;
}

bool ParseChartSize(std::string_view text, ChartSize& out) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  int32_t w = 0;
  int32_t h = 0;
  if (!IntInRange(text.substr(0, x), kMinChartSide, kMaxChartSide, w)) return false;
  if (!IntInRange(text.substr(x + 1), kMinChartSide, kMaxChartSide, h)) return false;
  out = ChartSize{w, h};
  return true;
}

bool NonEmptyPath(std::string_view text, std::string& out) {
  if (text.empty()) return false;
  out = std::string(text);
  return true;
}

const OptionSpec kOptions[] = {
    {"discs", 'n', true, "an integer from 1 to 100000",
     [](std::string_view v, BatchOptions& o) { return IntInRange(v, kMinDiscs, kMaxDiscs, o.discs); }},
    {"radius", 'r', true, "a real number R with 0 < R < 0.5",
     [](std::string_view v, BatchOptions& o) {
       return PositiveReal(v, kMaxRadiusExclusive, true, o.radius);
     }},
    {"length", 'L', true, "a real number L with 0 < L <= 100",
     [](std::string_view v, BatchOptions& o) { return PositiveReal(v, kMaxLength, false, o.length); }},
    {"group", 'k', true, "an integer from 1 to 100",
     [](std::string_view v, BatchOptions& o) { return IntInRange(v, kMinGroup, kMaxGroup, o.group); }},
    {"speed", 'v', true, "a real number S with 0 < S <= 100",
     [](std::string_view v, BatchOptions& o) { return PositiveReal(v, kMaxSpeed, false, o.speed); }},
    {"seconds", 't', true, "a real number T with 0 < T <= 1e6",
     [](std::string_view v, BatchOptions& o) {
       return PositiveReal(v, kMaxSeconds, false, o.seconds);
     }},
    {"seed", 's', true, "an unsigned 64-bit integer (0 to 18446744073709551615)",
     [](std::string_view v, BatchOptions& o) {
       const auto s = ParseInteger<uint64_t>(v);
       if (!s) return false;
       o.seed = *s;
       return true;
     }},
    {"runs", '\0', true, "an integer from 1 to 10000",
     [](std::string_view v, BatchOptions& o) { return IntInRange(v, kMinRuns, kMaxRuns, o.runs); }},
    {"jobs", 'j', true, "an integer from 1 to 1024",
     [](std::string_view v, BatchOptions& o) {
       int32_t j = 0;
       if (!IntInRange(v, kMinJobs, kMaxJobs, j)) return false;
       o.jobs = j;
       return true;
     }},
    {"format", 'f', true, "json or csv",
     [](std::string_view v, BatchOptions& o) {
       if (v == "json") {
         o.format = OutputFormat::kJson;
       } else if (v == "csv") {
         o.format = OutputFormat::kCsv;
       } else {
         return false;
       }
       return true;
     }},
    {"output", 'o', true, "a file name",
     [](std::string_view v, BatchOptions& o) { return NonEmptyPath(v, o.output); }},
    {"chart1", '\0', true, "a file name for a PNG image",
     [](std::string_view v, BatchOptions& o) { return NonEmptyPath(v, o.chart1); }},
    {"chart2", '\0', true, "a file name for a PNG image",
     [](std::string_view v, BatchOptions& o) { return NonEmptyPath(v, o.chart2); }},
    {"chart-size", '\0', true, "WxH with W and H integers from 16 to 8192, e.g. 441x162",
     [](std::string_view v, BatchOptions& o) {
       ChartSize size{};
       if (!ParseChartSize(v, size)) return false;
       o.chartSize = size;
       return true;
     }},
    {"progress", '\0', false, nullptr,
     [](std::string_view, BatchOptions& o) {
       o.progress = true;
       return true;
     }},
    {"no-progress", '\0', false, nullptr,
     [](std::string_view, BatchOptions& o) {
       o.progress = false;
       return true;
     }},
    {"help", 'h', false, nullptr, nullptr},
    {"version", '\0', false, nullptr, nullptr},
};

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// The option as the user wrote it, with its long name beside a short form.
std::string Named(const std::string& shown, const OptionSpec& spec) {
  if (shown.size() == 2) return Quoted(shown) + " (--" + spec.longName + ")";
  return Quoted(shown);
}

ParseResult Fail(std::string message) {
  ParseResult r;
  r.status = ParseStatus::kError;
  r.error = std::string(kProgram) + ": " + std::move(message);
  return r;
}

// The long option that `name` names exactly or as the prefix of a single long name; nullptr
// with `ambiguous` set when several names start with it.
const OptionSpec* FindLong(std::string_view name, bool& ambiguous) {
  ambiguous = false;
  const OptionSpec* found = nullptr;
  int matches = 0;
  for (const OptionSpec& spec : kOptions) {
    const std::string_view full(spec.longName);
    if (full == name) return &spec;
    if (!name.empty() && full.substr(0, name.size()) == name) {
      found = &spec;
      ++matches;
    }
  }
  if (matches > 1) {
    ambiguous = true;
    return nullptr;
  }
  return found;
}

const OptionSpec* FindShort(char c) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.shortName == c) return &spec;
  }
  return nullptr;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      if (i + 1 < args.size()) {
        return Fail("unexpected argument " + Quoted(args[i + 1]) +
                    ": the tool takes options only");
      }
      break;
    }
    const OptionSpec* spec = nullptr;
    std::string shown;  // the option as the user wrote it
    std::optional<std::string> value;
    if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
      const std::string_view body = std::string_view(arg).substr(2);
      const auto eq = body.find('=');
      const std::string_view name = body.substr(0, eq);
      bool ambiguous = false;
      spec = FindLong(name, ambiguous);
      shown = "--" + std::string(name);
      if (ambiguous) return Fail("ambiguous option " + Quoted(shown) + ": give more of its name");
      if (spec == nullptr) {
        return Fail("unknown option " + Quoted(shown) + ": see --help for the options accepted");
      }
      shown = "--" + std::string(spec->longName);
      if (eq != std::string_view::npos) value = std::string(body.substr(eq + 1));
    } else if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-') {
      spec = FindShort(arg[1]);
      shown = arg.substr(0, 2);
      if (spec == nullptr) {
        return Fail("unknown option " + Quoted(shown) + ": see --help for the options accepted");
      }
      if (arg.size() > 2) {
        if (!spec->takesValue) {
          return Fail("option " + Named(shown, *spec) + " takes no value, but got " +
                      Quoted(arg.substr(2)));
        }
        value = arg.substr(2);
      }
    } else {
      return Fail("unexpected argument " + Quoted(arg) + ": the tool takes options only");
    }

    if (!spec->takesValue) {
      if (value) {
        return Fail("option " + Named(shown, *spec) + " takes no value, but got " + Quoted(*value));
      }
      if (std::strcmp(spec->longName, "help") == 0) {
        result.status = ParseStatus::kHelp;
        return result;
      }
      if (std::strcmp(spec->longName, "version") == 0) {
        result.status = ParseStatus::kVersion;
        return result;
      }
      spec->handler("", result.options);
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        return Fail("option " + Named(shown, *spec) + " needs a value: " + spec->accepted);
      }
      value = args[++i];
    }
    if (!spec->handler(*value, result.options)) {
      return Fail("invalid value " + Quoted(*value) + " for option " + Named(shown, *spec) +
                  ": expected " + spec->accepted);
    }
  }
  return result;
}

std::string UsageHint() {
  return std::string("Usage: ") + kProgram + " [options]. Try '" + kProgram +
         " --help' for more information.";
}

std::string VersionText() { return std::string(kProgram) + " " + FREEPATH_VERSION; }

std::string HelpText() {
  std::string s;
  s += std::string("Usage: ") + kProgram + " [options]\n";
  s += R"(
Runs the hard-disc gas of the freepath demonstration without a window and reports the
two histograms of the tracer's path (the first disc): the number of collisions met over
intervals of length L, and the path length travelled over groups of k collisions, each
beside the Poisson law that the window draws over it, with a chi-square test of the fit.
The same seed and options always give the same output, byte for byte.

Lengths are in box units: the box is the square from -1 to 1, so its side is 2.

Experiment:
  -n, --discs N         number of discs (default 100; 1 to 100000)
  -r, --radius R        disc radius (default 0.035; 0 < R < 0.5)
  -L, --length L        interval length for the collision histogram
                        (default 0.3; 0 < L <= 100)
  -k, --group K         collisions per group for the path-length histogram
                        (default 2; 1 to 100)
  -v, --speed S         velocity scale: each velocity component starts in [-S, S)
                        (default 1; 0 < S <= 100)
  -t, --seconds T       simulated seconds (default 300; 0 < T <= 1e6), run in steps
                        of 15 ms as in the window: steps = T / 0.015, rounded
  -s, --seed SEED       seed of the random generator, an unsigned 64-bit integer
                        (default: taken from the clock; the output shows it)
      --runs R          independent runs, run i seeded with SEED + i; their
                        histograms are added up (default 1; 1 to 10000)
  -j, --jobs J          worker threads for the runs (default: number of cores;
                        1 to 1024); the output does not depend on it

Output:
  -f, --format FORMAT   json (default) or csv
  -o, --output FILE     write the result to FILE (default: standard output)
      --chart1 FILE.png draw the collision histogram chart as the window does
      --chart2 FILE.png draw the path-length histogram chart as the window does
      --chart-size WxH  size of the chart images in pixels, 16 to 8192 each
                        (default 441x162 for chart 1, 545x162 for chart 2)
      --progress        show a progress bar on standard error
      --no-progress     do not (default: shown when standard error is a terminal)
  -h, --help            show this help and exit
      --version         show the version and exit

Options take their value as "--seconds 60", "--seconds=60" or "-t 60".
Numbers are written with a dot, in the shortest form that reads back exactly.

What the output holds (JSON keys; CSV has the same figures as "# name: value"
lines, then the two histograms as tables):
  parameters             the options above and the number of steps
  seeds                  the seed of every run
  tracer_points          recorded points of the tracer: its start and every collision
  intervals              complete intervals of length L on the tracer's path
  collision_histogram    for k = 0, 1, ...: intervals with k collisions, and the
                         Poisson probability of k for lambda = sqrt(2) L R N
  mean_collisions, collision_variance, fano
                         mean and variance of the collisions per interval; their
                         ratio (the Fano factor) is 1 for a Poisson law
  poisson_mean           lambda = sqrt(2) L R N, the mean the window's law expects
  mean_free_path         tracer's path length divided by its number of free paths
  mean_free_path_theory  L / poisson_mean, the free path the window's law implies
  path_length_histogram  for bin i = 0, 1, ...: its upper edge, the groups of k
                         collisions whose length falls in it, and the Poisson
                         probability of k collisions over the length i x bin_width
  bin_width              width of one length bin: 0.03, or a twentieth of the
                         largest length when that is more
  fit                    chi-square of the collision histogram against the window's
                         law and against the Poisson law with the measured mean:
                         statistic, degrees of freedom and p-value; the tail bins
                         are merged until every expected count is at least 5.
                         A small p-value (say below 0.05) means the histogram is
                         unlikely to come from that law.
A figure that is undefined (e.g. a mean over no intervals) is null in JSON, nan in CSV.

Exit status: 0 on success, 2 for a bad option or an unwritable file, 130 when
interrupted (no partial file is left behind).

Examples:
  )";
  s += kProgram;
  s += R"( -t 60 -s 1
      one minute of the window's first experiment, printed as JSON
  )";
  s += kProgram;
  s += R"( -n 200 -L 0.5 --runs 20 -s 7 -f csv -o gas.csv --chart1 c1.png
      twenty runs of 300 s added up, as CSV, with the first chart as an image
)";
  return s;
}
