// The child-process harness of the end-to-end tests, and their main (Qt reads the JSON and
// draws the reference charts, so a QGuiApplication lives for the whole test run).
#include "CliHarness.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "painters/Fonts.h"

// Starts the tool as a child process, gathers what it leaves behind and gives the tests small
// helpers for reading it. RunTool builds the command line through Argv, points the child's two
// output streams at files in a TempDir or at a pseudo-terminal, waits for the end and packs
// everything into one Outcome. StartTool returns while the child may still be running, so that a
// test can look at it, for instance with OpenFilesIn. main sets up Qt once, before the first test.
extern char** environ;

namespace cli {
namespace {

namespace fs = std::filesystem;

const char* const kTool = FREEPATH_BATCH_EXECUTABLE;
constexpr int kPollMs = 20;

const char* const kSetpriv = "/usr/bin/setpriv";
// The closing "--" ends setpriv's own options, so the tool's path and flags such as -n pass
// through untouched.
const char* const kOrdinaryUser[] = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};

// Changing user needs root; any other caller is already subject to file permissions and runs the
// tool directly.
bool Demotes(RunAs user) {
  return user == RunAs::kOrdinaryUser && geteuid() == 0;
}

// The result holds pointers into `args`, not copies, so `args` must outlive the spawn. When
// demoted, argv[0] is setpriv, which then executes the tool in the same process, so the pid and
// exit status are still the tool's.
std::vector<char*> Argv(const std::vector<std::string>& args, RunAs user = RunAs::kCaller) {
  std::vector<char*> argv;
  if (Demotes(user)) {
    argv.push_back(const_cast<char*>(kSetpriv));
    for (const char* a : kOrdinaryUser) argv.push_back(const_cast<char*>(a));
  }
  argv.push_back(const_cast<char*>(kTool));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Appends whatever the terminal's master side holds now, without blocking.
void Drain(int master, std::string& into) {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(master, buf, sizeof buf);
    // The master is opened with O_NONBLOCK, so an empty terminal gives -1 here instead of waiting.
    if (n <= 0) return;
    into.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

const std::vector<std::string> kSmallRun{"-t", "30", "-n", "50", "--no-progress"};

// A child that cannot be spawned or dies from a signal leaves status at -1. The output files are
// opened before setpriv runs, so a demoted tool can write to them although the directory belongs
// to the caller.
Outcome RunTool(const std::vector<std::string>& args, ErrorSink sink, RunAs user) {
  TempDir io;
  const std::string outPath = io / "stdout";
  const std::string errPath = io / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A terminal: the master side is read here while the child writes; this process keeps the
  // slave side open too, so the master never reports a hang-up before the child is done.
  int master = -1;
  int slave = -1;
  if (sink == ErrorSink::kTerminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    const char* name = ptsname(master);
    slave = open(name, O_WRONLY | O_NOCTTY);
    EXPECT_GE(slave, 0);
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<char*> argv = Argv(args, user);
  pid_t pid = 0;
  Outcome o;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    rusage usage{};
    if (master >= 0) {
      // A blocking wait could hang: the terminal's buffer is finite, and a child that fills it
      // stops until someone reads. poll returns early on output and otherwise after kPollMs, which
      // bounds how late the exit is noticed.
      while (wait4(pid, &wstatus, WNOHANG, &usage) == 0) {
        pollfd p{master, POLLIN, 0};
        poll(&p, 1, kPollMs);
        Drain(master, o.err);
      }
      // Picks up what the child wrote between the last read and its exit.
      Drain(master, o.err);
    } else {
      wait4(pid, &wstatus, 0, &usage);
    }
    if (WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
    o.maxRssKb = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (slave >= 0) close(slave);
  if (master >= 0) {
    close(master);
  } else {
    o.err = ReadFile(errPath);
  }
  o.out = ReadFile(outPath);
  return o;
}

pid_t StartTool(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = Argv(args);
  pid_t pid = 0;
  // posix_spawn leaves pid unspecified on failure, hence the reset to 0.
  if (posix_spawn(&pid, kTool, &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TempDir::TempDir() {
  char pattern[] = "/tmp/freepath-batch-cli-XXXXXX";
  if (mkdtemp(pattern) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::size_t TempDir::Entries() const {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(path_), fs::directory_iterator()));
}

std::size_t OpenFilesIn(pid_t pid, const TempDir& dir) {
  // The trailing slash keeps a sibling such as DIRx from matching DIR.
  const std::string prefix = dir.path().string() + "/";
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::size_t count = 0;
  DIR* d = opendir(fds.c_str());
  if (d == nullptr) return 0;
  while (const dirent* e = readdir(d)) {
    char target[4096];
    const ssize_t n = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the length comes from n; "." and ".." are not links
    // and fail with -1.
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)).rfind(prefix, 0) == 0) ++count;
  }
  closedir(d);
  return count;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "a\n\nb\n" gives "a", "" and "b": the final newline adds no line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// EXPECT does not stop the test, so after a syntax error the caller goes on with an empty object.
QJsonObject ParseJson(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return doc.object();
}

}  // namespace cli

int main(int argc, char** argv) {
  // Must precede QGuiApplication, which reads the variable; the last argument 0 keeps a platform
  // already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  RegisterAppFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
