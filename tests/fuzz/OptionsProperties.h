// What every parse of the headless tool's command line must give, whatever the arguments:
// accepted values inside the documented ranges, errors as one message naming the tool.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "batch/Options.h"

namespace options_properties {

inline bool AnyStartsWith(const std::vector<std::string>& args, const char* prefix) {
  for (const std::string& a : args) {
    if (a.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

inline bool AnyContains(const std::vector<std::string>& args, const std::string& part) {
  for (const std::string& a : args) {
    if (a.find(part) != std::string::npos) return true;
  }
  return false;
}

inline bool RealIn(double v, double low, bool lowOpen, double high, bool highOpen) {
  if (!std::isfinite(v)) return false;
  if (lowOpen ? !(v > low) : !(v >= low)) return false;
  return highOpen ? v < high : v <= high;
}

}  // namespace options_properties

// Empty when the result keeps every promise for these arguments, else the first broken one.
inline std::string BrokenParsePromise(const std::vector<std::string>& args, const ParseResult& r) {
  using namespace options_properties;
  const BatchOptions& o = r.options;
  switch (r.status) {
    case ParseStatus::kError: {
      const std::string prefix = "freepath-batch: ";
      if (r.error.rfind(prefix, 0) != 0 || r.error.size() <= prefix.size())
        return "error message without the tool's name: " + r.error;
      return "";
    }
    // Only a spelling of the option itself stops the parse for help or version.
    case ParseStatus::kHelp:
      return AnyStartsWith(args, "-h") || AnyStartsWith(args, "--h") ? "" : "help without -h";
    case ParseStatus::kVersion:
      return AnyStartsWith(args, "--v") ? "" : "version without --version";
    case ParseStatus::kRun:
      break;
    default:
      return "status outside its four values";
  }
  if (!r.error.empty()) return "an accepted line carries an error: " + r.error;
  if (o.discs < kMinDiscs || o.discs > kMaxDiscs) return "discs out of range";
  if (!RealIn(o.radius, 0, true, kMaxRadiusExclusive, true)) return "radius out of range";
  if (!RealIn(o.length, kMinLength, false, kMaxLength, false)) return "length out of range";
  if (o.group < kMinGroup || o.group > kMaxGroup) return "group out of range";
  if (!RealIn(o.speed, 0, true, kMaxSpeed, false)) return "speed out of range";
  if (!RealIn(o.seconds, 0, true, kMaxSeconds, false)) return "seconds out of range";
  if (o.runs < kMinRuns || o.runs > kMaxRuns) return "runs out of range";
  if (o.jobs && (*o.jobs < kMinJobs || *o.jobs > kMaxJobs)) return "jobs out of range";
  if (o.format != OutputFormat::kJson && o.format != OutputFormat::kCsv) return "bad format";
  if (o.chartSize) {
    const ChartSize s = *o.chartSize;
    if (s.width < kMinChartSide || s.width > kMaxChartSide || s.height < kMinChartSide ||
        s.height > kMaxChartSide)
      return "chart size out of range";
  }
  // A file name is taken from the arguments as written, never made up or cut.
  for (const std::string* path : {&o.output, &o.chart1, &o.chart2}) {
    if (!path->empty() && !AnyContains(args, *path)) return "file name not in the arguments";
  }
  return "";
}
