// The built freepath-batch at the machine's limits: more threads than its cores allow are
// refused up front, and memory or a thread the system will not give ends it with one line and
// exit 1, the old output untouched and no temporary left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CliHarness.h"

extern char** environ;

namespace {

using namespace cli;

// The address and thread sanitizers reserve terabytes of address space up front: no limit
// on it can hold them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif

// Slow enough that the step draws no warning: standard error holds the one line looked for.
const std::vector<std::string> kQuietRun = Join(kSmallRun, {"-v", "0.3"});
const std::vector<std::string> kSeeded = Join(kQuietRun, {"-s", "5", "-j", "1"});

// Runs the tool with the address space limited to `addressSpace` bytes (0: no limit) and
// `environment` added; its exit status (-1 for a signal) and its standard error.
Outcome RunLimited(const std::vector<std::string>& args, rlim_t addressSpace,
                   const std::vector<std::string>& environment = {}) {
  TempDir io;
  const std::string errPath = io / "stderr";
  std::vector<std::string> words{FREEPATH_BATCH_EXECUTABLE};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(nullptr);

  Outcome o;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    if (err < 0 || null < 0 || dup2(err, STDERR_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0) {
      _exit(127);
    }
    if (addressSpace > 0) {
      const rlimit limit{addressSpace, addressSpace};
      setrlimit(RLIMIT_AS, &limit);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
    o.status = WEXITSTATUS(wstatus);
  }
  o.err = ReadFile(errPath);
  return o;
}

// The calling thread, and so the tool it starts, kept to `cpus` of the CPUs it may use.
class NarrowedAffinity {
 public:
  explicit NarrowedAffinity(int cpus) {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < cpus; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &narrowed);
        ++kept;
      }
    }
    kept_ = CPU_COUNT(&narrowed);
    sched_setaffinity(0, sizeof narrowed, &narrowed);
  }
  ~NarrowedAffinity() { sched_setaffinity(0, sizeof saved_, &saved_); }
  NarrowedAffinity(const NarrowedAffinity&) = delete;
  NarrowedAffinity& operator=(const NarrowedAffinity&) = delete;
  int Kept() const { return kept_; }

 private:
  cpu_set_t saved_{};
  int kept_ = 0;
};

struct ThreadsCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* says;  // a piece of the refusal, or nullptr for a run that must go ahead
};

void PrintTo(const ThreadsCase& c, std::ostream* os) {
  *os << c.name;
}

class ThreadsOnTwoCores : public ::testing::TestWithParam<ThreadsCase> {};

// On two cores the study may start 16 threads: 8 a core.
TEST_P(ThreadsOnTwoCores, AreCountedBeforeAnyStarts) {
  const ThreadsCase& c = GetParam();
  const NarrowedAffinity affinity(2);
  if (affinity.Kept() < 2) GTEST_SKIP() << "the test may use one CPU only";
  const Outcome o = RunTool(Join(Join(kSmallRun, {"-s", "5"}), c.args));
  EXPECT_EQ(o.status, c.status) << o.err;
  if (c.says != nullptr) {
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty());
  } else {
    EXPECT_FALSE(o.out.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThreadsOnTwoCores,
    ::testing::Values(
        ThreadsCase{"SixteenInOneRun", {"--threads", "16"}, 0, nullptr},
        ThreadsCase{"SeventeenInOneRun",
                    {"--threads", "17"},
                    2,
                    "1 runs at once (--jobs) × 17 threads each (--threads) = 17 threads, more "
                    "than the 16 allowed on 2 usable cores"},
        // Workers beyond the runs never start: 1024 jobs of one run are one thread.
        ThreadsCase{"JobsBeyondTheRuns", {"--jobs", "1024", "--threads", "16"}, 0, nullptr},
        ThreadsCase{"JobsTimesThreads",
                    {"--jobs", "3", "--runs", "3", "--threads", "6"},
                    2,
                    "= 18 threads"},
        ThreadsCase{"TheLargestAccepted",
                    {"--jobs", "1024", "--runs", "2000", "--threads", "256"},
                    2,
                    "1024 runs at once (--jobs) × 256 threads each (--threads) = 262144"}),
    [](const ::testing::TestParamInfo<ThreadsCase>& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  const char* startsAfter;  // threads that start before the next one fails; nullptr: all start
  bool limitsMemory;        // the address space just above what a small run needs
  const char* says;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// The smallest address space, to 4 MB, in which the small run succeeds: the tool's libraries,
// its threads' stacks and its small heap.
rlim_t SmallRunAddressSpace() {
  rlim_t fails = 16 << 20;
  rlim_t works = rlim_t{4} << 30;
  while (works - fails > (4 << 20)) {
    const rlim_t middle = fails + (works - fails) / 2;
    (RunLimited(kSeeded, middle).status == 0 ? works : fails) = middle;
  }
  return works;
}

class SystemRefuses : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SystemRefuses, EndsWithOneLineAndTheOldOutput) {
  const FailureCase& c = GetParam();
  rlim_t addressSpace = 0;
  if (c.limitsMemory) {
    if (!kAddressSpaceLimited) {
      GTEST_SKIP() << "the sanitizers reserve terabytes of address space up front";
    }
    addressSpace = SmallRunAddressSpace() + (8 << 20);
  }
  TempDir dir;
  const std::string output = dir / "result.json";
  { std::ofstream(output) << "old result"; }
  std::vector<std::string> environment;
  if (c.startsAfter != nullptr) {
    environment = {std::string("LD_PRELOAD=") + FREEPATH_FAILING_THREAD_START,
                   std::string("FAILING_THREAD_START_AFTER=") + c.startsAfter,
                   // A preloaded library comes before the sanitizer's runtime.
                   "ASAN_OPTIONS=verify_asan_link_order=0"};
  }
  const Outcome o = RunLimited(Join(c.args, {"-o", output}), addressSpace, environment);
  EXPECT_EQ(o.status, 1) << o.err;
  ASSERT_EQ(Lines(o.err).size(), 1u) << o.err;
  EXPECT_EQ(o.err.rfind("freepath-batch: ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  EXPECT_EQ(ReadFile(output), "old result");
  EXPECT_EQ(dir.Entries(), 1u) << "a temporary was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SystemRefuses,
    ::testing::Values(
        FailureCase{"NoWorkerStarts", kSeeded, "0", false, "cannot start a thread"},
        FailureCase{"TheSecondWorker", Join(kQuietRun, {"-s", "5", "-j", "2", "--runs", "2"}), "1",
                    false, "cannot start a thread"},
        FailureCase{"ASharingThread", Join(kSeeded, {"--threads", "3"}), "2", false,
                    "cannot start a thread"},
        // The largest gas, which needs tens of megabytes more than the small run.
        FailureCase{"NoMemory",
                    Join(kSeeded, {"-n", "100000", "-r", "0.001", "-v", "0.005", "-t", "0.1"}),
                    nullptr, true, "out of memory"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
