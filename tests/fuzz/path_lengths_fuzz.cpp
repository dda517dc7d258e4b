// Fuzz target of the path-length histogram: group lengths over k collisions and their bins, on
// a sequence of arbitrary finite records fed to one controller, so the bin width carries over.
//
// Input: records one after another, each a byte for k (1 to kMaxGroup), a byte for its number of
// points, then the points as pairs of raw doubles (folded to |coordinate| < kCoordinateLimit).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "stats/PathLengths.h"
#include "stats/RedBlackTreeCheck.h"
#include "stats/TreeRecords.h"

namespace {

constexpr int32_t kMaxGroup = 32;
// Large enough for bin widths over many orders of magnitude, small enough that no sum of a
// record's free paths overflows.
constexpr double kCoordinateLimit = 1e150;
// The largest length falls into bin 20, or 21 when the running sum of edges falls short.
constexpr int32_t kLastBin = 21;
constexpr double kLargestPerBinWidth = 20.0;

using Lengths = std::map<double, int32_t>;
using LengthList = std::vector<std::pair<double, int32_t>>;
using CountList = std::vector<std::pair<int32_t, int32_t>>;

// The groups as documented: the starting point counts towards the first group but ends no free
// path; a group is recorded on reaching the point after its last, and the largest is dropped.
Lengths ExpectedLengths(const std::vector<Vector>& record, int32_t k) {
  Lengths lengths;
  const std::size_t groupSize = static_cast<std::size_t>(k);
  for (std::size_t end = groupSize; end < record.size(); end += groupSize) {
    double sum = 0.0;
    for (std::size_t p = std::max<std::size_t>(end - groupSize, 1); p < end; ++p) {
      sum += VecLen(VecSub(record[p], record[p - 1]));
    }
    ++lengths[sum];
  }
  if (!lengths.empty()) lengths.erase(std::prev(lengths.end()));
  return lengths;
}

// Bin 0 holds lengths not above 0; bin i holds e(i - 1) < x <= e(i), e a running sum of width.
int32_t BinOf(double x, double width) {
  if (x <= 0) return 0;
  double edge = 0.0;
  int32_t bin = 0;
  while (!(x <= edge)) {
    FUZZ_CHECK(bin <= kLastBin, "a length lies beyond the last bin");
    edge += width;
    ++bin;
  }
  return bin;
}

// Bins the lengths on top of whatever the count tree and binWidth hold from earlier records.
void CheckBins(const LengthTree& input, const Lengths& lengths, SharedHistograms& run) {
  const double widthBefore = run.binWidth;
  const auto before = CountPairs(run.countTree);
  const CountTree* tree = BinLengths(run.countTree, run.binWidth, nullptr);
  FUZZ_CHECK(tree == nullptr && CountPairs(run.countTree) == before,
             "BinLengths of no tree touched the count tree");

  const auto inputBefore = LengthPairs(input);
  tree = BinLengths(run.countTree, run.binWidth, &input);
  FUZZ_CHECK(LengthPairs(input) == inputBefore, "BinLengths changed the tree it was given");
  FUZZ_CHECK(run.binWidth >= widthBefore, "binWidth fell");
  if (lengths.empty()) {
    FUZZ_CHECK(tree == nullptr && CountPairs(run.countTree) == before,
               "BinLengths of an empty tree touched the count tree");
    FUZZ_CHECK(run.binWidth == widthBefore, "binWidth changed without a length");
    return;
  }
  const double largest = std::prev(lengths.end())->first;
  FUZZ_CHECK(run.binWidth == std::max(widthBefore, largest / kLargestPerBinWidth),
             "binWidth is not the larger of its old value and a twentieth of the largest length");
  FUZZ_CHECK(tree == &run.countTree, "BinLengths did not return the count tree");
  std::string why;
  FUZZ_CHECK(ValidRBTree(*tree, &why), "count tree: " + why);

  std::map<int32_t, int32_t> want;
  int64_t total = 0;
  for (const auto& [x, count] : lengths) {
    want[BinOf(x, run.binWidth)] += count;
    total += count;
  }
  const auto got = CountPairs(*tree);
  int64_t binned = 0;
  for (const auto& [bin, count] : got) binned += count;
  FUZZ_CHECK(binned == total,
             "the bins hold " + std::to_string(binned) + " lengths of " + std::to_string(total));
  FUZZ_CHECK(got == CountList(want.begin(), want.end()), "a length went into the wrong bin");
  FUZZ_CHECK(got.back().first <= kLastBin, "the largest length lies beyond bin 21");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  SharedHistograms run;
  while (!in.Empty()) {
    const int32_t groupSize = 1 + in.Byte() % kMaxGroup;
    const std::size_t points = in.Byte();
    std::vector<Vector> record;
    while (record.size() < points && in.Remaining() >= 2 * sizeof(double)) {
      const double x = FoldFinite(in.Real(), kCoordinateLimit);
      const double y = FoldFinite(in.Real(), kCoordinateLimit);
      record.push_back(MakeVector(x, y));
    }

    const Lengths want = ExpectedLengths(record, groupSize);
    const std::unique_ptr<LengthTree> lengths = GroupLengths(record, groupSize);
    FUZZ_CHECK(lengths != nullptr, "GroupLengths returned no tree");
    std::string why;
    FUZZ_CHECK(ValidRBTree(*lengths, &why), "length tree: " + why);
    const auto got = LengthPairs(*lengths);
    FUZZ_CHECK(
        got == LengthList(want.begin(), want.end()),
        "the group lengths differ from the record's groups of k = " + std::to_string(groupSize));
    CheckBins(*lengths, want, run);
  }
  return 0;
}
