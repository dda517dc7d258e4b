// Regular outputs: a complete new file or the old one, never a half-written one, wherever a
// link leads; names that cannot be outputs refused before anything is made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "files/OutputFile.h"
#include "files/TemporaryNames.h"

namespace {

namespace fs = std::filesystem;

// What stands at the output's name before the writer opens it.
enum class Before { kNothing, kOldFile, kLink, kRelativeChain };

// One row of the table: what stands at the output's name, crossed with the kind of temporary. The
// name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct ReplaceCase {
  const char* name;
  Before before;
  TemporaryStyle style;
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const ReplaceCase& c, std::ostream* os) {
  *os << c.name;
}

// ScratchDir is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Replace : public ScratchDir, public ::testing::WithParamInterface<ReplaceCase> {
 protected:
  // Sets up the case and returns the file that must receive the output.
  std::string Arrange(Before before) {
    // Only the two link cases create this file. In the others out.json itself receives the output.
    const std::string file = At("target.json");
    switch (before) {
      case Before::kNothing:
        return At("out.json");
      case Before::kOldFile:
        Put(At("out.json"), "old content");
        return At("out.json");
      case Before::kLink:
        Put(file, "old content");
        fs::create_symlink(file, At("out.json"));
        return file;
      case Before::kRelativeChain:
        // out.json -> sub/hop.json -> ../target.json, each relative to its own directory.
        Put(file, "old content");
        fs::create_directory(At("sub"));
        fs::create_symlink("../target.json", At("sub/hop.json"));
        fs::create_symlink("sub/hop.json", At("out.json"));
        return file;
    }
    return {};
  }
};

