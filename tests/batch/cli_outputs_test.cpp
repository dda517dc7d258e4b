// The built freepath-batch writing to what is not a plain new file: devices, links, FIFOs,
// names it may not write, as root and as an ordinary user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CliHarness.h"

namespace {

using namespace cli;
namespace fs = std::filesystem;

// Slow enough that the step raises no warning: standard error shows the outputs' faults alone.
const std::vector<std::string> kSeeded = Join(kSmallRun, {"-v", "0.3", "-s", "11"});

// What the case's output name is, made in the test's directory.
enum class Setup {
  kDevFull,
  kDevNull,
  kLink,             // link.json -> target.json, which holds an older result
  kRelativeLink,     // sub/link.json -> ../target.json
  kDanglingLink,     // link.json -> nowhere.json
  kLinkedChart,      // link.png -> real.png, given to --chart1
  kLockedLinkTarget  // link.json -> locked/target.json, locked/ not writable by the user
};

struct OutputCase {
  const char* name;
  Setup setup;
  RunAs user;
  int status;
  const char* says;  // a piece of the first line on standard error, "" when none is expected
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class Outputs : public ::testing::TestWithParam<OutputCase> {};

bool IsCharacterDevice(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

TEST_P(Outputs, EndAsCarefulToolsDo) {
  const OutputCase& c = GetParam();
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);  // the ordinary user works in it too
  std::string option = "-o";
  std::string name;
  std::string receiver;  // the file that must hold the result
  switch (c.setup) {
    case Setup::kDevFull:
      name = "/dev/full";
      break;
    case Setup::kDevNull:
      name = "/dev/null";
      break;
    case Setup::kLink:
    case Setup::kDanglingLink:
      receiver = dir / "target.json";
      name = dir / "link.json";
      fs::create_symlink(c.setup == Setup::kLink ? "target.json" : "nowhere.json", name);
      break;
    case Setup::kRelativeLink:
      receiver = dir / "target.json";
      fs::create_directory(dir / "sub");
      name = dir / "sub/link.json";
      fs::create_symlink("../target.json", name);
      break;
    case Setup::kLinkedChart:
      option = "--chart1";
      receiver = dir / "real.png";
      name = dir / "link.png";
      fs::create_symlink("real.png", name);
      break;
    case Setup::kLockedLinkTarget:
      fs::create_directory(dir / "locked");
      receiver = dir / "locked/target.json";
      name = dir / "link.json";
      fs::create_symlink("locked/target.json", name);
      break;
  }
  if (c.setup != Setup::kDanglingLink && !receiver.empty()) {
    std::ofstream(receiver) << "older result";
    fs::permissions(receiver, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                  ~fs::perms::others_exec);
  }
  if (c.setup == Setup::kLockedLinkTarget) {
    fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
  }

  const Outcome o = RunTool(Join(kSeeded, {option, name}), ErrorSink::kFile, c.user);
  EXPECT_EQ(o.status, c.status) << o.err;
  const std::vector<std::string> lines = Lines(o.err);
  if (c.says[0] == '\0') {
    EXPECT_TRUE(o.err.empty()) << o.err;
  } else {
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(name), std::string::npos) << "the message names the file";
    // A write error is one line; bad usage adds the hint to --help.
    EXPECT_EQ(lines.size(), c.status == 1 ? 1u : 2u) << o.err;
  }

  if (name.rfind("/dev/", 0) == 0) {
    EXPECT_TRUE(IsCharacterDevice(name)) << name << " must stay a device";
    return;
  }
  EXPECT_TRUE(fs::is_symlink(name)) << "the link must stay a link";
  if (c.setup == Setup::kDanglingLink) {
    EXPECT_FALSE(fs::exists(dir / "nowhere.json"));
    EXPECT_EQ(dir.Entries(), 1u);
  } else if (c.setup == Setup::kLockedLinkTarget) {
    EXPECT_EQ(ReadFile(receiver), "older result");
  } else if (c.setup == Setup::kLinkedChart) {
    EXPECT_EQ(ReadFile(receiver).substr(0, 4), "\x89PNG");
  } else {
    const Outcome reference = RunTool(kSeeded);
    ASSERT_EQ(reference.status, 0) << reference.err;
    EXPECT_EQ(ReadFile(receiver), reference.out);
  }
}

constexpr RunAs kRoot = RunAs::kCaller;
constexpr RunAs kUser = RunAs::kOrdinaryUser;

INSTANTIATE_TEST_SUITE_P(
    Table, Outputs,
    ::testing::Values(
        OutputCase{"DevFull", Setup::kDevFull, kRoot, 1, "No space left on device"},
        OutputCase{"DevNull", Setup::kDevNull, kRoot, 0, ""},
        OutputCase{"Link", Setup::kLink, kRoot, 0, ""},
        OutputCase{"RelativeLink", Setup::kRelativeLink, kRoot, 0, ""},
        OutputCase{"DanglingLink", Setup::kDanglingLink, kRoot, 2, "which does not exist"},
        OutputCase{"LinkedChart", Setup::kLinkedChart, kRoot, 0, ""},
        OutputCase{"DevFullAsUser", Setup::kDevFull, kUser, 1, "No space left on device"},
        OutputCase{"DevNullAsUser", Setup::kDevNull, kUser, 0, ""},
        OutputCase{"LinkAsUser", Setup::kLink, kUser, 0, ""},
        OutputCase{"DanglingLinkAsUser", Setup::kDanglingLink, kUser, 2, "which does not exist"},
        OutputCase{"LockedLinkTargetAsUser", Setup::kLockedLinkTarget, kUser, 2,
                   "cannot take a new file: Permission denied"}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// A FIFO read by another process gets the whole result, byte for byte what a file gets, and
// stays a FIFO.
TEST(Fifo, ItsReaderGetsTheWholeResult) {
  TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened without waiting for a writer; Linux reports no hang-up on it until a writer has
  // come and gone, so the loop below waits for the tool rather than ending at once.
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  std::atomic<bool> done{false};
  Outcome o;
  std::thread tool([&] {
    o = RunTool(Join(kSeeded, {"-o", fifo}));
    done = true;
  });
  std::string received;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, 50);
    if (ready > 0) {
      char buf[4096];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        received.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0) break;  // the writer has closed its end
    } else if (done) {
      break;  // the tool ended without ever writing
    }
  }
  tool.join();
  close(fd);
  EXPECT_EQ(o.status, 0) << o.err;
  const Outcome file = RunTool(Join(kSeeded, {"-o", dir / "r.json"}));
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_FALSE(received.empty());
  EXPECT_EQ(received, ReadFile(dir / "r.json"));
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO must not be replaced";
}

}  // namespace
