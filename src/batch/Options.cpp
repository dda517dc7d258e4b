// Parsing of the headless tool's command line: the option table and the GNU forms.
#include "batch/Options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

#include "batch/Quoted.h"
#include "batch/Runner.h"

namespace {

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

constexpr const char* kChartNameAccepted =
    "a file name for a PNG image, ending in .png or without an extension, or - for standard "
    "output";

// A handler stores the value and returns true, or returns false when the value is not in
// the accepted set that `accepted` of the option describes.
using Handler = bool (*)(std::string_view value, BatchOptions& options);

struct OptionRule {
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

// The extension of the path's last part, lower case, without its dot; "" when it has none.
std::string Extension(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = base.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return std::string();
  std::string ext(base.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// A chart is always a PNG image: a name with another extension would mislead every program
// that opens the file by its name. A name without one (a device, a FIFO, "-") is taken.
bool ChartPath(std::string_view text, std::string& out) {
  const std::string ext = Extension(text);
  if (!ext.empty() && ext != "png") return false;
  return NonEmptyPath(text, out);
}

const OptionRule kOptions[] = {
    {"discs", 'n', true, "an integer from 1 to 10000000",
     [](std::string_view v, BatchOptions& o) {
       return IntInRange(v, kMinDiscs, kMaxDiscs, o.discs);
     }},
    {"radius", 'r', true, "a real number R with 0 < R < 0.5",
     [](std::string_view v, BatchOptions& o) {
       return PositiveReal(v, kMaxRadiusExclusive, true, o.radius);
     }},
    {"length", 'L', true, "a real number L with 0.001 <= L <= 100",
     [](std::string_view v, BatchOptions& o) {
       double length = 0;
       if (!PositiveReal(v, kMaxLength, false, length) || length < kMinLength) return false;
       o.length = length;
       return true;
     }},
    {"group", 'k', true, "an integer from 1 to 100",
     [](std::string_view v, BatchOptions& o) {
       return IntInRange(v, kMinGroup, kMaxGroup, o.group);
     }},
    {"speed", 'v', true, "a real number S with 0 < S <= 100",
     [](std::string_view v, BatchOptions& o) {
       return PositiveReal(v, kMaxSpeed, false, o.speed);
     }},
    {"seconds", 't', true,
     "a real number T with 0 < T <= 1e6 that makes at least one step of 15 ms (T > 0.0075)",
     [](std::string_view v, BatchOptions& o) {
       // A run of no step has no interval and no collision: nothing to report.
       double seconds = 0;
       if (!PositiveReal(v, kMaxSeconds, false, seconds) || StepCount(seconds) < 1) return false;
       o.seconds = seconds;
       return true;
     }},
    {"dynamics", '\0', true, "stepped or exact",
     [](std::string_view v, BatchOptions& o) {
       if (v != "stepped" && v != "exact") return false;
       o.dynamics = v == "exact" ? Dynamics::kExact : Dynamics::kStepped;
       return true;
     }},
    {"seed", 's', true, "an unsigned 64-bit integer (0 to 18446744073709551615)",
     [](std::string_view v, BatchOptions& o) {
       const auto s = ParseInteger<uint64_t>(v);
       if (!s) return false;
       o.seed = *s;
       return true;
     }},
    {"runs", '\0', true, "an integer from 1 to 1000000000",
     [](std::string_view v, BatchOptions& o) { return IntInRange(v, kMinRuns, kMaxRuns, o.runs); }},
    {"first-run", '\0', true, "an integer from 0 to 1000000000000000",
     [](std::string_view v, BatchOptions& o) {
       const auto i = ParseInteger<uint64_t>(v);
       if (!i || *i > kMaxFirstRun) return false;
       o.firstRun = *i;
       return true;
     }},
    {"bin-width", '\0', true, "a real number W with 0.0001 <= W <= 100",
     [](std::string_view v, BatchOptions& o) {
       double width = 0;
       if (!PositiveReal(v, kMaxBinWidth, false, width) || width < kMinBinWidth) return false;
       o.binWidth = width;
       return true;
     }},
    {"strict", '\0', false, nullptr,
     [](std::string_view, BatchOptions& o) {
       o.strict = true;
       return true;
     }},
    {"jobs", 'j', true, "an integer from 1 to 1024",
     [](std::string_view v, BatchOptions& o) {
       int32_t j = 0;
       if (!IntInRange(v, kMinJobs, kMaxJobs, j)) return false;
       o.jobs = j;
       return true;
     }},
    {"threads", '\0', true, "an integer from 1 to 256",
     [](std::string_view v, BatchOptions& o) {
       int32_t t = 0;
       if (!IntInRange(v, kMinThreads, kMaxThreads, t)) return false;
       o.threads = t;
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
    {"chart1", '\0', true, kChartNameAccepted,
     [](std::string_view v, BatchOptions& o) { return ChartPath(v, o.chart1); }},
    {"chart2", '\0', true, kChartNameAccepted,
     [](std::string_view v, BatchOptions& o) { return ChartPath(v, o.chart2); }},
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

// The option as the user wrote it, with its long name beside a short form.
std::string Named(const std::string& shown, const OptionRule& rule) {
  if (shown.size() == 2) return Quoted(shown) + " (--" + rule.longName + ")";
  return Quoted(shown);
}

ParseResult Fail(std::string message) {
  ParseResult r;
  r.status = ParseStatus::kError;
  r.error = std::string(kProgramName) + ": " + std::move(message);
  return r;
}

// The long option that `name` names exactly or as the prefix of a single long name; nullptr
// with `ambiguous` set when several names start with it.
const OptionRule* FindLong(std::string_view name, bool& ambiguous) {
  ambiguous = false;
  const OptionRule* found = nullptr;
  int matches = 0;
  for (const OptionRule& rule : kOptions) {
    const std::string_view full(rule.longName);
    if (full == name) return &rule;
    if (!name.empty() && full.substr(0, name.size()) == name) {
      found = &rule;
      ++matches;
    }
  }
  if (matches > 1) {
    ambiguous = true;
    return nullptr;
  }
  return found;
}

const OptionRule* FindShort(char c) {
  for (const OptionRule& rule : kOptions) {
    if (rule.shortName == c) return &rule;
  }
  return nullptr;
}

// An option as the user wrote it: its rule, its spelling and a value attached to it.
struct Spelled {
  const OptionRule* rule = nullptr;
  std::string shown;  // "--" and the full long name, or the short form
  std::optional<std::string> value;
};

std::string UnexpectedArgument(const std::string& arg) {
  return "unexpected argument " + Quoted(arg) + ": the tool takes options only";
}

// The options a merge takes: where and how its result goes. The others belong to the shards.
bool MergeTakes(const OptionRule& rule) {
  static const char* const kTaken[] = {"format",   "output",      "chart1", "chart2", "chart-size",
                                       "progress", "no-progress", "help",   "version"};
  for (const char* name : kTaken) {
    if (std::strcmp(rule.longName, name) == 0) return true;
  }
  return false;
}

std::string UnknownOption(const std::string& shown) {
  return "unknown option " + Quoted(shown) + ": see --help for the options accepted";
}

// "--name" or "--name=value". The message of the error, or nothing when the option is known.
std::optional<std::string> ReadLong(const std::string& arg, Spelled& out) {
  const std::string_view body = std::string_view(arg).substr(2);
  const auto eq = body.find('=');
  const std::string_view name = body.substr(0, eq);
  bool ambiguous = false;
  out.rule = FindLong(name, ambiguous);
  out.shown = "--" + std::string(name);
  if (ambiguous) return "ambiguous option " + Quoted(out.shown) + ": give more of its name";
  if (out.rule == nullptr) return UnknownOption(out.shown);
  out.shown = "--" + std::string(out.rule->longName);
  if (eq != std::string_view::npos) out.value = std::string(body.substr(eq + 1));
  return std::nullopt;
}

// "-x" or "-xvalue". The message of the error, or nothing when the option is known.
std::optional<std::string> ReadShort(const std::string& arg, Spelled& out) {
  out.rule = FindShort(arg[1]);
  out.shown = arg.substr(0, 2);
  if (out.rule == nullptr) return UnknownOption(out.shown);
  if (arg.size() > 2) out.value = arg.substr(2);
  return std::nullopt;
}

// One argument that must be an option. The message of the error, or nothing when it is one.
std::optional<std::string> ReadOption(const std::string& arg, Spelled& out) {
  if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') return ReadLong(arg, out);
  if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-') return ReadShort(arg, out);
  return UnexpectedArgument(arg);
}

// An option without a value: the finished parse for an error, --help or --version; nothing
// when its handler has set its field and the parse goes on.
std::optional<ParseResult> ApplyFlag(const Spelled& option, ParseResult& result) {
  const OptionRule& rule = *option.rule;
  if (option.value) {
    return Fail("option " + Named(option.shown, rule) + " takes no value, but got " +
                Quoted(*option.value));
  }
  if (std::strcmp(rule.longName, "help") == 0) {
    result.status = ParseStatus::kHelp;
    return result;
  }
  if (std::strcmp(rule.longName, "version") == 0) {
    result.status = ParseStatus::kVersion;
    return result;
  }
  rule.handler("", result.options);
  return std::nullopt;
}

// An option's value, attached or the next argument (advancing i), handed to its handler. The
// message of an error, or nothing.
std::optional<std::string> ApplyValue(Spelled& option, const std::vector<std::string>& args,
                                      std::size_t& i, BatchOptions& options) {
  const OptionRule& rule = *option.rule;
  if (!option.value) {
    if (i + 1 >= args.size()) {
      return "option " + Named(option.shown, rule) + " needs a value: " + rule.accepted;
    }
    option.value = args[++i];
  }
  if (!rule.handler(*option.value, options)) {
    return "invalid value " + Quoted(*option.value) + " for option " + Named(option.shown, rule) +
           ": expected " + rule.accepted;
  }
  return std::nullopt;
}

// Where the parse stands between two arguments.
struct Cursor {
  bool merge = false;
  bool optionsEnded = false;  // after "--"
};

// args[i] when it is no option: a file to merge, or the "--" that ends the options. True when
// it was one, with `error` set when it is refused.
bool TakePlain(const std::vector<std::string>& args, std::size_t i, Cursor& at,
               BatchOptions& options, std::optional<std::string>& error) {
  const std::string& arg = args[i];
  const bool isOption = arg.size() >= 2 && arg[0] == '-';
  if (at.merge && (at.optionsEnded || (!isOption && arg != "--"))) {
    if (arg.empty()) error = "an empty file name to merge";
    options.inputs.push_back(arg);
    return true;
  }
  if (arg != "--") return false;
  if (!at.merge && i + 1 < args.size()) error = UnexpectedArgument(args[i + 1]);
  at.optionsEnded = true;
  return true;
}

}  // namespace

std::optional<std::string> SetOption(std::string_view longName, std::string_view value,
                                     BatchOptions& options) {
  bool ambiguous = false;
  const OptionRule* rule = FindLong(longName, ambiguous);
  if (rule == nullptr || !rule->takesValue || rule->longName != longName) {
    return "no option of that name";
  }
  if (!rule->handler(value, options)) return std::string(rule->accepted);
  return std::nullopt;
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult result;
  BatchOptions& o = result.options;
  Cursor at;
  at.merge = o.merge = !args.empty() && args.front() == "merge";
  for (std::size_t i = at.merge ? 1 : 0; i < args.size(); ++i) {
    std::optional<std::string> error;
    if (TakePlain(args, i, at, o, error)) {
      if (error) return Fail(std::move(*error));
      if (at.optionsEnded && !at.merge) break;
      continue;
    }
    Spelled option;
    if (error = ReadOption(args[i], option); error) return Fail(std::move(*error));
    const OptionRule& rule = *option.rule;
    if (at.merge && !MergeTakes(rule)) {
      return Fail("option " + Named(option.shown, rule) +
                  " does not apply to 'merge': the shards' results hold the experiment");
    }
    if (!rule.takesValue) {
      if (std::optional<ParseResult> finished = ApplyFlag(option, result)) return *finished;
      continue;
    }
    if (error = ApplyValue(option, args, i, o); error) return Fail(std::move(*error));
  }
  return result;
}