TEST_P(Replace, TheWholeNewFileAppearsOnlyAtCommit) {
  const ReplaceCase& c = GetParam();
  // A fixed umask makes the expected mode the same for whoever runs the test: 0666 without 022 is
  // 0644. It must be set before Open and stay until Commit is done.
  const mode_t oldMask = umask(022);
  const std::string receiver = Arrange(c.before);
  const std::string before = c.before == Before::kNothing ? "" : Read(receiver);
  // Counted after Arrange, so that the old file, the links and the subdirectory belong to the
  // starting figure.
  const std::size_t entries = Entries();

  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.Open(At("out.json"), error, c.style)) << error;
  EXPECT_EQ(out.Kind(), TargetKind::kReplaced);
  // weakly_canonical also accepts a path whose last part does not exist yet, as with a new name
  // before Commit.
  EXPECT_EQ(fs::weakly_canonical(out.Path()), fs::weakly_canonical(receiver));
  ASSERT_TRUE(out.Write("{\"a\": ", error)) << error;
  ASSERT_TRUE(out.Write("1}\n", error)) << error;
  if (c.style == TemporaryStyle::kNamed) {
    EXPECT_EQ(Entries(), entries + 1) << "a hidden temporary beside the file";
    // The temporary must share the receiver's directory, not the link's, because a rename works
    // only within one file system.
    EXPECT_EQ(fs::path(out.TemporaryPath()).parent_path(), fs::path(receiver).parent_path());
  } else {
    EXPECT_EQ(Entries(), entries) << "an unnamed temporary has no name to leave behind";
    EXPECT_TRUE(out.TemporaryPath().empty());
  }
  EXPECT_EQ(c.before == Before::kNothing ? "" : Read(receiver), before) << "untouched so far";

  ASSERT_TRUE(out.Commit(error)) << error;
  umask(oldMask);
  EXPECT_EQ(Read(receiver), "{\"a\": 1}\n");
  // A new name adds one entry. A replaced file adds none, and in both cases a temporary left over
  // would raise the count.
  EXPECT_EQ(Entries(), entries + (c.before == Before::kNothing ? 1 : 0));
  if (c.before == Before::kLink || c.before == Before::kRelativeChain) {
    // A rename onto out.json itself would have put a regular file in the link's place and left the
    // link's target old.
    EXPECT_TRUE(fs::is_symlink(At("out.json"))) << "the link must stay a link";
  }
  struct stat st {};
  ASSERT_EQ(stat(receiver.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "0666 less the umask, as any new file";
}

TEST_P(Replace, AnAbandonedFileLeavesTheOldOneAndNothingElse) {
  const ReplaceCase& c = GetParam();
  const std::string receiver = Arrange(c.before);
  const std::size_t entries = Entries();
  {
    // The inner block ends the writer's life without a Commit, so its destructor has run before
    // the directory is examined.
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(At("out.json"), error, c.style)) << error;
    ASSERT_TRUE(out.Write("new", error)) << error;
  }
  EXPECT_EQ(Entries(), entries);
  if (c.before == Before::kNothing) {
    EXPECT_FALSE(fs::exists(receiver));
  } else {
    EXPECT_EQ(Read(receiver), "old content");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Replace,
    ::testing::Values(
        ReplaceCase{"NewNameUnnamed", Before::kNothing, TemporaryStyle::kUnnamedWherePossible},
        ReplaceCase{"NewNameNamed", Before::kNothing, TemporaryStyle::kNamed},
        ReplaceCase{"OldFileUnnamed", Before::kOldFile, TemporaryStyle::kUnnamedWherePossible},
        ReplaceCase{"OldFileNamed", Before::kOldFile, TemporaryStyle::kNamed},
        ReplaceCase{"LinkUnnamed", Before::kLink, TemporaryStyle::kUnnamedWherePossible},
        ReplaceCase{"LinkNamed", Before::kLink, TemporaryStyle::kNamed},
        ReplaceCase{"RelativeChainUnnamed", Before::kRelativeChain,
                    TemporaryStyle::kUnnamedWherePossible},
        ReplaceCase{"RelativeChainNamed", Before::kRelativeChain, TemporaryStyle::kNamed}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

// The interrupt handler's clean-up: a named temporary goes, an unnamed one has nothing to go.
class InterruptCleanUp : public ScratchDir, public ::testing::WithParamInterface<TemporaryStyle> {};

TEST_P(InterruptCleanUp, LeavesNoTemporaryBehind) {
  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.Open(At("out.json"), error, GetParam())) << error;
  ASSERT_TRUE(out.Write("partial", error)) << error;
  // Called while the writer is still open, as an interrupt would find it; its destructor runs only
  // after the count below.
  RemoveNamedTemporaries();
  // The directory started empty and nothing was committed, so either style must leave no entry at
  // all.
  EXPECT_EQ(Entries(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Styles, InterruptCleanUp,
                         ::testing::Values(TemporaryStyle::kUnnamedWherePossible,
                                           TemporaryStyle::kNamed),
                         [](const ::testing::TestParamInfo<TemporaryStyle>& info) {
                           return std::string(info.param == TemporaryStyle::kNamed ? "Named"
                                                                                   : "Unnamed");
                         });

// Names that cannot take an output, each refused at Open with words saying why.
struct RefusalCase {
  const char* name;
  const char* target;  // under the scratch directory
  const char* says;    // a piece of the error
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class Refusal : public ScratchDir, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  // The base goes first because At needs its directory. Every obstacle is made for every case,
  // though each case uses one. A link may be created before its target exists, which allows both
  // the dangling links and the loop from loop-a to loop-b and back.
  void SetUp() override {
    ScratchDir::SetUp();
    fs::create_directory(At("sub"));
    fs::create_symlink("nowhere.json", At("dangling.json"));
    fs::create_symlink("missing/x.json", At("dangling-dir.json"));
    fs::create_symlink("loop-b", At("loop-a"));
    fs::create_symlink("loop-a", At("loop-b"));
    fs::create_symlink("sub", At("to-dir"));
  }
};

TEST_P(Refusal, IsRefusedWithAReasonAndMakesNothing) {
  const RefusalCase& c = GetParam();
  // A link counts as an entry whether or not its target exists, so a nowhere.json made through the
  // dangling link would raise this number by one.
  const std::size_t entries = Entries();
  OutputFile out;
  std::string error;
  EXPECT_FALSE(out.Open(At(c.target), error));
  EXPECT_NE(error.find(c.says), std::string::npos) << error;
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(Entries(), entries);
  // Entries does not look into subdirectories, so a file made inside sub needs this check of its
  // own.
  EXPECT_TRUE(fs::is_empty(At("sub")));
}

// A plain path into a missing directory is answered with the system's own text, while a link that
// leads nowhere is explained in the writer's words, with the target quoted as the link stores it.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusal,
    ::testing::Values(
        RefusalCase{"Directory", "sub", "directory"},
        RefusalCase{"TrailingSlash", "sub/", "directory"},
        RefusalCase{"MissingDirectory", "missing/x.json", "No such file"},
        RefusalCase{"DanglingLink", "dangling.json", "'nowhere.json', which does not"},
        RefusalCase{"LinkIntoMissingDirectory", "dangling-dir.json", "does not exist"},
        RefusalCase{"LinkLoop", "loop-a", "symbolic links"},
        RefusalCase{"LinkToDirectory", "to-dir", "directory"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// What the writer's calls to flush saw: the final name's content at each, and which file.
struct Flushes {
  // Read by name at each flush, so the records show what another reader would find there at that
  // moment.
  std::string target;
  std::vector<std::string> atFileSync;       // the final name's content when the file was flushed
  std::vector<std::string> atDirectorySync;  // ... when its directory was
  // Starts true and is combined with &=, so a single flush of a wrong directory makes it false for
  // good.
  bool directoryWasTheTargets = true;
  int fail = 0;  // errno to answer the file's flush with, or 0
};
// The recorders are plain functions and carry no state, so they reach the current test's record
// through this pointer. It is set only between SetUp and TearDown of Durability.
Flushes* flushes = nullptr;

// A file that cannot be opened reads as an empty string.
std::string ContentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int RecordFileSync(int fd) {
  // Recorded before the checks below, so a flush that is made to fail still leaves its entry.
  flushes->atFileSync.push_back(ContentOf(flushes->target));
  struct stat st {};
  fstat(fd, &st);
  // A descriptor of anything but a regular file is refused, which makes the commit fail and the
  // test with it.
  if (!S_ISREG(st.st_mode)) return -1;
  if (flushes->fail != 0) {
    // Set right before the return, so that no other call can change errno before the writer reads
    // it.
    errno = flushes->fail;
    return -1;
  }
  return 0;
}

int RecordDirectorySync(int fd) {
  flushes->atDirectorySync.push_back(ContentOf(flushes->target));
  struct stat st {};
  struct stat expected {};
  fstat(fd, &st);
  stat(fs::path(flushes->target).parent_path().c_str(), &expected);
  // The descriptor carries no path, so the directory is recognised by its inode number, compared
  // with that of the target's parent.
  flushes->directoryWasTheTargets &= st.st_ino == expected.st_ino && S_ISDIR(st.st_mode);
  return 0;
}

class Durability : public ScratchDir, public ::testing::WithParamInterface<TemporaryStyle> {
 protected:
  // The real calls are saved before the recorders replace them. The old content is put in place so
  // that each flush can be dated as before or after the rename by what the name then holds.
  void SetUp() override {
    ScratchDir::SetUp();
    saved_ = OutputDurabilityCalls();
    OutputDurabilityCalls() = {&RecordFileSync, &RecordDirectorySync};
    record_.target = At("out.json");
    flushes = &record_;
    Put(record_.target, "old content");
  }
  // The calls outlive the test, so they are put back before the record they write to goes away
  // with the fixture.
  void TearDown() override {
    OutputDurabilityCalls() = saved_;
    flushes = nullptr;
    ScratchDir::TearDown();
  }
  // The first step that fails ends the chain and leaves its reason in error. The writer is
  // destroyed on return, so the caller sees the directory after its clean-up.
  bool WriteNew(std::string& error) {
    OutputFile out;
    return out.Open(record_.target, error, GetParam()) && out.Write("new content", error) &&
           out.Commit(error);
  }

  Flushes record_;
  DurabilityCalls saved_{};
};

TEST_P(Durability, TheFileIsFlushedBeforeTheRenameAndTheDirectoryAfter) {
  std::string error;
  ASSERT_TRUE(WriteNew(error)) << error;
  // One element in each list also means exactly one flush of each kind. Old content at the file's
  // flush puts it before the rename, new content at the directory's flush puts that after it.
  EXPECT_EQ(record_.atFileSync, std::vector<std::string>{"old content"});
  EXPECT_EQ(record_.atDirectorySync, std::vector<std::string>{"new content"});
  EXPECT_TRUE(record_.directoryWasTheTargets);
}

TEST_P(Durability, AFileThatCannotBeFlushedIsNotPutInPlace) {
  record_.fail = EIO;
  std::string error;
  EXPECT_FALSE(WriteNew(error));
  EXPECT_EQ(error, std::strerror(EIO));
  EXPECT_EQ(Read(record_.target), "old content");
  // The commit stops at the failed flush, so neither the rename nor the directory's flush is
  // reached.
  EXPECT_TRUE(record_.atDirectorySync.empty());
  // The one entry is the old out.json.
  EXPECT_EQ(Entries(), 1u) << "no temporary left behind";
}

INSTANTIATE_TEST_SUITE_P(Styles, Durability,
                         ::testing::Values(TemporaryStyle::kUnnamedWherePossible,
                                           TemporaryStyle::kNamed),
                         [](const ::testing::TestParamInfo<TemporaryStyle>& info) {
                           return std::string(info.param == TemporaryStyle::kNamed ? "Named"
                                                                                   : "Unnamed");
                         });

}  // namespace
