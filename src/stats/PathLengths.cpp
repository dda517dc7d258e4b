// Path length over groups of k collisions, and its histogram in bins of a rising width.
#include "stats/PathLengths.h"

#include <utility>

#include "model/Utils.h"

namespace {

// The bin width is kept at least this fraction of the largest length, so the largest length
// lands in bin 20 (21 when the running sum of edges falls a rounding step short).
constexpr double kMaxBinsPerLargestLength = 20.0;

}  // namespace

std::unique_ptr<LengthTree> GroupLengths(const std::vector<Vector>& points, int32_t k) {
  auto tree = std::make_unique<LengthTree>(CompareLengthRecords);
  LengthRecord probe(0.0, 0);
  double sum = 0.0;  // box units, the free paths of the current group
  // Points taken into the current group. The starting point counts although it ends no free
  // path, so the first group holds k - 1 free paths and every later one k.
  int32_t j = 0;
  const Vector* prev = nullptr;
  for (const Vector& p : points) {
    if (j >= k) {
      // Equal sums, compared exactly, share one record.
      probe.key = sum;
      if (RedBlackNode<LengthRecord>* node = tree->Find(probe)) {
        node->data->value += 1;
      } else {
        tree->Insert(std::make_unique<LengthRecord>(sum, 1));
      }
      sum = 0.0;
      j = 0;
    }
    if (prev != nullptr) sum += VecLen(VecSub(p, *prev));
    prev = &p;
    ++j;
  }
  // The free paths after the last recorded group are never recorded. The largest length is
  // dropped with all its occurrences.
  if (tree->last != nullptr) tree->Delete(tree->last);
  return tree;
}

CountTree* BinLengths(CountTree& countTree, double& binWidth, const LengthTree* tree) {
  if (tree == nullptr || tree->last == nullptr) return nullptr;
  binWidth = RealMax(binWidth, tree->last->data->key / kMaxBinsPerLargestLength);
  countTree.Clear();
  // Bin 0 holds the lengths not above 0; bin i >= 1 holds e(i - 1) < x <= e(i), where the
  // edges are a running sum of binWidth (not i × binWidth): an edge value goes to the lower bin.
  double edge = 0.0;
  int32_t bin = 0;
  std::unique_ptr<CountRecord> pending;  // the bin being filled, inserted once it is passed
  for (auto n = tree->begin(); n != tree->end();) {
    if (n->data->key > edge) {
      // Same node again against the next edge.
      edge = edge + binWidth;
      bin = bin + 1;
      if (pending) countTree.Insert(std::exchange(pending, nullptr));
    } else {
      if (pending) {
        pending->value += n->data->value;
      } else {
        pending = std::make_unique<CountRecord>(bin, n->data->value);
      }
      ++n;
    }
  }
  if (pending) countTree.Insert(std::move(pending));
  return &countTree;
}

double BinCentre(int32_t bin, double binWidth) {
  return bin <= 0 ? 0.0 : (bin - 0.5) * binWidth;
}
