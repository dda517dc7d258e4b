// Outputs that are not regular files: written directly and in order, errors reported, and the
// node never replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "ScratchDir.h"
#include "files/OutputFile.h"

namespace {

// Who is at the other end of a FIFO.
enum class Reader { kNone, kReadsAll, kLeavesAtOnce };

struct ThroughCase {
  const char* name;
  const char* path;  // a device, or "" for a FIFO in the scratch directory
  Reader reader;
  const char* writeError;  // a piece of the expected error, or "" when the write succeeds
};

void PrintTo(const ThroughCase& c, std::ostream* os) {
  *os << c.name;
}

class WrittenThrough : public ScratchDir, public ::testing::WithParamInterface<ThroughCase> {};

// More than a pipe's buffer, so that a reader that drains slowly is part of the test.
std::string Payload() {
  std::string s;
  for (int i = 0; s.size() < 200000; ++i) s += std::to_string(i) + ",";
  return s;
}

TEST_P(WrittenThrough, WritesInOrderAndLeavesTheNodeInPlace) {
  const ThroughCase& c = GetParam();
  IgnoreBrokenPipes();
  const bool fifo = c.path[0] == '\0';
  const std::string path = fifo ? At("pipe") : c.path;
  if (fifo) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  }
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  std::string received;
  std::thread reader;
  if (fifo) {
    reader = std::thread([&] {
      const int fd = open(path.c_str(), O_RDONLY);
      if (fd < 0) return;
      char buf[4096];
      ssize_t n = 0;
      while (c.reader == Reader::kReadsAll && (n = read(fd, buf, sizeof buf)) > 0) {
        received.append(buf, static_cast<std::size_t>(n));
      }
      close(fd);
    });
  }
  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.Open(path, error)) << error;
  EXPECT_EQ(out.Kind(), TargetKind::kWrittenThrough);
  EXPECT_TRUE(out.TemporaryPath().empty());
  if (c.reader == Reader::kLeavesAtOnce) reader.join();  // the pipe has lost its reader

  const std::string payload = Payload();
  const bool written = out.Write(payload, error);
  const bool committed = written && out.Commit(error);
  out.Abandon();
  if (reader.joinable()) reader.join();

  if (c.writeError[0] == '\0') {
    EXPECT_TRUE(written && committed) << error;
    if (c.reader == Reader::kReadsAll) {
      EXPECT_EQ(received, payload);
    }
  } else {
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(c.writeError), std::string::npos) << error;
  }
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the node must not be replaced";
  EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  EXPECT_EQ(Entries(), fifo ? 1u : 0u) << "nothing is made beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrittenThrough,
    ::testing::Values(ThroughCase{"DevNull", "/dev/null", Reader::kNone, ""},
                      ThroughCase{"DevFull", "/dev/full", Reader::kNone, "No space left"},
                      ThroughCase{"FifoWithReader", "", Reader::kReadsAll, ""},
                      ThroughCase{"FifoWhoseReaderLeft", "", Reader::kLeavesAtOnce, "Broken pipe"}),
    [](const ::testing::TestParamInfo<ThroughCase>& info) { return std::string(info.param.name); });

// A link to a device is followed to the device, which is written, and stays a link.
TEST_F(ScratchDir, ALinkToADeviceIsWrittenThrough) {
  std::filesystem::create_symlink("/dev/null", At("sink"));
  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.Open(At("sink"), error)) << error;
  EXPECT_EQ(out.Kind(), TargetKind::kWrittenThrough);
  EXPECT_TRUE(out.Write("x", error)) << error;
  EXPECT_TRUE(out.Commit(error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(At("sink")));
  EXPECT_EQ(Entries(), 1u);
}

// A descriptor the process was handed, named as /dev/fd/N, /proc/self/fd/N or through a link to
// one (as /dev/stdout is): a shell's `>>` asked for the output after what the file holds, so it
// is appended there, never written from the start and never replaced by name.
class HandedDescriptor : public ScratchDir, public ::testing::WithParamInterface<const char*> {};

TEST_P(HandedDescriptor, IsAppendedToAndKeepsWhatCameBefore) {
  const std::string file = At("log");
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "before\n", 7), 7);
  std::string name = std::string(GetParam()) + std::to_string(fd);
  if (std::string(GetParam()) == "link") {
    name = At("out");
    ASSERT_EQ(symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name.c_str()), 0);
  }
  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.Open(name, error)) << error;
  EXPECT_EQ(out.Kind(), TargetKind::kWrittenThrough);
  ASSERT_TRUE(out.Write("after\n", error)) << error;
  ASSERT_TRUE(out.Commit(error)) << error;
  close(fd);
  std::ifstream in(file);
  const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(held, "before\nafter\n");
  struct stat st {};
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Names, HandedDescriptor,
                         ::testing::Values("/dev/fd/", "/proc/self/fd/", "link"));

}  // namespace
