// Reading results back: the JSON reader, a shard's totals after a round trip, and their merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/JsonReader.h"
#include "batch/Merge.h"
#include "batch/ShardFile.h"
#include "report/Summary.h"
#include "report/Writers.h"

namespace {

struct TextCase {
  const char* name;
  const char* text;
  bool valid;
};

class JsonText : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonText, ReadOrRefusedWithAPlace) {
  const TextCase& c = GetParam();
  std::string error;
  const std::optional<JsonValue> v = ParseJsonText(c.text, error);
  EXPECT_EQ(v.has_value(), c.valid) << error;
  if (!c.valid) {
    EXPECT_NE(error.find(" at byte "), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonText,
    ::testing::Values(
        TextCase{"Object", R"({"a": [1, 2.5e-3, -4], "b": {"c": null}})", true},
        TextCase{"Words", R"([true, false, null, "x\"y"])", true}, TextCase{"Empty", "", false},
        TextCase{"CutInString", R"({"a": "ab)", false},
        TextCase{"CutInList", R"({"a": [1, 2)", false}, TextCase{"CutAfterKey", R"({"a")", false},
        TextCase{"TrailingText", R"({} x)", false}, TextCase{"MissingComma", R"([1 2])", false},
        TextCase{"BadNumber", R"([1.2.3])", false}, TextCase{"BadWord", R"([nul])", false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(JsonText, NestingIsBoundedAndNumbersExact) {
  std::string error;
  EXPECT_FALSE(ParseJsonText(std::string(100, '[') + std::string(100, ']'), error));
  EXPECT_NE(error.find("too deep"), std::string::npos);
  EXPECT_TRUE(ParseJsonText(std::string(60, '[') + std::string(60, ']'), error));
  const auto v = ParseJsonText(R"({"u": 18446744073709551615, "r": 0.1, "i": -3})", error);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Find("u")->AsUint(), 18446744073709551615ULL);
  EXPECT_FALSE(v->Find("u")->AsInt()) << "beyond int64";
  EXPECT_EQ(v->Find("r")->AsReal(), 0.1);
  EXPECT_EQ(v->Find("i")->AsInt(), -3);
  EXPECT_FALSE(v->Find("i")->AsUint());
  EXPECT_EQ(v->Find("missing"), nullptr);
}

// Totals of two synthetic runs, as a shard starting at run `first` of a study seeded 100.
StudyTotals Shard(uint64_t first, double pathScale) {
  MergedResult m(0.02);
  for (int i = 0; i < 2; ++i) {
    RunResult r;
    r.seed = 100 + first + static_cast<uint64_t>(i);
    r.collisionCounts = {{0, 3 + i}, {2, 5}};
    r.intervals = 8 + i;
    r.discCollisions = 7 + i;  // with the wall bounces, the 10 collisions that the counts hold
    r.wallBounces = 3 - i;
    r.groupLengths = {{0.01 * pathScale, 2}, {0.123456789 * pathScale, 1 + i}};
    r.tracerPoints = 11;
    r.pathLength = 0.1 * pathScale + 0.7 * i;  // not a sum that regroups exactly
    m.Add(r);
  }
  std::string error;
  return *TotalsOf(RunParameters{20, 0.03, 0.3, 2, 1, 100}, 1.5, 100, first, BinChoice{0.02}, m,
                   error);
}

std::string JsonOf(const StudyTotals& t) {
  const PoissonLaw poisson;
  return WriteJson(Summarize(t, poisson));
}

TEST(ShardFile, ReadsBackTheTotalsItWasWrittenFrom) {
  const StudyTotals t = Shard(4, 3);
  std::string error;
  const std::optional<ShardFile> back = ReadShard("s.json", JsonOf(t), error);
  ASSERT_TRUE(back) << error;
  const StudyTotals& b = back->totals;
  EXPECT_EQ(b.seed, 100U);
  EXPECT_EQ(b.firstRun, 4U);
  EXPECT_EQ(b.Runs(), t.Runs());
  EXPECT_EQ(b.collisionCounts, t.collisionCounts);
  EXPECT_EQ(b.pathLength, t.pathLength);
  EXPECT_EQ(b.groupLengthSum, t.groupLengthSum);
  EXPECT_EQ(b.groupLengthSquares, t.groupLengthSquares);
  EXPECT_EQ(b.lengthGroups, t.lengthGroups);
  EXPECT_EQ(b.groups, t.groups);
  EXPECT_EQ(b.freePaths, t.freePaths);
  EXPECT_EQ(b.discCollisions, t.discCollisions);
  EXPECT_EQ(b.wallBounces, t.wallBounces);
  EXPECT_EQ(b.bins.fixedWidth, t.bins.fixedWidth);
  EXPECT_EQ(b.parameters.radius, 0.03);
  EXPECT_EQ(JsonOf(b), JsonOf(t));
}

TEST(ShardFile, RefusesAResultWhoseSeedsDisagreeWithItsStudy) {
  for (const auto& [key, edited] : {std::pair{"\"first_seed\": 100", "\"first_seed\": 101"},
                                    std::pair{"\"last_seed\": 101", "\"last_seed\": 102"}}) {
    std::string text = JsonOf(Shard(0, 1));
    ASSERT_NE(text.find(key), std::string::npos) << key;
    text.replace(text.find(key), std::string(key).size(), edited);
    std::string error;
    EXPECT_FALSE(ReadShard("s.json", text, error)) << edited;
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  }
}

// Merged in any order, the shards give what one pass over all their runs gives, to the bit:
// the exact sums of the path lengths do not depend on how the runs were grouped.
TEST(MergeShards, AppendsInRunOrderWhateverTheOrderGiven) {
  std::string error;
  const auto read = [&](const StudyTotals& t, const char* name) {
    return *ReadShard(name, JsonOf(t), error);
  };
  std::vector<ShardFile> shards{read(Shard(4, 5), "c"), read(Shard(0, 1), "a"),
                                read(Shard(2, 3), "b")};
  const std::optional<StudyTotals> merged = MergeShards(shards, error);
  ASSERT_TRUE(merged) << error;
  EXPECT_EQ(merged->firstRun, 0U);
  EXPECT_EQ(merged->Runs(), 6U);
  EXPECT_EQ(merged->LastSeed(), 105U);
  ExactSum path;
  for (const double scale : {5.0, 1.0, 3.0}) {
    path.Add(0.1 * scale + 0.7);
    path.Add(0.1 * scale);
  }
  EXPECT_EQ(merged->pathLength, path);
  EXPECT_EQ(merged->intervals, 3 * (8 + 9));
  EXPECT_EQ(merged->collisionCounts, (std::vector<int64_t>{3 * 7, 0, 3 * 10}));
}

// Shards of the exact and of the stepped gas are different studies, however alike their figures.
TEST(MergeShards, RefusesShardsOfAnotherDynamics) {
  std::string error;
  StudyTotals exact = Shard(2, 1);
  exact.parameters.dynamics = Dynamics::kExact;
  const std::optional<ShardFile> read = ReadShard("b", JsonOf(exact), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->totals.parameters.dynamics, Dynamics::kExact);
  std::vector<ShardFile> shards{*ReadShard("a", JsonOf(Shard(0, 1)), error), *read};
  EXPECT_FALSE(MergeShards(shards, error));
  EXPECT_NE(error.find("dynamics (stepped vs exact)"), std::string::npos) << error;
}

TEST(MergeShards, NamesTheFilesOfAnOverlap) {
  std::string error;
  std::vector<ShardFile> shards{*ReadShard("a", JsonOf(Shard(0, 1)), error),
                                *ReadShard("b", JsonOf(Shard(1, 1)), error)};
  EXPECT_FALSE(MergeShards(shards, error));
  EXPECT_EQ(error, "runs 1 to 2 of 'b' overlap runs 0 to 1 of 'a'");
}

}  // namespace
