// Output files that appear only complete: temporary names, commit by rename, clean-up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/PendingFiles.h"

namespace {

namespace fs = std::filesystem;

// Checks that an output file shows up under its own name only when it is complete. PendingFiles is
// taken through its order of calls, Reserve, Write, Commit, and is destroyed at the end of a block
// so that its clean-up can be seen. Each test has a new directory in dir_, where the number of
// entries gives away any file left behind. The last suite does the same in a child process that
// receives an interrupt.
class PendingFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/freepath-batch-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::size_t Entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

// Named temporaries, where the system has no unnamed ones (the unnamed kind is tested with the
// writer itself).
TEST_F(PendingFilesTest, TargetAppearsOnlyOnCommit) {
  const std::string target = (dir_ / "out.json").string();
  std::string error;
  {
    PendingFiles files(TemporaryStyle::kNamed);
    const int slot = files.Reserve(target, error);
    ASSERT_GE(slot, 0) << error;
    // The temporary file sits beside its target, as a rename replaces a file in one step only
    // within one file system.
    EXPECT_EQ(fs::path(files.TempPath(slot)).parent_path(), dir_);
    EXPECT_TRUE(fs::exists(files.TempPath(slot)));
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE(files.Write(slot, "{\"a\": 1}\n", error)) << error;
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE(files.Commit(error)) << error;
  }
  EXPECT_EQ(Read(target), "{\"a\": 1}\n");
  EXPECT_EQ(Entries(), 1u) << "the temporary file must be gone";
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  // Needs a umask that leaves the group its read permission.
  EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "an ordinary file, not a private temporary";
}

TEST_F(PendingFilesTest, UncommittedFilesAreRemovedAndAnOldTargetKept) {
  const std::string target = (dir_ / "old.csv").string();
  std::ofstream(target) << "previous";
  std::string error;
  {
    PendingFiles files(TemporaryStyle::kNamed);
    const int a = files.Reserve(target, error);
    const int b = files.Reserve((dir_ / "chart.png").string(), error);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(files.Write(a, "new", error));
    // The old target and the two temporaries. The new text is in a temporary only, so the old file
    // still has its content.
    EXPECT_EQ(Entries(), 3u);
  }
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(Read(target), "previous");
}

TEST_F(PendingFilesTest, UnwritableTargetsAreRefused) {
  fs::create_directory(dir_ / "sub");
  // An existing directory, a file in a directory that does not exist, and a name that ends in a
  // slash.
  const std::string cases[] = {(dir_ / "sub").string(), (dir_ / "missing" / "x.json").string(),
                               (dir_ / "sub").string() + "/"};
  for (const std::string& target : cases) {
    SCOPED_TRACE(target);
    PendingFiles files;
    std::string error;
    EXPECT_LT(files.Reserve(target, error), 0);
    EXPECT_FALSE(error.empty());
  }
  // Only "sub" is left: a refused target leaves no temporary file, and the missing directory was
  // not created.
  EXPECT_EQ(Entries(), 1u);
}

// A signal held back while the result is being put in place: before the commit it removes the
// temporary file and ends the process with 130; after the commit, once interrupts are
// ignored, it is dropped and the run ends normally with its file.
struct HeldSignalCase {
  const char* name;
  bool committed;
  int status;
  const char* message;  // expected on standard error
  std::size_t entries;  // left in the directory
};

void PrintTo(const HeldSignalCase& c, std::ostream* os) {
  *os << c.name;
}

class HeldSignal : public PendingFilesTest, public ::testing::WithParamInterface<HeldSignalCase> {};

TEST_P(HeldSignal, EndsAsTheResultStands) {
  const HeldSignalCase& c = GetParam();
  const std::string target = (dir_ / "out.json").string();
  // The block runs in a child process, so its handlers, its signal and its exit do not touch the
  // test program. The statuses 3 and 4 mark a failed preparation or commit and cannot be taken for
  // the expected 0 or 130, which is 128 plus SIGINT's number 2.
  EXPECT_EXIT(
      {
        InstallInterruptHandlers();
        PendingFiles files;
        std::string error;
        const int slot = files.Reserve(target, error);
        if (slot < 0 || !files.Write(slot, "{}", error)) std::_Exit(3);
        {
          const SignalHold hold;
          raise(SIGINT);
          if (c.committed) {
            if (!files.Commit(error)) std::_Exit(4);
            // This must come while the signal is still held. Once the hold ends, the waiting
            // signal would be delivered and end the process with 130 although the file is in
            // place.
            IgnoreInterrupts();
          }
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(c.status), c.message);
  // Counted by the parent after the child has ended, so this is what the child really left on
  // disk.
  EXPECT_EQ(Entries(), c.entries);
  EXPECT_EQ(fs::exists(target), c.committed);
}

INSTANTIATE_TEST_SUITE_P(Table, HeldSignal,
                         ::testing::Values(HeldSignalCase{"BeforeCommit", false, 130, "interrupted",
                                                          0},
                                           HeldSignalCase{"AfterCommit", true, 0, "", 1}),
                         [](const ::testing::TestParamInfo<HeldSignalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
