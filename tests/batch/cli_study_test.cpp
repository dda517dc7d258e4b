// A study cut into shards and merged again: equal to one run of it all, or refused with exit 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliHarness.h"

namespace {

using namespace cli;
namespace fs = std::filesystem;

// A short study with bins fixed, so that every shard bins its path lengths as the whole does.
// Slow enough that the step raises no warning: a merge's standard error stays empty.
const std::vector<std::string> kStudy{"-n",  "40", "-t", "3",           "-v",
                                      "0.3", "-s", "41", "--bin-width", "0.05"};

struct Shard {
  int first;
  int runs;
  int jobs;
};

// Runs one shard of kStudy (with `extra` options) into `path`; fails the test when it fails.
void RunShard(const Shard& s, const std::string& path, const std::vector<std::string>& extra = {}) {
  const Outcome o = RunTool(Join(
      Join(kStudy, extra), {"--first-run", std::to_string(s.first), "--runs",
                            std::to_string(s.runs), "-j", std::to_string(s.jobs), "-o", path}));
  ASSERT_EQ(o.status, 0) << o.err;
}

struct ShardingCase {
  const char* name;
  std::vector<Shard> shards;  // together runs 0 to 8, in any order
  std::vector<std::string> format;
};

void PrintTo(const ShardingCase& c, std::ostream* os) {
  *os << c.name;
}

class Shardings : public ::testing::TestWithParam<ShardingCase> {};

TEST_P(Shardings, MergeEqualsTheSingleRunByteForByte) {
  const ShardingCase& c = GetParam();
  TempDir dir;
  const Outcome whole = RunTool(Join(Join(kStudy, c.format), {"--runs", "9", "-j", "3"}));
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::vector<std::string> merge{"merge"};
  for (std::size_t i = 0; i < c.shards.size(); ++i) {
    const std::string path = dir.path() / ("shard" + std::to_string(i) + ".json");
    RunShard(c.shards[i], path);
    merge.push_back(path);
  }
  const Outcome merged = RunTool(Join(merge, c.format));
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_TRUE(merged.err.empty()) << merged.err;
  EXPECT_EQ(merged.out, whole.out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Shardings,
    ::testing::Values(ShardingCase{"One", {{0, 9, 2}}, {}},
                      ShardingCase{"TwoUneven", {{0, 2, 1}, {2, 7, 4}}, {}},
                      ShardingCase{
                          "FourOutOfOrder", {{6, 3, 2}, {0, 1, 1}, {3, 3, 3}, {1, 2, 8}}, {}},
                      ShardingCase{"NineSingleRuns",
                                   {{0, 1, 1},
                                    {1, 1, 1},
                                    {2, 1, 1},
                                    {3, 1, 1},
                                    {4, 1, 1},
                                    {5, 1, 1},
                                    {6, 1, 1},
                                    {7, 1, 1},
                                    {8, 1, 1}},
                                   {}},
                      ShardingCase{"ThreeAsCsv", {{0, 3, 2}, {3, 3, 1}, {6, 3, 3}}, {"-f", "csv"}}),
    [](const ::testing::TestParamInfo<ShardingCase>& info) {
      return std::string(info.param.name);
    });

// Merged results merge again: a study can be put together in stages.
TEST(Merge, OfMergedShardsEqualsTheSingleRun) {
  TempDir dir;
  RunShard({0, 2, 1}, dir / "a.json");
  RunShard({2, 2, 2}, dir / "b.json");
  RunShard({4, 1, 1}, dir / "c.json");
  ASSERT_EQ(RunTool({"merge", dir / "a.json", dir / "b.json", "-o", dir / "ab.json"}).status, 0);
  const Outcome staged = RunTool({"merge", dir / "c.json", dir / "ab.json"});
  const Outcome whole = RunTool(Join(kStudy, {"--runs", "5"}));
  ASSERT_EQ(staged.status, 0) << staged.err;
  EXPECT_EQ(staged.out, whole.out);
}

// A merge draws the charts of the whole study, as the single run draws them.
TEST(Merge, DrawsTheChartsOfTheSingleRun) {
  TempDir dir;
  RunShard({0, 2, 1}, dir / "a.json");
  RunShard({2, 3, 2}, dir / "b.json");
  const Outcome merged = RunTool({"merge", dir / "a.json", dir / "b.json", "-o", dir / "m.json",
                                  "--chart1", dir / "m1.png", "--chart2", dir / "m2.png"});
  const Outcome whole = RunTool(Join(kStudy, {"--runs", "5", "-o", dir / "w.json", "--chart1",
                                              dir / "w1.png", "--chart2", dir / "w2.png"}));
  ASSERT_EQ(merged.status, 0) << merged.err;
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(ReadFile(dir / "m.json"), ReadFile(dir / "w.json"));
  EXPECT_EQ(ReadFile(dir / "m1.png"), ReadFile(dir / "w1.png"));
  EXPECT_EQ(ReadFile(dir / "m2.png"), ReadFile(dir / "w2.png"));
  EXPECT_GT(ReadFile(dir / "m2.png").size(), 100U);
}

// The rising width of each shard depends on its own longest group, so shards binned without
// --bin-width rarely agree, and are refused rather than merged into bins that one run of them
// all would not give.
TEST(Merge, OfRisingWidthsThatDifferIsRefused) {
  TempDir dir;
  const std::vector<std::string> rising{"-n", "40", "-t", "20", "-s", "41"};
  const Outcome a = RunTool(Join(rising, {"--runs", "1", "-o", dir / "a.json"}));
  const Outcome b = RunTool(Join(rising, {"--first-run", "1", "-o", dir / "b.json"}));
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  ASSERT_NE(ParseJson(ReadFile(dir / "a.json"))["bin_width"].toDouble(),
            ParseJson(ReadFile(dir / "b.json"))["bin_width"].toDouble())
      << "the two seeds were chosen for different longest groups";
  const Outcome m = RunTool({"merge", dir / "a.json", dir / "b.json"});
  EXPECT_EQ(m.status, 2);
  EXPECT_NE(m.err.find("--bin-width"), std::string::npos) << m.err;
}

// The study's run index and seed are exact integers however far into the study a shard is.
TEST(Merge, ShardFarIntoAStudyKeepsExactSeeds) {
  const Outcome o = RunTool({"-n", "5", "-t", "0.3", "-s", "18446744073709551610", "--first-run",
                             "999999998", "--runs", "2"});
  ASSERT_EQ(o.status, 0) << o.err;
  // 18446744073709551610 + 999999998 wraps modulo 2^64 to 999999992.
  EXPECT_NE(o.out.find("\"first_seed\": 999999992,\n  \"last_seed\": 999999993,"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("\"first_run\": 999999998, \"runs\": 2"), std::string::npos);
  EXPECT_NE(o.out.find("\"seed\": 18446744073709551610"), std::string::npos);
}

// ---- refused merges ----

enum class Fault {
  kOverlap,         // runs 0-2 and 2-4
  kGap,             // runs 0-2 and 4
  kSameFileTwice,   // runs 0-2 given twice
  kParameter,       // the second shard has another radius
  kSeed,            // the second shard has another seed
  kBinWidth,        // the second shard has another --bin-width
  kRisingAndFixed,  // the second shard has the rising width
  kForeign,         // the second file is some other JSON
  kTruncated,       // the second file is cut short
  kCsv,             // the second file is this tool's CSV
  kMissing,         // the second file does not exist
  kNone             // no file at all
};

struct RefusedCase {
  const char* name;
  Fault fault;
  std::vector<std::string> says;  // pieces of the message; "@a" and "@b" name the two files
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedMerge : public ::testing::TestWithParam<RefusedCase> {};

// Writes the second file of the case into `b`.
void MakeSecond(Fault fault, const std::string& a, const std::string& b) {
  switch (fault) {
    case Fault::kOverlap:
      RunShard({2, 3, 1}, b);
      break;
    case Fault::kGap:
      RunShard({4, 1, 1}, b);
      break;
    case Fault::kSameFileTwice:
      fs::copy_file(a, b);
      break;
    case Fault::kParameter:
      RunShard({3, 2, 1}, b, {"-r", "0.03"});
      break;
    case Fault::kSeed:
      RunShard({3, 2, 1}, b, {"-s", "42"});
      break;
    case Fault::kBinWidth:
      RunShard({3, 2, 1}, b, {"--bin-width", "0.06"});
      break;
    case Fault::kRisingAndFixed: {
      const Outcome o =
          RunTool({"-n", "40", "-t", "3", "-v", "0.3", "-s", "41", "--first-run", "3", "-o", b});
      ASSERT_EQ(o.status, 0) << o.err;
      break;
    }
    case Fault::kForeign:
      std::ofstream(b) << "{\"parameters\": {\"discs\": 40}, \"seeds\": [44]}\n";
      break;
    case Fault::kTruncated: {
      const std::string whole = ReadFile(a);
      std::ofstream(b) << whole.substr(0, whole.size() / 2);
      break;
    }
    case Fault::kCsv:
      RunShard({3, 2, 1}, b, {"-f", "csv"});
      break;
    case Fault::kMissing:
    case Fault::kNone:
      break;
  }
}

std::string Named(const std::string& piece, const std::string& a, const std::string& b) {
  if (piece == "@a") return "'" + a + "'";
  if (piece == "@b") return "'" + b + "'";
  return piece;
}

TEST_P(RefusedMerge, ExitsTwoNamingTheFilesAndWritesNothing) {
  const RefusedCase& c = GetParam();
  TempDir dir;
  const std::string a = dir / "a.json";
  const std::string b = dir / "b.json";
  RunShard({0, 3, 2}, a);
  MakeSecond(c.fault, a, b);
  const std::string out = dir / "merged.json";
  std::vector<std::string> args{"merge"};
  if (c.fault != Fault::kNone) args = Join(args, {a, b});
  const Outcome o = RunTool(Join(args, {"-o", out}));
  EXPECT_EQ(o.status, 2) << o.err;
  for (const std::string& piece : c.says) {
    EXPECT_NE(o.err.find(Named(piece, a, b)), std::string::npos) << piece << " in " << o.err;
  }
  EXPECT_FALSE(fs::exists(out)) << "a refused merge writes nothing";
  EXPECT_TRUE(o.out.empty()) << o.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedMerge,
    ::testing::Values(
        RefusedCase{"Overlap", Fault::kOverlap, {"runs 2 to 4 of", "@b", "overlap", "@a"}},
        RefusedCase{"Gap", Fault::kGap, {"runs 3 to 3 are in no file", "@a", "@b"}},
        RefusedCase{"SameFileTwice", Fault::kSameFileTwice, {"overlap", "@a", "@b"}},
        RefusedCase{"Parameter", Fault::kParameter, {"@b", "@a", "radius (0.035 vs 0.03)"}},
        RefusedCase{"Seed", Fault::kSeed, {"@b", "@a", "seed (41 vs 42)"}},
        RefusedCase{"BinWidth", Fault::kBinWidth, {"@b", "0.06", "@a", "0.05", "--bin-width"}},
        RefusedCase{"RisingAndFixed", Fault::kRisingAndFixed, {"@b", "(rising)", "@a"}},
        RefusedCase{"Foreign", Fault::kForeign, {"@b", "not a JSON result of freepath-batch"}},
        RefusedCase{"Truncated", Fault::kTruncated, {"@b", "not complete JSON"}},
        RefusedCase{"Csv", Fault::kCsv, {"@b", "not complete JSON"}},
        RefusedCase{"Missing", Fault::kMissing, {"cannot read", "@b"}},
        RefusedCase{"NoFile", Fault::kNone, {"nothing to merge"}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// ---- edited shards ----

// One change to the text of a real shard: the value after the first `after` is replaced by
// `value`, or an integer increased by N when `value` is "+=N".
struct Edit {
  std::string after;
  std::string value;
};

struct EditedCase {
  const char* name;
  std::vector<Edit> edits;
  std::vector<std::string> says;     // pieces of the message besides the file's name
  bool both = false;                 // edit a second shard of the study too and merge the two
  const char* file = "edited.json";  // a name of any other kind is checked by `says`
};

void PrintTo(const EditedCase& c, std::ostream* os) {
  *os << c.name;
}

// The end of the JSON value that starts at text[at]: a number, a word, a string or a list.
std::size_t ValueEnd(const std::string& text, std::size_t at) {
  if (text[at] == '"') return text.find('"', at + 1) + 1;
  if (text[at] == '[' || text[at] == '{') {
    int depth = 0;
    for (std::size_t i = at;; ++i) {
      if (text[i] == '[' || text[i] == '{') ++depth;
      if ((text[i] == ']' || text[i] == '}') && --depth == 0) return i + 1;
    }
  }
  return text.find_first_of(",}]\n", at);
}

// Applies the edits to the file at `path`; fails the test when an edit finds no place.
void ApplyEdits(const std::string& path, const std::vector<Edit>& edits) {
  std::string text = ReadFile(path);
  for (const Edit& e : edits) {
    const std::size_t key = text.find(e.after);
    ASSERT_NE(key, std::string::npos) << e.after;
    const std::size_t at = key + e.after.size();
    const std::size_t end = ValueEnd(text, at);
    std::string value = e.value;
    if (value.rfind("+=", 0) == 0) {
      value = std::to_string(std::stoll(text.substr(at, end - at)) + std::stoll(value.substr(2)));
    }
    text.replace(at, end - at, value);
  }
  std::ofstream(path, std::ios::binary) << text;
}

class EditedShard : public ::testing::TestWithParam<EditedCase> {};

// Whatever was changed in a shard, the merge refuses it in one line naming the file, before
// anything is written.
TEST_P(EditedShard, IsRefusedNamingTheFileWithNothingWritten) {
  const EditedCase& c = GetParam();
  TempDir dir;
  const std::string edited = dir / c.file;
  const std::string second = dir / "second.json";
  // Long enough that every histogram of the shard has rows to edit.
  const std::vector<std::string> longer{"-t", "30"};
  RunShard({0, 3, 2}, edited, longer);
  ApplyEdits(edited, c.edits);
  std::vector<std::string> args{"merge", edited};
  if (c.both) {
    RunShard({3, 3, 1}, second, longer);
    ApplyEdits(second, c.edits);
    args.push_back(second);
  }
  const std::string out = dir / "merged.json";
  const Outcome o = RunTool(Join(args, {"-o", out}));
  EXPECT_EQ(o.status, 2) << o.err;
  const std::vector<std::string> lines = Lines(o.err);
  ASSERT_EQ(lines.size(), 2U) << "one line and the usage hint: " << o.err;
  if (std::string(c.file) == "edited.json") {
    EXPECT_NE(lines[0].find("'" + edited + "'"), std::string::npos) << lines[0];
  }
  if (c.both) {
    EXPECT_NE(lines[0].find("'" + second + "'"), std::string::npos) << lines[0];
  }
  for (const std::string& piece : c.says) {
    EXPECT_NE(lines[0].find(piece), std::string::npos) << piece << " in " << lines[0];
  }
  EXPECT_EQ(lines[0].find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
  EXPECT_FALSE(fs::exists(out)) << "a refused merge writes nothing";
  EXPECT_TRUE(o.out.empty()) << o.out;
}

// The shard is runs 0 to 2 of kStudy: 40 discs of radius 0.035, 3 s in 200 steps, bins of 0.05.
const std::string kHuge = "+=5000000000000000000";  // twice of it is beyond 2^63 - 1
INSTANTIATE_TEST_SUITE_P(
    Table, EditedShard,
    ::testing::Values(
        // The runs and the tracer's points.
        EditedCase{"NoRunsButPoints", {{"\"runs\": ", "0"}}, {"damaged", "runs is 0"}},
        EditedCase{"FreePathsOneMore", {{"\"free_paths\": ", "+=1"}}, {"free_paths 55"}},
        EditedCase{"TracerPointsOneMore", {{"\"tracer_points\": ", "+=1"}}, {"tracer_points 58"}},
        // Parameters that the command line refuses, or a gas that cannot exist.
        EditedCase{"RadiusOfNoGas", {{"\"radius\": ", "0.9"}}, {"radius 0.9", "--radius"}},
        EditedCase{"RadiusNegative", {{"\"radius\": ", "-0.035"}}, {"radius -0.035", "0 < R"}},
        EditedCase{"RadiusZero", {{"\"radius\": ", "0"}}, {"radius 0 ", "--radius"}},
        EditedCase{"GasDenserThanPacking",
                   {{"\"discs\": ", "100000"}, {"\"radius\": ", "0.4"}},
                   {"impossible gas", "100000 discs"}},
        EditedCase{"LengthZero", {{"\"length\": ", "0"}}, {"length 0", "--length"}},
        EditedCase{"LengthHuge", {{"\"length\": ", "1e308"}}, {"length 1e308", "0.001 <= L"}},
        EditedCase{"SpeedZero", {{"\"speed\": ", "0"}}, {"speed 0", "--speed"}},
        EditedCase{"SpeedNegative", {{"\"speed\": ", "-5"}}, {"speed -5", "--speed"}},
        EditedCase{"SecondsZero", {{"\"seconds\": ", "0"}}, {"seconds 0", "--seconds"}},
        EditedCase{"StepsOneMore", {{"\"steps\": ", "+=1"}}, {"steps 2001", "2000 steps", "30 s"}},
        EditedCase{"GroupZero", {{"\"group\": ", "0"}}, {"group 0", "--group"}},
        EditedCase{"DynamicsUnknown", {{"\"dynamics\": ", "\"euler\""}}, {"'euler'", "--dynamics"}},
        EditedCase{"FirstRunBeyond",
                   {{"\"first_run\": ", "1000000000000001"}},
                   {"first_run 1000000000000001", "--first-run"}},
        EditedCase{"BinWidthZero",
                   {{"\"bin_width\": ", "0"}, {"\"fixed_bin_width\": ", "0"}},
                   {"fixed_bin_width 0", "--bin-width"}},
        EditedCase{"BinWidthNegative",
                   {{"\"bin_width\": ", "-0.05"}, {"\"fixed_bin_width\": ", "-0.05"}},
                   {"fixed_bin_width -0.05", "--bin-width"}},
        EditedCase{"RisingBinWidthZero",
                   {{"\"bin_width\": ", "0"}, {"\"fixed_bin_width\": ", "null"}},
                   {"bin_width 0", "rising width"}},
        // Integer keys hold integers, and nothing counts below zero.
        EditedCase{"DiscsReal", {{"\"discs\": ", "50.7"}}, {"discs 50.7", "--discs"}},
        EditedCase{"DiscsExponent", {{"\"discs\": ", "1e3"}}, {"discs 1e3", "--discs"}},
        EditedCase{"DiscsNegative", {{"\"discs\": ", "-1"}}, {"discs -1", "--discs"}},
        EditedCase{"StepsReal", {{"\"steps\": ", "200.0"}}, {"damaged"}},
        EditedCase{"IntervalsExponent", {{"\"intervals\": ", "2.3e1"}}, {"damaged"}},
        EditedCase{"NegativePathLength", {{"\"path_length\": ", "\"-0x1.4p+4\""}}, {"damaged"}},
        EditedCase{"NegativeSum", {{"\"group_length_sum\": ", "\"-0x1p+0\""}}, {"damaged"}},
        EditedCase{"NegativeSquares", {{"\"group_length_squares\": ", "\"-0x1p-2\""}}, {"damaged"}},
        EditedCase{"SumWrittenOtherwise", {{"\"path_length\": ", "\"20.5\""}}, {"damaged"}},
        EditedCase{"NegativeCount",
                   {{"\"wall_bounces\": ", "-7"}, {"\"disc_collisions\": ", "+=14"}},
                   {"damaged"}},
        // Figures that disagree with each other.
        EditedCase{"WallBouncesOneMore", {{"\"wall_bounces\": ", "+=1"}}, {"collisions"}},
        EditedCase{"IntervalsOneMore", {{"\"intervals\": ", "+=1"}}, {"67 of intervals"}},
        EditedCase{"HistogramRowOneMore",
                   {{"{\"collisions\": 1, \"intervals\": ", "+=1"}},
                   {"67 intervals"}},
        EditedCase{"LengthBinOneMore", {{"\"groups\": ", "+=1"}}, {"24 groups", "runs' 23"}},
        EditedCase{
            "GroupCountOneMore", {{"\"length_groups\": ", "+=1"}}, {"23 groups", "runs' 24"}},
        EditedCase{"CountsOverflowInOneShard",
                   {{"{\"collisions\": 0, \"intervals\": ", kHuge},
                    {"{\"collisions\": 1, \"intervals\": ", kHuge}},
                   {"64-bit"}},
        EditedCase{"CountsOverflowInTheMerge",
                   {{"{\"collisions\": 0, \"intervals\": ", kHuge}, {"\"intervals\": ", kHuge}},
                   {"64-bit"},
                   true},
        // Of another version, or with a version that would drive the terminal.
        EditedCase{"OlderVersion", {{"\"version\": ", "\"0.9.0\""}}, {"version '0.9.0'"}},
        EditedCase{"VersionWithEscapes",
                   {{"\"version\": ", "\"\\u001b[2J1.0.0\""}},
                   {"version '\\x1b[2J1.0.0'"}},
        // Text that is not JSON.
        EditedCase{"DuplicateKey", {{"\"radius\": ", "0.035, \"radius\": 0.03"}}, {"twice"}},
        EditedCase{"LeadingZero", {{"\"discs\": ", "040"}}, {"leading zero"}},
        EditedCase{"NoIntegerPart", {{"\"radius\": ", ".035"}}, {"not complete JSON"}},
        EditedCase{"NoFraction", {{"\"speed\": ", "1."}}, {"not complete JSON"}},
        EditedCase{"PlusSign", {{"\"speed\": ", "+1"}}, {"not complete JSON"}},
        EditedCase{"BadEscape", {{"\"dynamics\": ", "\"step\\uZZZZ\""}}, {"\\u escape"}},
        EditedCase{"UnknownEscape", {{"\"dynamics\": ", "\"step\\ped\""}}, {"unknown escape"}},
        EditedCase{"LoneSurrogate", {{"\"dynamics\": ", "\"\\ud800\""}}, {"surrogate"}},
        EditedCase{"RawTabInString", {{"\"dynamics\": ", "\"step\tped\""}}, {"control character"}},
        EditedCase{"RawControlByte", {{"\"dynamics\": ", "\"step\x01ped\""}}, {"'\\x01'"}},
        // A file name that would split the message is shown escaped.
        EditedCase{"NameWithNewline",
                   {{"\"wall_bounces\": ", "+=1"}},
                   {"/a\\nb.json'"},
                   false,
                   "a\nb.json"}),
    [](const ::testing::TestParamInfo<EditedCase>& info) { return std::string(info.param.name); });

// The options of the experiment belong to the shards; a merge refuses them.
TEST(Merge, RefusesTheOptionsOfAnExperiment) {
  for (const std::vector<std::string>& option :
       {std::vector<std::string>{"--runs", "2"}, {"-s", "4"}, {"--first-run=3"}, {"--strict"}}) {
    const Outcome o = RunTool(Join({"merge", "a.json"}, option));
    EXPECT_EQ(o.status, 2) << option.front();
    EXPECT_NE(o.err.find("does not apply to 'merge'"), std::string::npos) << o.err;
  }
}

}  // namespace
