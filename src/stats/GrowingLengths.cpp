// Grouping the tracer's free paths point by point, and binning each length as it is recorded.
#include "stats/GrowingLengths.h"

#include <algorithm>
#include <memory>

#include "model/Utils.h"

namespace {

// As in BinLengths: the bin width stays at least a twentieth of the largest length binned.
constexpr double kMaxBinsPerLargestLength = 20.0;

}  // namespace

GrowingLengths::GrowingLengths(int32_t k, bool binning)
    : cutter_(k),
      binning_(binning),
      lengths_(CompareLengthRecords),
      edges_{0.0},
      binned_(CompareCountRecords) {}

std::optional<double> GroupCutter::Take(const Vector& point) {
  std::optional<double> complete;
  if (inGroup_ >= groupSize_) {
    complete = sum_;
    sum_ = 0.0;
    inGroup_ = 0;
  }
  if (taken_++ > 0) sum_ += VecLen(VecSub(point, prev_));
  prev_ = point;
  ++inGroup_;
  return complete;
}

bool GrowingLengths::Extend(const std::vector<Vector>& points) {
  bool changed = false;
  for (std::size_t i = cutter_.PointsTaken(); i < points.size(); ++i)
    changed = Take(points[i]) || changed;
  return changed;
}

bool GrowingLengths::Take(const Vector& point) {
  const std::optional<double> length = cutter_.Take(point);
  return length && Record(*length);
}

const CountTree* GrowingLengths::Binned() const {
  // Lengths are binned all but the largest; with one distinct length there is nothing.
  return lengths_.first == lengths_.last ? nullptr : &binned_;
}

bool GrowingLengths::Record(double length) {
  const LengthRecord probe(length, 0);
  if (RedBlackNode<LengthRecord>* node = lengths_.Find(probe)) {
    node->data->value += 1;
    if (!binning_) return false;
    // A further occurrence of the largest length stays left out.
    if (node == lengths_.last) return false;
    Include(length, 1);
    return true;
  }
  const RedBlackNode<LengthRecord>* largest = lengths_.last;
  if (largest == nullptr || !binning_) {
    lengths_.Insert(std::make_unique<LengthRecord>(length, 1));
    return false;
  }
  if (length < largest->data->key) {
    lengths_.Insert(std::make_unique<LengthRecord>(length, 1));
    Include(length, 1);
    return true;
  }
  // A new largest length: the one it displaces is binned from now on.
  const double displaced = largest->data->key;
  const int32_t occurrences = largest->data->value;
  lengths_.Insert(std::make_unique<LengthRecord>(length, 1));
  Include(displaced, occurrences);
  return true;
}

void GrowingLengths::Include(double length, int32_t occurrences) {
  // The width is the largest of the first one and a twentieth of every length binned so far,
  // which is what BinLengths makes of it from the largest binned length at each call.
  const double width = RealMax(binWidth_, length / kMaxBinsPerLargestLength);
  if (width != binWidth_) {
    binWidth_ = width;
    BinAll();  // includes `length`, already in the tree
  } else {
    AddToBin(length, occurrences);
  }
}

void GrowingLengths::AddToBin(double length, int32_t occurrences) {
  // Bin 0 holds the lengths not above 0; bin i >= 1 holds e(i - 1) < x <= e(i).
  while (edges_.back() < length) edges_.push_back(edges_.back() + binWidth_);
  const auto bin =
      static_cast<int32_t>(std::lower_bound(edges_.begin(), edges_.end(), length) - edges_.begin());
  const CountRecord probe(bin, 0);
  if (RedBlackNode<CountRecord>* node = binned_.Find(probe)) {
    node->data->value += occurrences;
  } else {
    binned_.Insert(std::make_unique<CountRecord>(bin, occurrences));
  }
}

void GrowingLengths::BinAll() {
  binned_.Clear();
  edges_.assign(1, 0.0);
  for (auto n = lengths_.begin(); n != lengths_.end(); ++n) {
    if (&*n == lengths_.last) break;
    AddToBin(n->data->key, n->data->value);
  }
}
