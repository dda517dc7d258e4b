// The grid pass's sorting steps against the standard library's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "model/grid/GridSort.h"

namespace {

// Blocks of sixteen, then four lanes at a time, then a tail of one to three entries: every
// remainder of both, and counts that sum past what one lane's carry would hold if it were
// dropped.
TEST(RunningSum, MatchesPartialSumForEveryLengthAndTail) {
  std::mt19937 random(5);
  for (std::size_t size = 0; size <= 53; ++size) {
    std::vector<int32_t> entries(size);
    for (int32_t& e : entries) e = static_cast<int32_t>(random() % 50000);
    std::vector<int32_t> expected(size);
    std::partial_sum(entries.begin(), entries.end(), expected.begin());
    RunningSum(entries);
    EXPECT_EQ(entries, expected) << size << " entries";
  }
}

struct SortCase {
  std::string name;
  std::size_t keys;
  std::size_t discs;  // every index below this
};

void PrintTo(const SortCase& c, std::ostream* os) {
  *os << c.name;
}

class SortPairKeysTest : public ::testing::TestWithParam<SortCase> {};

// c.keys random pairs (i << 32 | j, i < j < c.discs), rising, repeats dropped.
std::vector<uint64_t> RandomPairKeys(const SortCase& c, std::mt19937_64& random) {
  std::vector<uint64_t> keys;
  while (keys.size() < c.keys) {
    auto i = static_cast<uint32_t>(random() % c.discs);
    auto j = static_cast<uint32_t>(random() % c.discs);
    if (i == j) continue;
    if (i > j) std::swap(i, j);
    keys.push_back((uint64_t{i} << 32) | j);
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// Keys as the pass makes them: (i << 32 | j) with i < j < discs, no repeats, in no order. The
// radix path packs both indices into 2·log2(discs) bits, so the largest indices matter most.
TEST_P(SortPairKeysTest, SortsLikeStdSort) {
  const SortCase& c = GetParam();
  std::mt19937_64 random(11);
  std::vector<uint64_t> keys = RandomPairKeys(c, random);
  keys.push_back((uint64_t{static_cast<uint32_t>(c.discs - 2)} << 32) | (c.discs - 1));
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<uint64_t> expected = keys;
  std::shuffle(keys.begin(), keys.end(), random);
  std::vector<uint64_t> scratch;
  SortPairKeys(keys, scratch, c.discs);
  EXPECT_EQ(keys, expected);
}

// The payload rides with its key: each key's payload is derived from the key itself, so any
// payload left behind or swapped with another's shows. Both sorts that carry a payload, the
// one by rows first also on keys whose rows repeat often (few discs).
TEST_P(SortPairKeysTest, CarriedPayloadStaysWithItsKey) {
  const SortCase& c = GetParam();
  using Sort =
      void (*)(std::vector<uint64_t>&, std::vector<uint64_t>&, std::vector<uint64_t>&, std::size_t);
  for (const auto& [name, sort] :
       {std::pair<const char*, Sort>{"both", SortPairKeysCarrying},
        std::pair<const char*, Sort>{"rows", SortPairKeysByRowCarrying}}) {
    SCOPED_TRACE(name);
    std::mt19937_64 random(13);
    std::vector<uint64_t> keys = RandomPairKeys(c, random);
    const std::vector<uint64_t> expected = keys;
    std::shuffle(keys.begin(), keys.end(), random);
    const auto payloadOf = [](uint64_t key) { return key * 0x9e3779b97f4a7c15ull + 1; };
    std::vector<uint64_t> payload(keys.size());
    for (std::size_t q = 0; q < keys.size(); ++q) payload[q] = payloadOf(keys[q]);
    std::vector<uint64_t> scratch;
    sort(keys, payload, scratch, c.discs);
    ASSERT_EQ(keys, expected);
    ASSERT_EQ(payload.size(), keys.size());
    for (std::size_t q = 0; q < keys.size(); ++q) {
      ASSERT_EQ(payload[q], payloadOf(keys[q])) << "at " << q;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SortPairKeysTest,
    ::testing::Values(SortCase{"OneKey", 1, 350}, SortCase{"SevenKeys", 7, 350},
                      SortCase{"PairsOfASmallGas", 20, 350}, SortCase{"SixtyFourKeys", 64, 350},
                      SortCase{"SixtyFiveKeys", 65, 350}, SortCase{"FewKeysLargestGas", 30, 100000},
                      SortCase{"FewKeys", 100, 350},
                      SortCase{"AThreadsShareOfALargeGas", 1500, 100000},
                      SortCase{"FromTheNarrowRadixOn", 256, 1000000},
                      SortCase{"AThreadsShareOfAHugeGas", 20000, 1000000},
                      SortCase{"ManyKeysFewDiscs", 3000, 400},
                      SortCase{"ManyKeysPowerOfTwoDiscs", 5000, 4096},
                      SortCase{"ManyKeysLargestGas", 40000, 100000}),
    [](const auto& info) { return info.param.name; });

struct NewPairsCase {
  std::string name;
  std::vector<uint64_t> before;  // the previous pass's pairs, rising
  std::vector<uint64_t> keys;    // this pass's, rising
};

void PrintTo(const NewPairsCase& c, std::ostream* os) {
  *os << c.name;
}

class AppendNewPairsTest : public ::testing::TestWithParam<NewPairsCase> {};

// The keys that the earlier list lacks, as std::set_difference finds them, appended after what
// the list already held; each key's payload is derived from the key, so a payload of the
// wrong key shows.
TEST_P(AppendNewPairsTest, AppendsThePayloadsOfTheKeysNotBefore) {
  const NewPairsCase& c = GetParam();
  const auto payloadOf = [](uint64_t key) { return key * 7 + 3; };
  std::vector<uint64_t> payload;
  for (const uint64_t key : c.keys) payload.push_back(payloadOf(key));
  std::vector<uint64_t> newKeys;
  std::set_difference(c.keys.begin(), c.keys.end(), c.before.begin(), c.before.end(),
                      std::back_inserter(newKeys));
  std::vector<uint64_t> expected{42};
  for (const uint64_t key : newKeys) expected.push_back(payloadOf(key));
  std::vector<uint64_t> fresh{42};  // a list that already holds another part's contacts
  AppendNewPairs(c.before, c.keys, payload, fresh);
  EXPECT_EQ(fresh, expected);
}

std::vector<uint64_t> EveryThird(uint64_t from, uint64_t count) {
  std::vector<uint64_t> keys;
  for (uint64_t k = 0; k < count; ++k) keys.push_back(from + 3 * k);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AppendNewPairsTest,
    ::testing::Values(NewPairsCase{"NothingBefore", {}, {1, 5, 9}},
                      NewPairsCase{"NothingNow", {1, 5, 9}, {}},
                      NewPairsCase{"AllOld", {1, 5, 9}, {1, 5, 9}},
                      NewPairsCase{"AllNewBetween", {2, 6, 10}, {1, 5, 9, 11}},
                      NewPairsCase{"Interleaved", {1, 2, 4, 8, 16}, {2, 3, 4, 5, 16, 17, 30}},
                      NewPairsCase{"StartsInsideTheEarlierList", {1, 2, 3, 40, 50}, {40, 45}},
                      NewPairsCase{"EndsBeforeTheEarlierList", {100, 200}, {5, 6}},
                      NewPairsCase{"LongAllNew", EveryThird(0, 5000), EveryThird(1, 2000)},
                      NewPairsCase{"LongAllOldFromInside", EveryThird(0, 5000),
                                   EveryThird(3000, 2000)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
