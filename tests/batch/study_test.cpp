// Reading results back: the JSON reader, a shard's totals after a round trip, and their merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/JsonReader.h"
#include "batch/Merge.h"
#include "batch/Quoted.h"
#include "batch/ShardFile.h"
#include "report/Summary.h"
#include "report/Writers.h"

namespace {

// Feeds texts to the JSON parser, strings to the quoting of names, and synthetic totals through
// writing, reading and merging. The shard tests build on each other's path: Shard makes totals,
// JsonOf writes them as a result's JSON, ReadShard parses that text back, and MergeShards joins
// what was read. Expected values are mostly compared exactly, since a merge has to equal a single
// pass over the same runs. Refusals are checked by their message as well as by the empty result.
struct TextCase {
  const char* name;
  std::string_view text;
  bool valid;
};

class JsonText : public ::testing::TestWithParam<TextCase> {};

// A refusal has to say where the text went wrong, so the message must hold a byte position; its
// wording is otherwise left open here.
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
        TextCase{"BadNumber", R"([1.2.3])", false}, TextCase{"BadWord", R"([nul])", false},
        // What RFC 8259 allows, at its edges, and what it does not.
        TextCase{"NumberForms", R"([0, -0, 10, -0.5, 1e3, 1E+3, 2.5e-3, 0.0])", true},
        TextCase{"LeadingZero", R"([0400])", false},
        TextCase{"NegativeLeadingZero", "[-01]", false},
        TextCase{"NoIntegerPart", R"([.035])", false}, TextCase{"NoFraction", R"([1.])", false},
        TextCase{"PlusSign", R"([+1])", false}, TextCase{"NoExponentDigits", R"([1e])", false},
        TextCase{"MinusAlone", R"([-])", false}, TextCase{"Hexadecimal", R"([0x10])", false},
        TextCase{"Infinity", R"([Infinity])", false}, TextCase{"NaN", R"([NaN])", false},
        TextCase{"Escapes", R"(["\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"])", true},
        TextCase{"EscapeNotHex", R"(["\uZZZZ"])", false},
        TextCase{"EscapeCut", R"(["\u00e"])", false}, TextCase{"EscapeUnknown", R"(["\q"])", false},
        TextCase{"HighSurrogateAlone", R"(["\ud83d"])", false},
        TextCase{"HighSurrogateThenLetter", R"(["\ud83dx"])", false},
        TextCase{"LowSurrogateAlone", R"(["\ude00"])", false},
        TextCase{"RawControlCharacter", "[\"a\x01 b\"]", false},
        TextCase{"RawNewlineInString", "[\"a\nb\"]", false},
        TextCase{"RawUtf8", "[\"caf\xc3\xa9\"]", true}, TextCase{"BadUtf8", "[\"caf\xe9\"]", false},
        TextCase{"OverlongUtf8", "[\"\xc0\xaf\"]", false},
        TextCase{"EncodedSurrogate", "[\"\xed\xa0\x80\"]", false},
        TextCase{"SameKeyInTwoObjects", R"([{"a": 1}, {"a": 2}])", true},
        TextCase{"DuplicateKey", R"({"a": 1, "b": 2, "a": 1})", false},
        TextCase{"DuplicateKeyByEscape", R"({"a": 1, "\u0061": 2})", false},
        TextCase{"NulByteOutsideStrings", std::string_view("[1]\0", 4), false},
        TextCase{"FormFeedAsSpace", "[1,\f2]", false}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Depth 60 must pass and depth 100 must fail, so the limit may move between them without breaking
// this test.
TEST(JsonText, NestingIsBoundedAndNumbersExact) {
  std::string error;
  EXPECT_FALSE(ParseJsonText(std::string(100, '[') + std::string(100, ']'), error));
  EXPECT_NE(error.find("too deep"), std::string::npos);
  EXPECT_TRUE(ParseJsonText(std::string(60, '[') + std::string(60, ']'), error));
  // 18446744073709551615 is 2^64 - 1, the largest uint64: a reader that went through double would
  // round it to 2^64. AsInt and AsUint give an empty result when the number does not fit their
  // type, as for this one and for -3.
  const auto v = ParseJsonText(R"({"u": 18446744073709551615, "r": 0.1, "i": -3})", error);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Find("u")->AsUint(), 18446744073709551615ULL);
  EXPECT_FALSE(v->Find("u")->AsInt()) << "beyond int64";
  EXPECT_EQ(v->Find("r")->AsReal(), 0.1);
  EXPECT_EQ(v->Find("i")->AsInt(), -3);
  EXPECT_FALSE(v->Find("i")->AsUint());
  EXPECT_FALSE(v->Find("missing"));
}

