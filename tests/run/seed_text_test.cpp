// The refusal of a seed in the words a front end gives: the same message as before in the
// default words, each placeholder filled once, in any order, and nothing of the seed's own text
// taken for a placeholder.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "run/SeedText.h"

namespace {

struct RefusalCase {
  const char* name;
  std::string text;
  const char* where;
  const char* words;  // nullptr: the default words
  std::string expected;
};

// A case is named by its name, not its bytes, in the test's listing.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class SeedRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(SeedRefusalTest, FillsTheWords) {
  const RefusalCase& c = GetParam();
  const std::string refusal =
      c.words == nullptr ? SeedRefusal(c.text, c.where) : SeedRefusal(c.text, c.where, c.words);
  EXPECT_EQ(refusal, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeedRefusalTest,
    testing::Values(RefusalCase{"DefaultWords", "12x", "--seed", nullptr,
                                "seed \"12x\" for --seed is not a whole number from 0 to "
                                "18446744073709551615"},
                    RefusalCase{"ControlBytesShown", std::string("1\n2\x7f", 4), "?seed=", nullptr,
                                "seed \"1\\x0a2\\x7f\" for ?seed= is not a whole number from 0 to "
                                "18446744073709551615"},
                    RefusalCase{"TranslatedInAnotherOrder", "-1", "?seed=", "%3 ≥ «%1» (%2)",
                                "18446744073709551615 ≥ «-1» (?seed=)"},
                    RefusalCase{"PlaceholdersInTheSeedKept", "%2%3", "?seed=", "«%1» %2",
                                "«%2%3» ?seed="},
                    RefusalCase{"OtherPercentsKept", "x", "?seed=", "100% %4 %1%", "100% %4 x%"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
