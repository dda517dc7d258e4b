// Seeded generator of bad and good command lines for the headless tool: option names in every
// form, values at and beyond their ranges, NaN and infinity spellings, empty values and junk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// kParser draws from the whole accepted ranges. kTool keeps every accepted workload small (few
// discs, seconds and runs, small images) and every file name inside the working folder or
// plainly unwritable, so a sample can be run through the real program quickly.
enum class ArgumentMode { kParser, kTool };

class ArgumentGenerator {
 public:
  ArgumentGenerator(uint64_t seed, ArgumentMode mode) : engine_(seed), mode_(mode) {}

  std::vector<std::string> Next() {
    std::vector<std::string> args;
    // The tool runs 300 s by default; a short run first, which later options may replace.
    if (mode_ == ArgumentMode::kTool) args.push_back("--seconds=" + ShortSeconds());
    const std::size_t options = Below(kMaxOptionsPerLine + 1);
    for (std::size_t i = 0; i < options; ++i) AddOption(args);
    if (Below(20) == 0) args.push_back(Junk());  // a stray word, or a value with no option
    return args;
  }

  // The one folder inside the tool's working folder: kTool names files in it (writable) and
  // names it as a file (a directory, so refused).
  static constexpr const char* kExistingFolder = "sub";

 private:
  static constexpr std::size_t kMaxOptionsPerLine = 6;

  struct Option {
    const char* longName;
    char shortName;  // '\0': none
    enum Kind { kInt, kReal, kSeed, kFormat, kDynamics, kPath, kSize, kFlag } kind;
  };

  static constexpr Option kOptions[] = {
      {"discs", 'n', Option::kInt},          {"radius", 'r', Option::kReal},
      {"length", 'L', Option::kReal},        {"group", 'k', Option::kInt},
      {"speed", 'v', Option::kReal},         {"seconds", 't', Option::kReal},
      {"seed", 's', Option::kSeed},          {"runs", '\0', Option::kInt},
      {"jobs", 'j', Option::kInt},           {"format", 'f', Option::kFormat},
      {"output", 'o', Option::kPath},        {"chart1", '\0', Option::kPath},
      {"chart2", '\0', Option::kPath},       {"chart-size", '\0', Option::kSize},
      {"progress", '\0', Option::kFlag},     {"no-progress", '\0', Option::kFlag},
      {"help", 'h', Option::kFlag},          {"version", '\0', Option::kFlag},
      {"dynamics", '\0', Option::kDynamics}, {"threads", '\0', Option::kInt},
  };

  // Rejected by every numeric option, or by most: signs, spellings of NaN and infinity,
  // overflow, underflow, hexadecimal, locale commas, spaces, empty.
  // clang-format off
  static constexpr const char* kBadNumbers[] = {
      "", "-1", "0", "-0", "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e999", "-1e999",
      "1e-400", "99999999999999999999", "-99999999999999999999", "18446744073709551616",
      "-9223372036854775809", "2147483648", "-2147483649", "0x10", "1,5", " 5", "5 ", "+", "-",
      ".", "e5", "1e", "--1", "++1", "1.5.5", "0.5x", "\t", "\u0661"};
  // clang-format on
  static constexpr const char* kBadSizes[] = {
      "",       "x",      "16x",           "x16",      "0x0",    "15x16",   "16x8193",
      "-16x16", "16x-16", "4294967312x16", "16X16x16", "16 x16", "nanxinf", "16x16.0"};
  static constexpr const char* kBadWords[] = {"",   "JSON", "xml",      "csv ",  "-",
                                              "--", "=",    "json=csv", "Exact", "step"};

