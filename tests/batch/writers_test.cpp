// Number texts, the JSON key order and the CSV layout.
#include "report/Writers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "batch/Options.h"
#include "batch/Runner.h"
#include "report/Summary.h"
#include "stats/PoissonLaw.h"

namespace {

// Checks how single numbers and whole summaries are turned into text. Doubles go through
// FormatNumber and back through strtod, and a few exact spellings are pinned. The JSON and CSV
// tests fill a RunResult by hand, add it to a MergedResult, pass that through Summarize and search
// the text that WriteJson or WriteCsv returns. SmallSummary supplies the ordinary case, and a
// default RunResult the case where the figures are undefined. The tests share no state, so each
// can run alone.
class NumberText : public ::testing::TestWithParam<double> {};

// The text reads back to the very same double and is never longer than 17 digits need.
TEST_P(NumberText, ReadsBackExactly) {
  const double v = GetParam();
  const std::string text = FormatNumber(v);
  // A comma inside a number would split a CSV field in two and would not be valid in JSON.
  EXPECT_EQ(text.find(','), std::string::npos);
  char* end = nullptr;
  const double back = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so an end at the terminator shows that the
  // whole text was read as one number.
  EXPECT_EQ(*end, '\0') << text;
  // The bytes are compared because == takes -0.0 and 0.0 for equal, and a lost minus sign would
  // pass.
  EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
  char longest[64];
  // Seventeen significant digits are enough to restore any double, so this text bounds the length.
  // For 0.1 it is 0.10000000000000001, 19 characters, where 0.1 would do.
  std::snprintf(longest, sizeof longest, "%.17g", v);
  EXPECT_LE(text.size(), std::strlen(longest)) << text;
}

// The edge values are the smallest denormal, the largest double, a sum that needs all 17 digits,
// and negative zero. 9007199254740993 is 2^53 + 1, which no double holds, so the literal is
// already rounded to 9007199254740992 before the test sees it.
INSTANTIATE_TEST_SUITE_P(Values, NumberText,
                         ::testing::Values(0.1, 1.0 / 3, 0.035, 300.0, -2.5, 1e-300,
                                           std::numeric_limits<double>::denorm_min(), DBL_MAX,
                                           0.1 + 0.2, 9007199254740993.0, -0.0));

TEST(NumberText, ShortestFormsAndUndefinedValues) {
  EXPECT_EQ(FormatNumber(0.035), "0.035");
  EXPECT_EQ(FormatNumber(300), "300");
  // This sum is not the double nearest to 0.3, so the shorter text 0.3 would read back as another
  // value.
  EXPECT_EQ(FormatNumber(0.1 + 0.2), "0.30000000000000004");
  // JSON has no spelling for NaN or infinity, so both become null.
  EXPECT_EQ(FormatNumber(std::nan("")), "null");
  EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity()), "null");
}

Summary SmallSummary(const PoissonLaw& poisson) {
  RunResult r;
  r.seed = 9;
  // The 2 + 5 + 1 intervals add up to the 8 set below. Count 2 is left out on purpose: the JSON
  // and CSV tests both look for the row that fills this gap.
  r.collisionCounts = {{0, 2}, {1, 5}, {3, 1}};
  r.intervals = 8;
  r.groupLengths = {{0.1, 2}, {0.2, 1}};
  r.tracerPoints = 12;
  r.pathLength = 3.3;
  MergedResult m;
  m.Add(r);
  return Summarize(RunParameters{100, 0.035, 0.3, 2, 1, 20}, 0.3, m, poisson);
}

