// Argument fuzz of the headless tool: seeded random command lines through the parser, and a
// smaller sample through the built program, which must end by itself with status 0 or 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ArgumentGenerator.h"
#include "OptionsProperties.h"
#include "TestScale.h"
#include "batch/Options.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kParserSeed = 20240611;
constexpr uint64_t kToolSeed = 7;
constexpr int kParserLines = 200000;
constexpr int kToolLines = 1000;
// A sampled line runs a fraction of a second; far beyond that the program is taken as hung.
constexpr auto kHangLimit = std::chrono::seconds(60);
constexpr auto kPollPeriod = std::chrono::milliseconds(5);
constexpr int kStatusBadInput = 2;
constexpr int kStatusSetUpFailed = 127;           // the child could not start the program
constexpr rlim_t kMemoryLimit = rlim_t{4} << 30;  // bytes of address space; a run needs far less

std::string Shown(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += " '" + a + "'";
  return s;
}

TEST(ArgumentFuzz, ParserKeepsItsPromisesOnEveryLine) {
  ArgumentGenerator lines(kParserSeed, ArgumentMode::kParser);
  std::map<ParseStatus, int> outcomes;
  int tried = 0;
  for (; tried < ScaledSteps(kParserLines); ++tried) {
    const std::vector<std::string> args = lines.Next();
    const ParseResult r = ParseOptions(args);
    ++outcomes[r.status];
    const std::string broken = BrokenParsePromise(args, r);
    ASSERT_TRUE(broken.empty()) << broken << " for" << Shown(args);
    // Parsing keeps no state: the same line gives the same answer.
    const ParseResult again = ParseOptions(args);
    ASSERT_EQ(again.status, r.status) << Shown(args);
    ASSERT_EQ(again.error, r.error) << Shown(args);
  }
  std::printf(
      "argument fuzz: %d command lines through the parser: %d accepted, %d rejected, "
      "%d help, %d version\n",
      tried, outcomes[ParseStatus::kRun], outcomes[ParseStatus::kError],
      outcomes[ParseStatus::kHelp], outcomes[ParseStatus::kVersion]);
  // A generator that never reached an outcome would leave it untested.
  EXPECT_EQ(outcomes.size(), 4u) << "not every parse outcome was reached";
}

// Runs the tool in `folder` with its output in files there; kills it when it outlives the limit.
struct ToolOutcome {
  bool exited = false;
  bool hung = false;
  int status = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ToolOutcome RunTool(const fs::path& folder, const fs::path& io,
                    const std::vector<std::string>& args) {
  const std::string outPath = (io / "stdout").string();
  const std::string errPath = (io / "stderr").string();
  const std::string workPath = folder.string();
  std::vector<char*> argv{const_cast<char*>(FREEPATH_BATCH_EXECUTABLE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  ToolOutcome o;
  const pid_t pid = fork();
  if (pid < 0) return o;
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
        chdir(workPath.c_str()) != 0) {  // relative file names land in the test's own folder
      _exit(kStatusSetUpFailed);
    }
// The address and thread sanitizers reserve terabytes of address space up front.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A runaway allocation ends the program (with a signal the test reports) instead of
    // pushing the whole machine out of memory.
    const rlimit memory{kMemoryLimit, kMemoryLimit};
    setrlimit(RLIMIT_AS, &memory);
#endif
    execve(FREEPATH_BATCH_EXECUTABLE, argv.data(), environ);
    _exit(kStatusSetUpFailed);
  }

  int wstatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      o.hung = true;
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(kPollPeriod);
  }
  o.exited = WIFEXITED(wstatus);
  if (o.exited) o.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) o.signal = WTERMSIG(wstatus);
  o.out = ReadAll(outPath);
  o.err = ReadAll(errPath);
  return o;
}

// Whether the tool can write `path` from its folder, which holds one writable sub-folder: a
// plain name, or a plain name inside that sub-folder.
bool Writable(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") return false;
  if (folder.empty())
    return slash == std::string::npos && base != ArgumentGenerator::kExistingFolder;
  return folder == ArgumentGenerator::kExistingFolder;
}

