// Command line of the headless tool: accepted forms, rejected values and their messages.
#include "batch/Options.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "RejectedArguments.h"
#include "batch/Runner.h"

namespace {

class RejectedArguments : public ::testing::TestWithParam<rejected::Case> {};

TEST_P(RejectedArguments, NameOptionValueAndAcceptedSet) {
  const rejected::Case& c = GetParam();
  const ParseResult r = ParseOptions(c.args);
  if (c.stage == rejected::Stage::kFiles) {
    // Any non-empty file name parses; the program refuses it when it checks its files.
    EXPECT_EQ(r.status, ParseStatus::kRun) << r.error;
    return;
  }
  // This must stop the test, as the checks below read a message that only a refused list has to
  // carry.
  ASSERT_EQ(r.status, ParseStatus::kError);
  EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(r.error.rfind("freepath-batch: ", 0), 0u) << r.error;
  // The pieces may stand anywhere in the message and in any order, so its wording can change as
  // long as they all stay in it.
  for (const std::string& m : c.mentions) {
    EXPECT_NE(r.error.find(m), std::string::npos) << "'" << m << "' missing in: " << r.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RejectedArguments, ::testing::ValuesIn(rejected::Cases()),
                         rejected::CaseName);

// Each accepted form of each option reaches its field, at the edges of the accepted ranges.
struct GoodCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<std::string> args;
  // A plain function pointer, so the lambdas in the table cannot capture anything: the expected
  // value is written out in each check.
  bool (*check)(const BatchOptions&);
};

// GoogleTest finds this by its name and argument type and shows the case by its name. Without it a
// failure would print the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) {
  *os << c.name;
}

class AcceptedArguments : public ::testing::TestWithParam<GoodCase> {};

