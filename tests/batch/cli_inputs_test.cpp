// The built freepath-batch at its edges: bad input, help and version, the progress bar,
// interruption, and the memory that a very large gas takes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CliHarness.h"
#include "RejectedArguments.h"
#include "batch/MemoryEstimate.h"
#include "batch/Options.h"
#include "batch/ShardFile.h"

namespace {

using namespace cli;
namespace fs = std::filesystem;

// ---- bad input ----

class BadInputs : public ::testing::TestWithParam<rejected::Case> {};

// "@dir" in a case's arguments stands for the test's own directory.
std::vector<std::string> WithDir(const std::vector<std::string>& args, const TempDir& dir) {
  std::vector<std::string> out;
  for (std::string a : args) {
    if (a == "@dir") a = dir.path().string();
    out.push_back(a);
  }
  return out;
}

TEST_P(BadInputs, ExitTwoWithOneLineAndTheUsageHintAndNoFile) {
  const rejected::Case& c = GetParam();
  TempDir dir;
  const std::vector<std::string> args =
      Join(Join({"-o", dir / "out.json"}, kSmallRun), WithDir(c.args, dir));
  const Outcome o = RunTool(args);
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(o.out.empty());
  const std::vector<std::string> lines = Lines(o.err);
  ASSERT_EQ(lines.size(), 2u) << o.err;
  EXPECT_EQ(lines[0].rfind("freepath-batch: ", 0), 0u) << lines[0];
  for (const std::string& m : c.mentions) {
    EXPECT_NE(lines[0].find(m), std::string::npos) << "'" << m << "' missing in: " << lines[0];
  }
  if (c.stage == rejected::Stage::kParser) {
    EXPECT_EQ(lines[0], ParseOptions(args).error) << "the program reports what the parser found";
  }
  EXPECT_NE(lines[1].find("freepath-batch --help"), std::string::npos) << lines[1];
  EXPECT_EQ(dir.Entries(), 0u) << "no output file, not even a temporary one";
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::ValuesIn(rejected::Cases()),
                         rejected::CaseName);

TEST(BadInput, AnExistingOutputFileIsLeftAsItWas) {
  TempDir dir;
  const std::string out = dir / "out.json";
  std::ofstream(out) << "previous";
  const Outcome o = RunTool(Join(kSmallRun, {"-o", out, "--chart-size", "1x1"}));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(ReadFile(out), "previous");
  EXPECT_EQ(dir.Entries(), 1u);
}

TEST(Information, HelpAndVersionExitZero) {
  const Outcome help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.err.empty());
  EXPECT_EQ(help.out.rfind("Usage: freepath-batch [options]\n", 0), 0u);
  EXPECT_NE(help.out.find("--chart-size WxH"), std::string::npos);
  EXPECT_EQ(RunTool({"-h"}).out, help.out);
  const Outcome version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  ASSERT_EQ(Lines(version.out).size(), 1u);
  EXPECT_EQ(version.out.rfind("freepath-batch ", 0), 0u);
}

// ---- progress bar ----

struct ProgressCase {
  const char* name;
  ErrorSink sink;
  std::vector<std::string> args;
  bool bar;  // whether standard error shows the bar
};

void PrintTo(const ProgressCase& c, std::ostream* os) {
  *os << c.name;
}

class Progress : public ::testing::TestWithParam<ProgressCase> {};

