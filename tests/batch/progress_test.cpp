// The progress line's text: the bar, the share done and the time left at the rate so far.
#include <gtest/gtest.h>

#include <string>

#include "batch/ProgressBar.h"

namespace {

// Checks whole lines as exact text, so the 40-cell bar, the spacing, the rounding and the choice
// of units are all held at once. A table pairs steps done, steps in total and seconds elapsed with
// the expected line, and a separate test takes a total of zero.
struct LineCase {
  const char* name;
  int64_t done;
  int64_t total;
  double elapsed;  // seconds
  const char* line;
};

class Progress : public ::testing::TestWithParam<LineCase> {};

TEST_P(Progress, LineShowsTheShareDoneAndTheTimeLeft) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ProgressLine(c.done, c.total, c.elapsed), c.line);
}

// The time left is elapsed * (total - done) / done: 10 s for 25 of 100 steps leaves 10 * 75 / 25 =
// 30 s, and 2.5 s for 3 of 4 leaves 0.83 s, shown as 1 s. With no step done there is no rate,
// hence "unknown".
INSTANTIATE_TEST_SUITE_P(
    Table, Progress,
    ::testing::Values(
        LineCase{"NothingDoneYet", 0, 100, 3,
                 "[........................................]   0.0%  step 0 of 100, time left "
                 "unknown"},
        LineCase{"QuarterInTenSeconds", 25, 100, 10,
                 "[##########..............................]  25.0%  step 25 of 100, about 30 s "
                 "left"},
        LineCase{"SecondsRoundedUp", 3, 4, 2.5,
                 "[##############################..........]  75.0%  step 3 of 4, about 1 s left"},
        LineCase{"Minutes", 1, 10, 10,
                 "[####....................................]  10.0%  step 1 of 10, about 1 min "
                 "30 s left"},
        LineCase{"Hours", 1, 1000, 10,
                 "[........................................]   0.1%  step 1 of 1000, about 2 h "
                 "46 min left"},
        LineCase{"Finished", 7, 7, 4,
                 "[########################################] 100.0%  step 7 of 7, about 0 s "
                 "left"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A total of zero has no share to divide out, so the text is empty.
TEST(Progress, NoTotalNoLine) {
  EXPECT_EQ(ProgressLine(0, 0, 1), "");
}

}  // namespace