class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/freepath-argument-fuzz-XXXXXX";
    if (mkdtemp(pattern) != nullptr) root_ = pattern;
    fs::create_directory(Work());
    fs::create_directory(Io());
    fs::create_directory(Work() / ArgumentGenerator::kExistingFolder);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path Work() const { return root_ / "work"; }
  fs::path Io() const { return root_ / "io"; }
  // Everything the program left in its folder, the sub-folder's contents included.
  std::set<std::string> Left() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(Work())) {
      names.insert(fs::relative(e.path(), Work()).string());
    }
    names.erase(ArgumentGenerator::kExistingFolder);
    return names;
  }
  void Empty() const {
    for (const std::string& name : Left()) fs::remove_all(Work() / name);
  }

 private:
  fs::path root_;
};

TEST(ArgumentFuzz, ToolEndsWithZeroOrTwoAndLeavesNoPartialFile) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // chart images need a Qt platform, not a screen
  ScratchFolder scratch;
  ASSERT_TRUE(fs::is_directory(scratch.Work()));
  ArgumentGenerator lines(kToolSeed, ArgumentMode::kTool);
  int ran = 0;         // accepted lines that ran to their end
  int rejected = 0;    // lines refused for a bad option
  int unwritable = 0;  // accepted lines refused for a file that cannot be written
  int tried = 0;
  for (; tried < ScaledSteps(kToolLines); ++tried) {
    std::vector<std::string> args = lines.Next();
    const ParseResult predicted = ParseOptions(args);
    SCOPED_TRACE(Shown(args));
    const ToolOutcome o = RunTool(scratch.Work(), scratch.Io(), args);
    ASSERT_FALSE(o.hung) << "still running after the limit";
    ASSERT_TRUE(o.exited) << "ended by signal " << o.signal << "\n" << o.err;
    ASSERT_TRUE(o.status == 0 || o.status == kStatusBadInput) << "status " << o.status << "\n"
                                                              << o.err;

    const BatchOptions& opt = predicted.options;
#ifdef FREEPATH_BATCH_CHARTS
    bool filesWritable = true;
#else
    // A build without Qt refuses chart images as bad input.
    bool filesWritable = opt.chart1.empty() && opt.chart2.empty();
#endif
    std::set<std::string> targets;
    // Standard output takes one output only: the result (no -o, or -o -) or a chart named '-'.
    const int onStandardOutput =
        (opt.output.empty() || opt.output == "-") + (opt.chart1 == "-") + (opt.chart2 == "-");
    filesWritable = filesWritable && onStandardOutput <= 1;
    for (const std::string* path : {&opt.output, &opt.chart1, &opt.chart2}) {
      if (path->empty() || *path == "-") continue;
      filesWritable = filesWritable && Writable(*path);
      targets.insert(*path);
    }
    switch (predicted.status) {
      case ParseStatus::kError:
        EXPECT_EQ(o.status, kStatusBadInput);
        // The program reports exactly what the parser found.
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), predicted.error);
        break;
      case ParseStatus::kHelp:
      case ParseStatus::kVersion:
        EXPECT_EQ(o.status, 0);
        EXPECT_FALSE(o.out.empty());
        break;
      case ParseStatus::kRun: {
        // Discs covering more of the box (area 4) than the densest packing, π/(2√3), cannot
        // be placed: bad input.
        const double covered = opt.discs * M_PI * opt.radius * opt.radius / 4;
        const bool possible = covered <= M_PI / (2 * std::sqrt(3.0));
        EXPECT_EQ(o.status, filesWritable && possible ? 0 : kStatusBadInput) << o.err;
        if (o.status == 0 && opt.output.empty()) {
          EXPECT_FALSE(o.out.empty());
        }
        break;
      }
    }
    // Success leaves exactly the files asked for; failure leaves nothing, no partial file.
    const std::set<std::string> left = scratch.Left();
    if (o.status == 0 && predicted.status == ParseStatus::kRun) {
      EXPECT_EQ(left, targets);
    } else {
      EXPECT_TRUE(left.empty()) << "left " << *left.begin();
    }
    if (predicted.status == ParseStatus::kError) ++rejected;
    if (predicted.status == ParseStatus::kRun) ++(o.status == 0 ? ran : unwritable);
    if (::testing::Test::HasFailure()) break;
    scratch.Empty();
  }
  std::printf(
      "argument fuzz: %d command lines through %s: %d ran, %d rejected, %d refused for "
      "an unwritable file\n",
      tried, FREEPATH_BATCH_EXECUTABLE, ran, rejected, unwritable);
  // A sample that never reached one of the outcomes would leave it untested.
  EXPECT_GT(ran, 0);
  EXPECT_GT(rejected, 0);
  EXPECT_GT(unwritable, 0);
}

}  // namespace