// The bar goes to standard error only, reaches every step, and changes nothing in the result.
TEST_P(Progress, OnStandardErrorOnlyWhenATerminalOrAsked) {
  const ProgressCase& c = GetParam();
  // Slow enough that the step raises no warning: standard error carries the bar alone.
  const std::vector<std::string> base{"-t", "30", "-n", "50", "-v", "0.3", "-s", "3"};
  const Outcome quiet = RunTool(Join(base, {"--no-progress"}));
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  const Outcome o = RunTool(Join(base, c.args), c.sink);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, quiet.out);
  if (c.bar) {
    EXPECT_NE(o.err.find("[" + std::string(40, '#') + "] 100.0%  step 2000 of 2000"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find('\r'), std::string::npos) << "the bar is redrawn in place";
    EXPECT_NE(o.err.find("step 2000 of 2000, about 0 s left"), std::string::npos)
        << "the time left ends at zero: " << o.err;
  } else {
    EXPECT_TRUE(o.err.empty()) << o.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Progress,
    ::testing::Values(ProgressCase{"FileByDefault", ErrorSink::kFile, {}, false},
                      ProgressCase{"FileWhenAsked", ErrorSink::kFile, {"--progress"}, true},
                      ProgressCase{"TerminalByDefault", ErrorSink::kTerminal, {}, true},
                      ProgressCase{
                          "TerminalTurnedOff", ErrorSink::kTerminal, {"--no-progress"}, false}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) {
      return std::string(info.param.name);
    });

// ---- interruption ----

// SIGINT and SIGTERM are caught and end the run with 130; SIGKILL cannot be caught, and the
// unnamed temporaries must vanish with the process by themselves.
struct InterruptCase {
  const char* name;
  int signal;
  bool exits;  // normally, with status 130
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
  *os << c.name;
}

class Interrupted : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupted, LeavesNoFile) {
  const InterruptCase& c = GetParam();
  TempDir dir;
  const pid_t pid = StartTool({"-t", "1e6", "-n", "200", "--no-progress", "-o", dir / "r.json",
                               "--chart1", dir / "c1.png"});
  ASSERT_GT(pid, 0);
  // The run has begun once both outputs are open.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (OpenFilesIn(pid, dir) < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(OpenFilesIn(pid, dir), 2u);
  kill(pid, c.signal);
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  if (c.exits) {
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 130);
  } else {
    ASSERT_TRUE(WIFSIGNALED(wstatus));
    EXPECT_EQ(WTERMSIG(wstatus), c.signal);
  }
  EXPECT_EQ(dir.Entries(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(InterruptCase{"Interrupt", SIGINT, true},
                                           InterruptCase{"Terminate", SIGTERM, true},
                                           InterruptCase{"Kill", SIGKILL, false}),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- a very large gas ----

// 100 000 discs: an N x N contact matrix would need 10^10 flags, over a gigabyte even as
// bits; the tool must take memory by the pairs in contact, which small discs keep few.
TEST(LargeGas, TheMostDiscsRunWithinAFewHundredMegabytes) {
  constexpr long kMaxRssKb = 512 * 1024;
  const Outcome o =
      RunTool({"-n", "100000", "-r", "0.0005", "-t", "0.15", "-s", "1", "--no-progress"});
  ASSERT_EQ(o.status, 0) << o.err;
  const QJsonObject j = ParseJson(o.out);
  EXPECT_EQ(j["parameters"].toObject()["discs"].toInt(), 100000);
  EXPECT_EQ(j["parameters"].toObject()["steps"].toInt(), 10);
  EXPECT_LT(o.maxRssKb, kMaxRssKb);
}

// ---- large inputs to a merge ----

// The peak memory of a merge of `path` beyond that of a merge of a small real shard, in bytes,
// with the message of its refusal in `err`.
long ExtraPeakBytes(const std::string& path, std::string& err) {
  TempDir dir;
  const std::string small = dir / "small.json";
  const Outcome shard = RunTool({"-n", "5", "-t", "0.3", "-s", "1", "-o", small});
  EXPECT_EQ(shard.status, 0) << shard.err;
  const Outcome baseline = RunTool({"merge", small, "-o", dir / "merged.json"});
  EXPECT_EQ(baseline.status, 0) << baseline.err;
  const Outcome o = RunTool({"merge", path, "-o", dir / "refused.json"});
  EXPECT_EQ(o.status, 2) << o.err;
  err = o.err;
  return (o.maxRssKb - baseline.maxRssKb) * 1024;
}

// A 20 MB array of numbers: a reader that built a tree of its values took 75 times the text
// (1.5 GB); read where the values stand, it costs about the text itself.
TEST(LargeInput, ReadingTwentyMegabytesTakesAFewTimesTheirSize) {
  TempDir dir;
  const std::string path = dir / "array.json";
  constexpr std::size_t kValues = 10000000;
  std::string text = "[";
  text.reserve(2 * kValues + 2);
  for (std::size_t i = 1; i < kValues; ++i) text += "0,";
  text += "0]";
  std::ofstream(path, std::ios::binary) << text;
  std::string err;
  const long extra = ExtraPeakBytes(path, err);
  EXPECT_NE(err.find("not a JSON result"), std::string::npos) << err;
  EXPECT_LT(extra, 3 * static_cast<long>(text.size())) << "peak beyond a small merge";
}

// Beyond the cap a file is refused as too large, by its size, without being read; a device that
// never ends is refused at its first byte that no JSON holds.
TEST(LargeInput, AFileBeyondTheCapOrEndlessIsRefusedWithoutBeingRead) {
  TempDir dir;
  const std::string sparse = dir / "sparse.json";
  std::ofstream(sparse).close();
  fs::resize_file(sparse, kMaxResultBytes + 1);
  std::string err;
  EXPECT_LT(ExtraPeakBytes(sparse, err), 64L << 20);
  EXPECT_NE(err.find("larger than 1024 MiB"), std::string::npos) << err;
  EXPECT_EQ(err.find("cut short"), std::string::npos) << err;
  EXPECT_LT(ExtraPeakBytes("/dev/zero", err), 64L << 20);
  EXPECT_NE(err.find("'/dev/zero' holds the control byte '\\x00' at byte 0"), std::string::npos)
      << err;
}

// A million discs take a few steps within the memory the tool counts for them up front.
TEST(LargeGas, AMillionDiscsStayWithinTheirEstimate) {
  const Outcome o =
      RunTool({"-n", "1000000", "-r", "0.0003", "-t", "0.03", "-s", "1", "--no-progress"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ParseJson(o.out)["parameters"].toObject()["discs"].toInt(), 1000000);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // their shadow memory
  EXPECT_LT(o.maxRssKb * 1024, EstimatedStudyBytes(1000000, Dynamics::kStepped, 1));
#endif
}

// The address and thread sanitizers reserve terabytes of address space up front.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Ten million discs under a 1 GiB address-space limit: refused before the first run, with the
// figures, instead of dying of an allocation. The limit is set in a child of the test, which
// the tool inherits.
TEST(LargeGas, AStudyThatCannotFitIsRefusedUpFront) {
  TempDir dir;
  const std::string out = dir / "out.json";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr rlim_t kLimit = rlim_t{1} << 30;
    const rlimit memory{kLimit, kLimit};
    setrlimit(RLIMIT_AS, &memory);
    const Outcome refused =
        RunTool({"-n", "10000000", "-r", "0.0001", "-t", "0.015", "--no-progress", "-o", out});
    const bool named = refused.err.find(
                           "not enough memory: 1 run(s) at once of 10000000 discs "
                           "need about 2473 MiB, and this process may use 1024 "
                           "MiB") != std::string::npos;
    _exit(refused.status == 2 && named ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(dir.Entries(), 0u);
}
#endif

}  // namespace