// Values are read where they stand: strings decoded to UTF-8, arrays in their order, objects
// by their keys, however large the values between.
TEST(JsonText, ValuesReadInPlace) {
  std::string error;
  // The number of 100000 digits stands between "s" and "list", so finding "list" means getting
  // past a very long value. "x" is a key one level further down, inside the array, and must not be
  // found from the outer object.
  const std::string text = R"({"s": "\u00e9\ud83d\ude00\t\"", "big": [)" +
                           std::string(100000, '1') + R"(, {"x": [1]}], "list": [3, -4.5, "w"]})";
  const std::optional<JsonValue> v = ParseJsonText(text, error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->Find("s")->text, "\xc3\xa9\xf0\x9f\x98\x80\t\"");
  std::vector<std::string> items;
  // A number's text is its spelling in the source, so -4.5 comes back as "-4.5" without being
  // converted.
  for (const JsonValue& item : v->Find("list")->Items()) items.push_back(item.text);
  EXPECT_EQ(items, (std::vector<std::string>{"3", "-4.5", "w"}));
  EXPECT_EQ(v->Find("big")->Items().begin() == v->Find("big")->Items().end(), false);
  EXPECT_FALSE(v->Find("x")) << "only the object's own members";
  EXPECT_FALSE(v->Find("list")->Find("s")) << "an array has no members";
  EXPECT_TRUE(v->Find("s")->Items().begin() == v->Find("s")->Items().end());
}

// Names and versions from a file are shown so that they cannot split a line or drive a
// terminal, and read back unambiguously.
TEST(Quoted, EscapesWhatATerminalWouldActOn) {
  // Printable UTF-8 stays as it is, while control characters and bytes that are not valid UTF-8
  // become escapes. "\xc2\x9b" is valid UTF-8 but encodes U+009B, a control that terminals may
  // take as the start of a command, so both its bytes are escaped. A backslash is doubled to tell
  // a real one from the start of an escape.
  const struct {
    std::string_view raw;
    const char* shown;
  } cases[] = {{"plain.json", "'plain.json'"},
               {"a\nb", "'a\\nb'"},
               {"\x1b[2J", "'\\x1b[2J'"},
               {"tab\there\r", "'tab\\there\\r'"},
               {"back\\slash", "'back\\\\slash'"},
               {"del\x7f", "'del\\x7f'"},
               {"caf\xc3\xa9 \xe6\x97\xa5", "'caf\xc3\xa9 \xe6\x97\xa5'"},
               {"c1\xc2\x9b", "'c1\\xc2\\x9b'"},
               {"bad\xff\xc3", "'bad\\xff\\xc3'"},
               {std::string_view("nul\0", 4), "'nul\\x00'"}};
  for (const auto& c : cases) EXPECT_EQ(Quoted(c.raw), c.shown) << c.shown;
}