TEST_P(AcceptedArguments, ReachTheirField) {
  const GoodCase& c = GetParam();
  const ParseResult r = ParseOptions(c.args);
  // The check reads the options, which mean something only after a successful parse, so a refused
  // list ends the test here with its message.
  ASSERT_EQ(r.status, ParseStatus::kRun) << r.error;
  EXPECT_TRUE(c.check(r.options));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedArguments,
    ::testing::Values(
        GoodCase{"Defaults",
                 {},
                 [](const BatchOptions& o) {
                   // The end-to-end tests rely on these defaults too: their reference runs pass
                   // radius 0.035, length 0.3, group 2 and speed 1 by hand. A default changed here
                   // must be changed there as well.
                   return o.discs == 100 && o.radius == 0.035 && o.length == 0.3 && o.group == 2 &&
                          o.speed == 1 && o.seconds == 300 && !o.seed && o.runs == 1 && !o.jobs &&
                          o.format == OutputFormat::kJson && o.output.empty() && o.chart1.empty() &&
                          o.chart2.empty() && !o.chartSize && !o.progress &&
                          o.dynamics == Dynamics::kStepped;
                 }},
        GoodCase{
            "SeparateValue", {"--discs", "1"}, [](const BatchOptions& o) { return o.discs == 1; }},
        GoodCase{"EqualsValue",
                 {"--discs=100000"},
                 [](const BatchOptions& o) { return o.discs == 100000; }},
        GoodCase{"ShortAttached", {"-n7"}, [](const BatchOptions& o) { return o.discs == 7; }},
        GoodCase{"LongPrefix", {"--disc", "9"}, [](const BatchOptions& o) { return o.discs == 9; }},
        GoodCase{"LastWins",
                 {"-n", "3", "--discs", "4"},
                 [](const BatchOptions& o) { return o.discs == 4; }},
        // An open lower end of 0 takes the smallest positive double, a subnormal.
        GoodCase{"RadiusSmallest",
                 {"-r", "4.9e-324"},
                 [](const BatchOptions& o) {
                   // The text rounds to the smallest subnormal, about 4.94e-324. Some conversions,
                   // strtod among them, may report a range error for such a value, and a parser
                   // that took the report for a failure would refuse a radius inside the open
                   // range.
                   return o.radius == std::numeric_limits<double>::denorm_min();
                 }},
        GoodCase{"RadiusJustBelowHalf",
                 {"-r", "0.49999"},
                 [](const BatchOptions& o) { return o.radius == 0.49999; }},
        GoodCase{"LengthAtMinimum",
                 {"-L", "0.001"},
                 [](const BatchOptions& o) { return o.length == 0.001; }},
        GoodCase{"LengthAtMaximum",
                 {"-L", "100"},
                 [](const BatchOptions& o) { return o.length == 100; }},
        GoodCase{"LengthPlusSign",
                 {"-L", "+0.5"},
                 [](const BatchOptions& o) { return o.length == 0.5; }},
        GoodCase{"GroupAtMinimum", {"-k", "1"}, [](const BatchOptions& o) { return o.group == 1; }},
        GoodCase{
            "GroupBounds", {"-k", "100"}, [](const BatchOptions& o) { return o.group == 100; }},
        GoodCase{"SpeedSmallest",
                 {"-v", "4.9e-324"},
                 [](const BatchOptions& o) {
                   return o.speed == std::numeric_limits<double>::denorm_min();
                 }},
        GoodCase{
            "SpeedExponent", {"--speed=1e2"}, [](const BatchOptions& o) { return o.speed == 100; }},
        GoodCase{"SecondsOfOneStep",
                 {"-t", "0.0076"},
                 [](const BatchOptions& o) { return o.seconds == 0.0076; }},
        GoodCase{"SecondsAtMaximum",
                 {"-t", "1e6"},
                 [](const BatchOptions& o) { return o.seconds == 1e6; }},
        GoodCase{"SeedLargest",
                 {"--seed", "18446744073709551615"},
                 [](const BatchOptions& o) { return o.seed == 18446744073709551615ull; }},
        GoodCase{"SeedZero", {"-s0"}, [](const BatchOptions& o) { return o.seed == 0u; }},
        GoodCase{"RunsAndJobsAtMinimum",
                 {"--runs", "1", "-j", "1"},
                 [](const BatchOptions& o) { return o.runs == 1 && o.jobs == 1; }},
        GoodCase{"RunsAndJobs",
                 {"--runs", "10000", "-j", "1024"},
                 [](const BatchOptions& o) { return o.runs == 10000 && o.jobs == 1024; }},
        GoodCase{"ThreadsEdges",
                 {"--threads", "1", "--threads=256"},
                 [](const BatchOptions& o) { return o.threads == 256; }},
        GoodCase{"Csv",
                 {"-f", "csv"},
                 [](const BatchOptions& o) { return o.format == OutputFormat::kCsv; }},
        GoodCase{"Files",
                 {"-o", "r.json", "--chart1", "a.png", "--chart2=b.png"},
                 [](const BatchOptions& o) {
                   // The three names differ and use both ways of giving a value, so a name that
                   // landed in another option's field would show.
                   return o.output == "r.json" && o.chart1 == "a.png" && o.chart2 == "b.png";
                 }},
        GoodCase{"ChartSizeEdges",
                 {"--chart-size", "16x8192"},
                 [](const BatchOptions& o) {
                   // The number before the x is the width. The two edges differ, so swapped sides
                   // would fail, and the next case turns them round so that each side is tried at
                   // both its smallest and its largest value.
                   return o.chartSize && o.chartSize->width == 16 && o.chartSize->height == 8192;
                 }},
        GoodCase{"ChartSizeOtherEdges",
                 {"--chart-size", "8192x16"},
                 [](const BatchOptions& o) {
                   return o.chartSize && o.chartSize->width == 8192 && o.chartSize->height == 16;
                 }},
        GoodCase{"ProgressOffThenOn",
                 {"--no-progress", "--progress"},
                 [](const BatchOptions& o) { return o.progress == true; }},
        GoodCase{"NoProgress",
                 {"--no-progress"},
                 [](const BatchOptions& o) { return o.progress == false; }},
        GoodCase{"DynamicsExact",
                 {"--dynamics", "exact"},
                 [](const BatchOptions& o) { return o.dynamics == Dynamics::kExact; }},
        GoodCase{"DynamicsSteppedLastWins",
                 {"--dynamics=exact", "--dyn", "stepped"},
                 [](const BatchOptions& o) { return o.dynamics == Dynamics::kStepped; }},
        GoodCase{"DoubleDashEnds",
                 {"-n", "5", "--"},
                 [](const BatchOptions& o) { return o.discs == 5; }},
        GoodCase{"ShardOfAStudy",
                 {"--first-run", "1000000000000000", "--runs=1000000000", "--bin-width", "0.0001"},
                 [](const BatchOptions& o) {
                   // The first run does not fit into 32 bits, so a narrower field on its way would
                   // change it. It is still below 2^53, about 9.007e15, and the run count is below
                   // the 32-bit signed limit of 2147483647.
                   return o.firstRun == 1000000000000000U && o.runs == 1000000000 &&
                          o.binWidth == 0.0001 && !o.merge && !o.strict;
                 }},
        GoodCase{"BinWidthAtMaximumAndStrict",
                 {"--bin-width=100", "--strict"},
                 [](const BatchOptions& o) { return o.binWidth == 100 && o.strict; }},
        GoodCase{"ChartNamesWithoutExtensionOrInUpperCase",
                 {"--chart1", "/dev/fd/3", "--chart2", "dir.d/C2.PNG", "-o", "-"},
                 [](const BatchOptions& o) {
                   // A chart name need not end in .png, the extension may be in capitals, and "-"
                   // reaches the field as it was written.
                   return o.chart1 == "/dev/fd/3" && o.chart2 == "dir.d/C2.PNG" && o.output == "-";
                 }},
        GoodCase{"ChartToStandardOutput",
                 {"--chart1", "-"},
                 [](const BatchOptions& o) { return o.chart1 == "-"; }},
        GoodCase{"MergeFilesAmongOutputOptions",
                 {"merge", "a.json", "-o", "m.json", "b.json", "-f", "csv", "--", "-c.json"},
                 [](const BatchOptions& o) {
                   // The inputs keep their order although options stand between them. After "--"
                   // even a name that starts with a dash is a file, so "-c.json" is not read as an
                   // option.
                   return o.merge && o.output == "m.json" && o.format == OutputFormat::kCsv &&
                          o.inputs == std::vector<std::string>{"a.json", "b.json", "-c.json"};
                 }},
        GoodCase{"MergeAsAValueIsNoCommand",
                 {"-o", "merge"},
                 [](const BatchOptions& o) { return !o.merge && o.output == "merge"; }}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

// The first of these options decides. "--bogus" after "-h" is never reached, so it raises no
// error, and valid options before "--version" do not hold it back.
TEST(InformationOptions, HelpAndVersionStopParsing) {
  EXPECT_EQ(ParseOptions({"--help"}).status, ParseStatus::kHelp);
  EXPECT_EQ(ParseOptions({"-h", "--bogus"}).status, ParseStatus::kHelp);
  EXPECT_EQ(ParseOptions({"-n", "5", "--version"}).status, ParseStatus::kVersion);
}

TEST(InformationOptions, HelpNamesEveryOptionWithItsRange) {
  const std::string help = HelpText();
  // Each piece only has to occur somewhere in the text, and the ranges are written out here by
  // hand. A limit changed in the parser must be changed in the help and in this list.
  for (const char* piece :
       {"--discs",           "--radius",   "--length",  "--group",       "--speed",
        "--seconds",         "--seed",     "--runs",    "--jobs",        "--format",
        "--output",          "--chart1",   "--chart2",  "--chart-size",  "--progress",
        "--no-progress",     "--help",     "--version", "1 to 10000000", "0 < R < 0.5",
        "0.001 <= L <= 100", "1 to 10000", "1 to 1024", "441x162",       "545x162",
        "Examples:",         "--dynamics", "exact",     "--threads",     "1 to 256"}) {
    EXPECT_NE(help.find(piece), std::string::npos) << piece;
  }
}

// A time in seconds and the number of 15 ms steps expected for it.
struct StepCase {
  double seconds;
  int64_t steps;
};

class Steps : public ::testing::TestWithParam<StepCase> {};

// Seconds over 15 ms, to the nearest step; a half goes to the even neighbour.
TEST_P(Steps, NearestWithHalvesToEven) {
  // 1 s is 66.67 steps and gives 67, and 0.005 s is a third of a step and gives 0. The halves are
  // 0.0075 s (0.5 to 0), 0.0225 s (1.5 to 2), 0.0375 s (2.5 to 2) and 0.0525 s (3.5 to 4).
  EXPECT_EQ(StepCount(GetParam().seconds), GetParam().steps);
}

// The halves are needed together: rounding them up would turn 2.5 into 3, and rounding them down
// would turn 1.5 into 1. The last case, a million seconds, is the longest time accepted.
INSTANTIATE_TEST_SUITE_P(Table, Steps,
                         ::testing::Values(StepCase{300, 20000}, StepCase{1, 67},
                                           StepCase{0.005, 0}, StepCase{0.0075, 0},
                                           StepCase{0.0225, 2}, StepCase{0.0375, 2},
                                           StepCase{0.0525, 4}, StepCase{1e6, 66666667}));

}  // namespace
