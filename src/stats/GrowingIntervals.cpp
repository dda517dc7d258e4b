// Cutting the tracer's path into intervals point by point, and counting them as they close.
#include "stats/GrowingIntervals.h"

#include <memory>
#include <utility>

#include "model/Utils.h"

GrowingIntervals::GrowingIntervals(double L) : length_(L), histogram_(CompareCountRecords) {}

std::size_t GrowingIntervals::Extend(const std::vector<Vector>& points,
                                     const std::vector<PathPoint>* kinds) {
  const std::size_t before = lines_.size();
  // The same operations in the same order as CutIntervals, so that every segment's ends and
  // every count are the ones a cut of the whole record gives.
  for (std::size_t i = taken_; i < points.size(); ++i) {
    const Vector& cur = points[i];
    if (i == 0) {
      prev_ = cur;
      continue;
    }
    // The collision that ends this free path counts in the interval receiving its first piece.
    int32_t c = 1;
    const int32_t wall = kinds != nullptr && i < kinds->size() && (*kinds)[i] == PathPoint::kWall;
    Vector d = VecSub(cur, prev_);
    // Equality counts as full: the next interval then starts with a zero-length piece.
    while (VecLen(d) + acc_ >= length_) {
      const double t = (length_ - acc_) / VecLen(d);
      const Vector end = VecAdd(prev_, VecScale(d, t));
      open_.segments.emplace_back(prev_, end);
      open_.collisions += IntMin(c, 1);
      open_.wallBounces += IntMin(c, 1) * wall;
      c = IntMax(c - 1, 0);
      prev_ = end;
      Close(std::exchange(open_, BrokenLine{}));
      acc_ = 0.0;
      d = VecSub(cur, prev_);
    }
    open_.segments.emplace_back(prev_, cur);
    open_.collisions += IntMin(c, 1);
    open_.wallBounces += IntMin(c, 1) * wall;
    acc_ = acc_ + VecLen(d);
    prev_ = cur;
  }
  if (points.size() > taken_) taken_ = points.size();
  return lines_.size() - before;
}

void GrowingIntervals::Close(BrokenLine&& full) {
  CountRecord probe(full.collisions, 0);
  if (RedBlackNode<CountRecord>* node = histogram_.Find(probe)) {
    node->data->value += 1;
  } else {
    histogram_.Insert(std::make_unique<CountRecord>(full.collisions, 1));
  }
  lines_.push_back(std::move(full));
}