// Totals of two synthetic runs, as a shard starting at run `first` of a study seeded 100.
StudyTotals Shard(uint64_t first, double pathScale) {
  // The runs are binned at this width as they are added, and the BinChoice given to TotalsOf below
  // names the same width; change both together.
  MergedResult m(0.02);
  for (int i = 0; i < 2; ++i) {
    RunResult r;
    r.seed = 100 + first + static_cast<uint64_t>(i);
    // The figures have to agree with each other: run i has 3 + i intervals without a collision and
    // 5 with two, which makes the 8 + i intervals and 5 * 2 = 10 collisions set below.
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

// Goes through Summarize, so the text holds the derived figures as well as the totals, and
// comparing two such texts compares both.
std::string JsonOf(const StudyTotals& t) {
  const PoissonLaw poisson;
  return WriteJson(Summarize(t, poisson));
}

// Starts at run 4 so that the study's seed, 100, and the shard's own first seed, 104, differ and
// cannot be mistaken for each other. The last check writes the totals again and compares the whole
// text, which also covers figures not compared one by one.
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

// Runs 0 and 1 of a study seeded 100 have seeds 100 and 101; each edit moves one end by one and
// leaves the rest of the text valid JSON.
TEST(ShardFile, RefusesAResultWhoseSeedsDisagreeWithItsStudy) {
  for (const auto& [key, edited] : {std::pair{"\"first_seed\": 100", "\"first_seed\": 101"},
                                    std::pair{"\"last_seed\": 101", "\"last_seed\": 102"}}) {
    std::string text = JsonOf(Shard(0, 1));
    // Stops here if the writer's spelling changes, since replacing at npos would throw.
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
  // Given as runs 4 to 5, 0 to 1 and 2 to 3, each with its own path scale, so that the merge has
  // to sort them.
  std::vector<ShardFile> shards{read(Shard(4, 5), "c"), read(Shard(0, 1), "a"),
                                read(Shard(2, 3), "b")};
  const std::optional<StudyTotals> merged = MergeShards(shards, error);
  ASSERT_TRUE(merged) << error;
  EXPECT_EQ(merged->firstRun, 0U);
  EXPECT_EQ(merged->Runs(), 6U);
  EXPECT_EQ(merged->LastSeed(), 105U);
  // Adds the six path lengths in another order than the merge does. Each term is computed as in
  // Shard, because it is rounded to a double before the exact sum takes it.
  ExactSum path;
  for (const double scale : {5.0, 1.0, 3.0}) {
    path.Add(0.1 * scale + 0.7);
    path.Add(0.1 * scale);
  }
  EXPECT_EQ(merged->pathLength, path);
  EXPECT_EQ(merged->intervals, 3 * (8 + 9));
  // Each shard has 3 + 4 = 7 intervals without a collision and 5 + 5 = 10 with two; the count for
  // one collision is a zero in between.
  EXPECT_EQ(merged->collisionCounts, (std::vector<int64_t>{3 * 7, 0, 3 * 10}));
}

// Shards of the exact and of the stepped gas are different studies, however alike their figures.
TEST(MergeShards, RefusesShardsOfAnotherDynamics) {
  std::string error;
  // Runs 2 and 3 follow directly on runs 0 and 1 and the study's seed is the same, so the dynamics
  // are what is left to refuse.
  StudyTotals exact = Shard(2, 1);
  exact.parameters.dynamics = Dynamics::kExact;
  const std::optional<ShardFile> read = ReadShard("b", JsonOf(exact), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->totals.parameters.dynamics, Dynamics::kExact);
  std::vector<ShardFile> shards{*ReadShard("a", JsonOf(Shard(0, 1)), error), *read};
  EXPECT_FALSE(MergeShards(shards, error));
  EXPECT_NE(error.find("dynamics (stepped vs exact)"), std::string::npos) << error;
}

// Run 1 is in both shards and would be counted twice. The message gives inclusive run ranges and
// names both files, so the user can tell which to leave out.
TEST(MergeShards, NamesTheFilesOfAnOverlap) {
  std::string error;
  std::vector<ShardFile> shards{*ReadShard("a", JsonOf(Shard(0, 1)), error),
                                *ReadShard("b", JsonOf(Shard(1, 1)), error)};
  EXPECT_FALSE(MergeShards(shards, error));
  EXPECT_EQ(error, "runs 1 to 2 of 'b' overlap runs 0 to 1 of 'a'");
}

}  // namespace
