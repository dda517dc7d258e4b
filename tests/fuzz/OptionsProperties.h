// What every parse of the headless tool's command line must give, whatever the arguments:
// accepted values inside the documented ranges, no documented value rejected, errors as one
// message naming the tool.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdlib>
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

inline bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

inline std::string WithoutLeadingZeros(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// A decimal integer written with digits only is in [low, high].
inline bool DigitsIn(const std::string& text, long long low, long long high) {
  if (!AllDigits(text)) return false;
  const std::string digits = WithoutLeadingZeros(text);
  if (digits.size() > 18) return false;  // beyond every documented bound, and beyond long long
  const long long v = std::stoll(digits);
  return v >= low && v <= high;
}

// The notation the help documents for reals: an optional plus, digits, an optional dot with
// more digits, an optional exponent. The value is read independently of the parser.
inline bool PlainRealIn(const std::string& text, double low, bool lowOpen, double high,
                        bool highOpen) {
  std::size_t i = text.empty() || text[0] != '+' ? 0 : 1;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i > from;
  };
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits();
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != text.size()) return false;
  return RealIn(std::strtod(text.c_str(), nullptr), low, lowOpen, high, highOpen);
}

// Whether the help promises that option `name` (its long name) takes `value`.
inline bool DocumentedValue(const std::string& name, const std::string& value) {
  if (name == "discs") return DigitsIn(value, kMinDiscs, kMaxDiscs);
  if (name == "radius") return PlainRealIn(value, 0, true, kMaxRadiusExclusive, true);
  if (name == "length") return PlainRealIn(value, kMinLength, false, kMaxLength, false);
  if (name == "group") return DigitsIn(value, kMinGroup, kMaxGroup);
  if (name == "speed") return PlainRealIn(value, 0, true, kMaxSpeed, false);
  if (name == "seconds") {
    // And at least one step: T / 0.015 rounded to the nearest (halves to even) is 1 or more.
    return PlainRealIn(value, 0, true, kMaxSeconds, false) &&
           std::nearbyint(std::strtod(value.c_str(), nullptr) / 0.015) >= 1;
  }
  if (name == "seed") {
    if (!AllDigits(value)) return false;
    const std::string digits = WithoutLeadingZeros(value);
    const std::string largest = "18446744073709551615";
    return digits.size() < largest.size() || (digits.size() == largest.size() && digits <= largest);
  }
  if (name == "runs") return DigitsIn(value, kMinRuns, kMaxRuns);
  if (name == "jobs") return DigitsIn(value, kMinJobs, kMaxJobs);
  if (name == "threads") return DigitsIn(value, kMinThreads, kMaxThreads);
  if (name == "format") return value == "json" || value == "csv";
  if (name == "dynamics") return value == "stepped" || value == "exact";
  if (name == "output") return !value.empty();
  if (name == "chart1" || name == "chart2") {
    // A chart's name ends in .png (any case) or has no extension in its last part.
    const std::string base =
        value.substr(value.rfind('/') == std::string::npos ? 0 : value.rfind('/') + 1);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0) return !value.empty();
    std::string ext = base.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png";
  }
  if (name == "chart-size") {
    const std::size_t x = value.find_first_of("xX");
    return x != std::string::npos && DigitsIn(value.substr(0, x), kMinChartSide, kMaxChartSide) &&
           DigitsIn(value.substr(x + 1), kMinChartSide, kMaxChartSide);
  }
  return false;
}

constexpr const char* kInvalidValueHead = "freepath-batch: invalid value '";

// The value and the option's long name of a message that starts with kInvalidValueHead; false
// when the message does not name them. It ends with the option and what it accepts, which hold
// no quote followed by " for option ", so the last such piece ends the value whatever it holds.
inline bool RejectedValue(const std::string& error, std::string& value, std::string& name) {
  const std::string head = kInvalidValueHead;
  const std::string middle = "' for option ";
  const std::size_t at = error.rfind(middle);
  if (at == std::string::npos || at < head.size()) return false;
  value = error.substr(head.size(), at - head.size());
  const std::size_t dashes = error.find("--", at + middle.size());
  if (dashes == std::string::npos) return false;
  const std::size_t end = error.find_first_of("')", dashes);
  if (end == std::string::npos) return false;
  name = error.substr(dashes + 2, end - dashes - 2);
  return true;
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
      if (r.error.rfind(kInvalidValueHead, 0) != 0) return "";
      std::string value;
      std::string name;
      if (!RejectedValue(r.error, value, name))
        return "a rejected value without its option: " + r.error;
      if (DocumentedValue(name, value))
        return "a value inside the documented range rejected: " + r.error;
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
  if (o.threads && (*o.threads < kMinThreads || *o.threads > kMaxThreads)) {
    return "threads out of range";
  }
  if (o.format != OutputFormat::kJson && o.format != OutputFormat::kCsv) return "bad format";
  if (o.dynamics != Dynamics::kStepped && o.dynamics != Dynamics::kExact) return "bad dynamics";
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