TEST(Json, KeysInTheirDocumentedOrder) {
  const PoissonLaw poisson;
  const std::string json = WriteJson(SmallSummary(poisson));
  // The quotes are part of each key, so "length" cannot match inside "path_length". The five keys
  // from lambda to bins come three times, once for each fit.
  const char* keys[] = {"\"tool\"",
                        "\"name\": \"freepath-batch\"",
                        "\"version\"",
                        "\"parameters\"",
                        "\"discs\"",
                        "\"radius\"",
                        "\"length\"",
                        "\"group\"",
                        "\"speed\"",
                        "\"seconds\"",
                        "\"steps\"",
                        "\"dynamics\"",
                        "\"first_seed\"",
                        "\"last_seed\"",
                        "\"tracer_points\"",
                        "\"intervals\"",
                        "\"collision_histogram\"",
                        "\"mean_collisions\"",
                        "\"predicted_mean\"",
                        "\"collision_variance\"",
                        "\"fano\"",
                        "\"disc_collisions_per_interval\"",
                        "\"predicted_disc_collisions_per_interval\"",
                        "\"wall_bounces_per_interval\"",
                        "\"predicted_wall_bounces_per_interval\"",
                        "\"poisson_mean\"",
                        "\"mean_free_path\"",
                        "\"mean_free_path_theory\"",
                        "\"path_length_histogram\"",
                        "\"bin_width\"",
                        "\"mean_group_length\"",
                        "\"group_length_variance\"",
                        "\"group_length_law_mean\"",
                        "\"fit\"",
                        "\"window_law\"",
                        "\"lambda\"",
                        "\"chi_square\"",
                        "\"degrees_of_freedom\"",
                        "\"p_value\"",
                        "\"bins\"",
                        "\"measured_mean\"",
                        "\"lambda\"",
                        "\"chi_square\"",
                        "\"degrees_of_freedom\"",
                        "\"p_value\"",
                        "\"bins\"",
                        "\"path_length_window_law\"",
                        "\"lambda\"",
                        "\"chi_square\"",
                        "\"degrees_of_freedom\"",
                        "\"p_value\"",
                        "\"bins\"",
                        "\"warnings\"",
                        "\"study\"",
                        "\"path_length\"",
                        "\"group_length_sum\"",
                        "\"group_length_squares\""};
  std::size_t at = 0;
  for (const char* key : keys) {
    // Each search starts where the previous key was found, so a key that stands only earlier in
    // the text fails. Two equal neighbours in the list would match the same place, so repeated
    // keys need others between them.
    const std::size_t found = json.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " missing or out of order";
    at = found;
  }
  EXPECT_NE(json.find("{\"collisions\": 2, \"intervals\": 0, \"poisson\": "), std::string::npos)
      << "a count between the observed ones shows with 0 intervals";
  // Only the run with seed 9 was added, so it is both the first and the last. The match also pins
  // the line break and the indent of two spaces.
  EXPECT_NE(json.find("\"first_seed\": 9,\n  \"last_seed\": 9,"), std::string::npos);
  EXPECT_NE(json.find("\"steps\": 20"), std::string::npos);
  EXPECT_NE(json.find("\"dynamics\": \"stepped\""), std::string::npos);
  EXPECT_EQ(json.back(), '\n');
  EXPECT_NE(json.find("\"version\": \"" + ToolVersion() + "\""), std::string::npos);
  EXPECT_FALSE(ToolVersion().empty());
}

TEST(Csv, CommentsThenTwoTablesSeparatedByAnEmptyLine) {
  const PoissonLaw poisson;
  const Summary s = SmallSummary(poisson);
  std::istringstream in(WriteCsv(s));
  std::string line;
  // The loop below ends on the first line that is not a comment and leaves it in line, which is
  // why the table's header can be checked without another read.
  int comments = 0;
  while (std::getline(in, line) && line.rfind("# ", 0) == 0) ++comments;
  EXPECT_GE(comments, 20);
  EXPECT_EQ(line, "collisions,intervals,poisson");
  // Reading stops at the empty line and consumes it, so the next getline gives the second table's
  // header.
  std::vector<std::string> rows;
  while (std::getline(in, line) && !line.empty()) rows.push_back(line);
  ASSERT_EQ(rows.size(), s.collisionHistogram.size());
  // The histogram starts at count 0 without gaps, so the index equals the count, and row 2 is the
  // one no interval had.
  EXPECT_EQ(rows[2], "2,0," + FormatNumber(s.collisionHistogram[2].poisson));
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "bin,upper_edge,groups,poisson");
  std::size_t lengthRows = 0;
  // The second table runs to the end of the text, so an empty line here would mean a stray
  // trailing one.
  while (std::getline(in, line)) {
    EXPECT_FALSE(line.empty());
    ++lengthRows;
  }
  EXPECT_EQ(lengthRows, s.pathLengthHistogram.size());
}

TEST(Csv, UndefinedFiguresReadNan) {
  const PoissonLaw poisson;
  MergedResult m;
  // A default RunResult brings no intervals and no groups, so the means have nothing to divide by.
  m.Add(RunResult{});
  const std::string csv =
      WriteCsv(Summarize(RunParameters{10, 0.035, 0.3, 2, 1, 1}, 0.015, m, poisson));
  EXPECT_NE(csv.find("# mean_collisions: nan\n"), std::string::npos);
  EXPECT_NE(csv.find("# fit.window_law.p_value: nan\n"), std::string::npos);
  EXPECT_NE(csv.find("# mean_group_length: nan\n"), std::string::npos);
  EXPECT_NE(csv.find("# fit.path_length_window_law.p_value: nan\n"), std::string::npos);
  const std::string json =
      WriteJson(Summarize(RunParameters{10, 0.035, 0.3, 2, 1, 1}, 0.015, m, poisson));
  // The figures that read nan in the CSV are null here, and a histogram without counts is an empty
  // array.
  EXPECT_NE(json.find("\"mean_collisions\": null"), std::string::npos);
  EXPECT_NE(json.find("\"collision_histogram\": []"), std::string::npos);
  EXPECT_NE(json.find("\"group_length_variance\": null"), std::string::npos);
  EXPECT_NE(json.find("\"reason\": \"no group of collisions to test\""), std::string::npos);
}

}  // namespace