  uint64_t Draw() { return engine_(); }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Draw() % n); }
  template <class T, std::size_t N>
  const T& Pick(const T (&pool)[N]) {
    return pool[Below(N)];
  }

  // A short word of letters and punctuation; for the tool, without digits, so that junk taken
  // as the value of a number can never ask for a long run.
  std::string Junk() {
    static constexpr char kChars[] = "abcxyzeE019-=.+_ ,\t";
    std::string s;
    const std::size_t n = Below(8);
    for (std::size_t i = 0; i < n; ++i) {
      const char c = kChars[Below(sizeof kChars - 1)];
      if (mode_ == ArgumentMode::kTool && c >= '0' && c <= '9') continue;
      s.push_back(c);
    }
    return s;
  }

  std::string ShortSeconds() {
    static constexpr const char* kShort[] = {"0.015", "0.5", "1", "2", "0.0076", "0.0075"};
    return Pick(kShort);
  }

  std::string Integer(const Option& o) {
    const std::string name = o.longName;
    if (mode_ == ArgumentMode::kTool) {
      // Small workloads only: few discs, runs and threads.
      if (name == "discs") return std::to_string(1 + Below(60));
      if (name == "runs") return std::to_string(1 + Below(3));
      if (name == "jobs") return std::to_string(1 + Below(4));
      if (name == "threads") return std::to_string(1 + Below(3));
      return std::to_string(1 + Below(100));  // group: its whole range is cheap
    }
    static constexpr const char* kEdges[] = {"1",    "2",     "100",   "101",    "1000",   "1024",
                                             "1025", "10000", "10001", "100000", "100001", "007"};
    return Below(2) == 0 ? Pick(kEdges) : std::to_string(Draw() % 200000);
  }

  std::string Real(const Option& o) {
    const std::string name = o.longName;
    if (mode_ == ArgumentMode::kTool && name == "seconds") return ShortSeconds();
    // Edges of the ranges, and the smallest reals, which a parser may accept although no run
    // can use them (an interval length of a denormal cuts the path forever).
    static constexpr const char* kEdges[] = {
        "0.49999", "0.5",   "100", "100.0000001", "1e2",   "+0.3", "4.9e-324", "1e-300",
        "1e-9",    "0.001", "1e6", "1e6.5",       "0.035", "1E-3", "5e-1",     "0.000999"};
    if (Below(2) == 0) return Pick(kEdges);
    return std::to_string(static_cast<double>(Draw() % 100000) / 1000.0);
  }

  std::string Path() {
    if (mode_ == ArgumentMode::kParser) return Below(4) == 0 ? "" : Junk() + ".out";
    static constexpr const char* kPaths[] = {"out.json",
                                             "r.csv",
                                             "c1.png",
                                             "c2.png",
                                             "",
                                             "/nonexistent-folder/x.json",
                                             ".",
                                             "/",
                                             "sub",
                                             "sub/",
                                             "sub/inner.png",
                                             "out.json/"};
    return Pick(kPaths);
  }

  std::string Value(const Option& o) {
    // One value in three is bad for the parser; the tool's sample takes fewer, so that more of
    // its lines are accepted and run.
    if (Below(mode_ == ArgumentMode::kTool ? 6 : 3) == 0) {
      return o.kind == Option::kSize ? Pick(kBadSizes)
             : (o.kind == Option::kFormat || o.kind == Option::kPath || o.kind == Option::kDynamics)
                 ? Pick(kBadWords)
                 : Pick(kBadNumbers);
    }
    switch (o.kind) {
      case Option::kInt:
        return Integer(o);
      case Option::kReal:
        return Real(o);
      case Option::kSeed:
        return Below(2) == 0 ? "18446744073709551615" : std::to_string(Draw());
      case Option::kFormat:
        return Below(2) == 0 ? "json" : "csv";
      case Option::kDynamics:
        return Below(2) == 0 ? "stepped" : "exact";
      case Option::kPath:
        return Path();
      case Option::kSize: {
        const std::size_t limit = mode_ == ArgumentMode::kTool ? 200 : 9000;
        return std::to_string(Below(limit)) + (Below(2) == 0 ? "x" : "X") +
               std::to_string(Below(limit));
      }
      case Option::kFlag:
        break;
    }
    return "";
  }

  void AddOption(std::vector<std::string>& args) {
    const Option& o = Pick(kOptions);
    // Information options end the parse; keep them rare so that most lines reach the values.
    const std::string name = o.longName;
    if ((name == "help" || name == "version") && Below(10) != 0) return;
    const std::string full = "--" + name;
    switch (Below(12)) {
      case 0:  // an unknown, ambiguous or malformed name
        args.push_back(Pick({"--bogus", "-x", "--c", "--chart", "--", "-", "---discs", "--=5",
                             "--no", "-nn", "--DISCS"}));
        break;
      case 1:  // an abbreviation of the long name
        args.push_back(full.substr(0, 3 + Below(name.size())));
        if (o.kind != Option::kFlag) args.push_back(Value(o));
        break;
      case 2:  // "--name=value", a flag given a value, or an empty value
      case 3:
        args.push_back(full + "=" + Value(o));
        break;
      case 4:  // attached to the short name
        if (o.shortName != '\0') {
          args.push_back(std::string("-") + o.shortName + Value(o));
          break;
        }
        [[fallthrough]];
      case 5:  // the value missing: at the end, or the next option taken as the value
        args.push_back(o.shortName != '\0' && Below(2) == 0 ? std::string("-") + o.shortName
                                                            : full);
        break;
      default:  // the ordinary "--name value" or "-x value"
        args.push_back(o.shortName != '\0' && Below(2) == 0 ? std::string("-") + o.shortName
                                                            : full);
        if (o.kind != Option::kFlag) args.push_back(Value(o));
        break;
    }
  }

  std::mt19937_64 engine_;  // fully specified by the standard, so a seed gives the same lines
  ArgumentMode mode_;
};
