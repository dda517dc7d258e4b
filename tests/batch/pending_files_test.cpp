// Output files that appear only complete: temporary names, commit by rename, clean-up.
#include <gtest/gtest.h>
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

class PendingFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/freepath-batch-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(PendingFilesTest, TargetAppearsOnlyOnCommit) {
  const std::string target = (dir_ / "out.json").string();
  std::string error;
  {
    PendingFiles files;
    const int slot = files.Reserve(target, error);
    ASSERT_GE(slot, 0) << error;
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
  EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "an ordinary file, not a private temporary";
}

TEST_F(PendingFilesTest, UncommittedFilesAreRemovedAndAnOldTargetKept) {
  const std::string target = (dir_ / "old.csv").string();
  std::ofstream(target) << "previous";
  std::string error;
  {
    PendingFiles files;
    const int a = files.Reserve(target, error);
    const int b = files.Reserve((dir_ / "chart.png").string(), error);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(files.Write(a, "new", error));
    EXPECT_EQ(Entries(), 3u);
  }
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(Read(target), "previous");
}

TEST_F(PendingFilesTest, UnwritableTargetsAreRefused) {
  fs::create_directory(dir_ / "sub");
  const std::string cases[] = {(dir_ / "sub").string(), (dir_ / "missing" / "x.json").string(),
                               (dir_ / "sub").string() + "/"};
  for (const std::string& target : cases) {
    SCOPED_TRACE(target);
    PendingFiles files;
    std::string error;
    EXPECT_LT(files.Reserve(target, error), 0);
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
