// Cutting the tracer's path into intervals point by point, and counting them as they close.
#include "stats/GrowingIntervals.h"

#include <memory>
#include <utility>

#include "model/Utils.h"

GrowingIntervals::GrowingIntervals(double L, bool keepLines)
    : length_(L), keepLines_(keepLines), histogram_(CompareCountRecords) {}

std::size_t GrowingIntervals::Extend(const std::vector<Vector>& points,
                                     const std::vector<PathPoint>* kinds) {
  const std::size_t before = lines_.size();
  for (std::size_t i = taken_; i < points.size(); ++i) {
    Take(points[i], kinds != nullptr && i < kinds->size() && (*kinds)[i] == PathPoint::kWall);
  }
  return lines_.size() - before;
}

void GrowingIntervals::Take(const Vector& cur, bool isWall) {
  // The same operations in the same order as CutIntervals, so that every segment's ends and
  // every count are the ones a cut of the whole record gives.
  if (taken_++ == 0) {
    prev_ = cur;
    return;
  }
  // The collision that ends this free path counts in the interval receiving its first piece.
  int32_t c = 1;
  const int32_t wall = isWall ? 1 : 0;
  Vector d = VecSub(cur, prev_);
  // Equality counts as full: the next interval then starts with a zero-length piece.
  while (VecLen(d) + acc_ >= length_) {
    const double t = (length_ - acc_) / VecLen(d);
    const Vector end = VecAdd(prev_, VecScale(d, t));
    AddPiece(prev_, end);
    open_.collisions += IntMin(c, 1);
    open_.wallBounces += IntMin(c, 1) * wall;
    c = IntMax(c - 1, 0);
    prev_ = end;
    Close(std::exchange(open_, BrokenLine{}));
    acc_ = 0.0;
    d = VecSub(cur, prev_);
  }
  AddPiece(prev_, cur);
  open_.collisions += IntMin(c, 1);
  open_.wallBounces += IntMin(c, 1) * wall;
  acc_ = acc_ + VecLen(d);
  prev_ = cur;
}

void GrowingIntervals::AddPiece(const Vector& from, const Vector& to) {
  if (keepLines_) open_.segments.emplace_back(from, to);
}

void GrowingIntervals::Close(BrokenLine&& full) {
  CountRecord probe(full.collisions, 0);
  if (RedBlackNode<CountRecord>* node = histogram_.Find(probe)) {
    node->data->value += 1;
  } else {
    histogram_.Insert(std::make_unique<CountRecord>(full.collisions, 1));
  }
  ++closed_;
  countedCollisions_ += full.collisions;
  countedWallBounces_ += full.wallBounces;
  if (keepLines_) lines_.push_back(std::move(full));
}
