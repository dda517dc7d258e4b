// The shell's conventions: "-" for standard output, and a quiet standard error with charts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CliHarness.h"

namespace {

using namespace cli;
namespace fs = std::filesystem;

// Slow enough that the step raises no warning.
const std::vector<std::string> kSeeded = Join(kSmallRun, {"-v", "0.3", "-s", "12"});

class DashOutput : public ::testing::TestWithParam<const char*> {};

TEST_P(DashOutput, EqualsTheFileOutput) {
  TempDir dir;
  const std::vector<std::string> args = Join(kSeeded, {"-f", GetParam()});
  const Outcome file = RunTool(Join(args, {"-o", dir / "r.out"}));
  const Outcome dash = RunTool(Join(args, {"-o", "-"}));
  ASSERT_EQ(file.status, 0) << file.err;
  ASSERT_EQ(dash.status, 0) << dash.err;
  EXPECT_FALSE(dash.out.empty());
  EXPECT_EQ(dash.out, ReadFile(dir / "r.out"));
  EXPECT_FALSE(fs::exists("-")) << "no file named '-'";
  EXPECT_EQ(dir.Entries(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Formats, DashOutput, ::testing::Values("json", "csv"));

// Sets an environment variable for the scope, or removes it, and puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A chart given as "-" goes to standard output, the same PNG bytes as in a named file.
TEST(Charts, DashWritesThePngToStandardOutput) {
  TempDir dir;
  const Outcome named = RunTool(Join(kSeeded, {"-o", dir / "a.json", "--chart2", dir / "c.png"}));
  const Outcome dash = RunTool(Join(kSeeded, {"-o", dir / "b.json", "--chart2", "-"}));
  ASSERT_EQ(named.status, 0) << named.err;
  ASSERT_EQ(dash.status, 0) << dash.err;
  const std::string png = ReadFile(dir / "c.png");
  ASSERT_GT(png.size(), 8U);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(dash.out, png);
  EXPECT_EQ(ReadFile(dir / "a.json"), ReadFile(dir / "b.json"));
}

// Standard output holds one stream: two outputs asking for it are refused before any run.
TEST(Charts, DashBesideAnotherOutputOnStandardOutputIsRefused) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--chart1", "-"},
        {"-o", "-", "--chart2", "-"},
        {"-o", dir / "r.json", "--chart1", "-", "--chart2", "-"}}) {
    const Outcome o = RunTool(Join(kSeeded, args));
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("standard output"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty());
  }
  EXPECT_EQ(dir.Entries(), 0U);
}

// Without a runtime folder in the environment, as on a headless machine, the toolkit has
// something to say; the tool's standard error stays empty all the same.
TEST(Charts, RunWritingThemHasAnEmptyStandardError) {
  TempDir dir;
  const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", nullptr);
  const Outcome o = RunTool(Join(
      kSeeded, {"-o", dir / "r.json", "--chart1", dir / "c1.png", "--chart2", dir / "c2.png"}));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.err.empty()) << o.err;
  EXPECT_TRUE(fs::exists(dir / "c1.png"));
  EXPECT_TRUE(fs::exists(dir / "c2.png"));
}

}  // namespace
